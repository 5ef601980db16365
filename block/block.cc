// Freeing a text block. A Block and a text it owns are allocated with
// std::malloc by the block calls; the host's own text is never freed here.
#include "block/block.h"

#include <cstdlib>

namespace velt {

void Block_Destroy(Block* block) {
  if (block == nullptr) return;
  if (block->owned != 0) std::free(block->text);
  std::free(block);
}

}  // namespace velt
