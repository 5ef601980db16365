// A chunked memory pool: many small blocks, freed all at once.
#ifndef VELT_TEXT_POOL_H_
#define VELT_TEXT_POOL_H_

#include <cstdint>

namespace velt {

struct PoolChunk {
  void* storage;
  PoolChunk* next;
};

struct Pool {
  PoolChunk* chunks;  // most recent first
  char* nextFree;
  uint32_t bytesLeft;
  uint32_t chunkSize;
};

int Pool_Init(Pool* pool, uint32_t unit_size, uint32_t unit_count);
void* Pool_Alloc(Pool* pool, uint32_t n);
void Pool_FreeAll(Pool* pool);

}  // namespace velt

#endif  // VELT_TEXT_POOL_H_
