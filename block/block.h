// Text blocks: host text opened in a session to be checked and edited word
// by word. A block lives on the heap; its slot in the session's block table
// holds the pointer (none marks a free slot), so a block stays put while the
// table grows.
#ifndef VELT_BLOCK_BLOCK_H_
#define VELT_BLOCK_BLOCK_H_

#include <cstdint>

namespace velt {

struct Block {
  char* text;      // NUL-terminated; length stays below size
  int32_t size;    // buffer capacity, NUL included
  int32_t cursor;  // byte offset where the next check or word call starts
  uint16_t owned;  // 1 when the engine allocated text and frees it at close
  // Str_Len(text) as the block calls last left it, so that a call on a large
  // text need not measure it; trusted only while text[length] is the NUL.
  int32_t length;
};

struct BlockSlot {
  Block* block;  // none: free slot
};

// Frees the block (and its text when owned) with std::free: allocate the
// Block and an owned text with std::malloc.
void Block_Destroy(Block* block);

}  // namespace velt

#endif  // VELT_BLOCK_BLOCK_H_
