// Chunked pool: blocks are carved from the current chunk and only released
// together, which suits many small records that live as long as their owner.
#include "text/pool.h"

#include <cstdlib>

namespace velt {

namespace {

constexpr uint32_t kMaxChunk = 0xFFFFFFBFu;
// Largest request whose 8-byte rounding still fits in 32 bits.
constexpr uint32_t kMaxRequest = 0xFFFFFFF7u;

}  // namespace

int Pool_Init(Pool* pool, uint32_t unit_size, uint32_t unit_count) {
  pool->chunks = nullptr;
  pool->nextFree = nullptr;
  pool->bytesLeft = 0;
  pool->chunkSize = 0;
  if (unit_size == 0) unit_size = 16;
  if (unit_count == 0) unit_count = 256;
  if (unit_size > kMaxChunk) return -1;
  if (static_cast<uint64_t>(unit_size) * unit_count > kMaxChunk) {
    unit_count = kMaxChunk / unit_size;
  }
  pool->chunkSize = unit_size * unit_count;
  return 0;
}

void* Pool_Alloc(Pool* pool, uint32_t n) {
  if (n > kMaxRequest) return nullptr;
  // Rounded up past n to a multiple of 8, so blocks stay 8-byte aligned.
  uint32_t need = (n & ~7u) + 8;
  if (need > pool->bytesLeft) {
    uint32_t size = pool->chunkSize > need ? pool->chunkSize : need;
    PoolChunk* header = static_cast<PoolChunk*>(std::malloc(sizeof(PoolChunk)));
    if (header == nullptr) return nullptr;
    void* storage = std::malloc(size);
    if (storage == nullptr) {
      std::free(header);
      return nullptr;
    }
    header->storage = storage;
    header->next = pool->chunks;
    pool->chunks = header;
    pool->chunkSize = size;
    pool->nextFree = static_cast<char*>(storage);
    pool->bytesLeft = size;
  }
  void* block = pool->nextFree;
  pool->nextFree += need;
  pool->bytesLeft -= need;
  return block;
}

void Pool_FreeAll(Pool* pool) {
  PoolChunk* chunk = pool->chunks;
  while (chunk != nullptr) {
    PoolChunk* next = chunk->next;
    std::free(chunk->storage);
    std::free(chunk);
    chunk = next;
  }
  pool->chunks = nullptr;
  pool->nextFree = nullptr;
  pool->bytesLeft = 0;
}

}  // namespace velt
