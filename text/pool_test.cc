// Pool sizing and carving: the 8-byte rounding, chunk growth for big
// requests, and a pool left intact when a request cannot be served.
#include "text/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace velt {
namespace {

// Drives Pool_Init, Pool_Alloc and Pool_FreeAll and checks the returned addresses together with
// the struct's own fields, so these tests are tied to how the pool keeps its books. Pool_Init only
// sets the chunk size; the first Pool_Alloc creates a chunk, and the size chosen decides when the
// next one appears. TearDown frees what a test leaves in the shared pool_, even after a failed
// ASSERT.
class PoolTest : public ::testing::Test {
 protected:
  void TearDown() override { Pool_FreeAll(&pool_); }
  // Zeroed so that TearDown finds a null chunk list in a test that never initialises it.
  Pool pool_{};
};

// The product is formed in 64 bits: 0x10000 units of 0x10000 bytes are cut to 0xFFFF units, a
// chunk of 0xFFFF0000 bytes. Only a single unit above the limit is refused.
TEST_F(PoolTest, InitDefaultsAndClampsChunkSize) {
  struct {
    uint32_t unit_size;
    uint32_t unit_count;
    int result;
    uint32_t chunk_size;
  } const kCases[] = {
      {0, 0, 0, 16 * 256},
      {24, 0, 0, 24 * 256},
      {0, 10, 0, 160},
      {32, 100, 0, 3200},
      {0x10000, 0x10000, 0, (0xFFFFFFBFu / 0x10000) * 0x10000},
      {0xFFFFFFBFu, 1, 0, 0xFFFFFFBFu},
      {0xFFFFFFBFu, 2, 0, 0xFFFFFFBFu},
      {0xFFFFFFC0u, 1, -1, 0},
  };
  for (const auto& c : kCases) {
    Pool pool;
    // Garbage in the fields shows that Pool_Init sets them itself, even when it returns -1.
    std::memset(&pool, 0x5A, sizeof pool);
    EXPECT_EQ(Pool_Init(&pool, c.unit_size, c.unit_count), c.result)
        << c.unit_size << " x " << c.unit_count;
    EXPECT_EQ(pool.chunks, nullptr);
    EXPECT_EQ(pool.nextFree, nullptr);
    EXPECT_EQ(pool.bytesLeft, 0u);
    if (c.result == 0) {
      EXPECT_EQ(pool.chunkSize, c.chunk_size);
    }
  }
}

TEST_F(PoolTest, RequestsAreRoundedPastTheNextMultipleOfEight) {
  struct {
    uint32_t n;
    uint32_t consumed;
  } const kCases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 24}};
  for (const auto& c : kCases) {
    ASSERT_EQ(Pool_Init(&pool_, 16, 16), 0);
    char* first = static_cast<char*>(Pool_Alloc(&pool_, c.n));
    ASSERT_NE(first, nullptr);
    uint32_t left = pool_.bytesLeft;
    EXPECT_EQ(left, 256 - c.consumed) << "n " << c.n;
    char* second = static_cast<char*>(Pool_Alloc(&pool_, 0));
    EXPECT_EQ(second, first + c.consumed) << "n " << c.n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 8, 0u);
    // Pool_Init drops the chunk list without freeing it, so each case must free its chunk before
    // the next one starts.
    Pool_FreeAll(&pool_);
  }
}

TEST_F(PoolTest, FullChunkStartsANewOneAtTheFront) {
  ASSERT_EQ(Pool_Init(&pool_, 8, 4), 0);  // 32-byte chunks
  void* a = Pool_Alloc(&pool_, 8);        // 16
  void* b = Pool_Alloc(&pool_, 8);        // 16: chunk now full
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  PoolChunk* first = pool_.chunks;
  EXPECT_EQ(pool_.bytesLeft, 0u);
  EXPECT_EQ(first->next, nullptr);

  // With 0 bytes left, even an empty request needs 8 and opens a new chunk.
  void* c = Pool_Alloc(&pool_, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(pool_.chunks, first);
  EXPECT_EQ(pool_.chunks->next, first);
  EXPECT_EQ(pool_.chunks->storage, c);
  EXPECT_EQ(pool_.bytesLeft, 24u);
  EXPECT_EQ(pool_.chunkSize, 32u);
  // Blocks stay usable: write across all of them.
  std::memset(a, 1, 16);
  std::memset(b, 2, 16);
  std::memset(c, 3, 8);
}

TEST_F(PoolTest, BigRequestRaisesChunkSize) {
  ASSERT_EQ(Pool_Init(&pool_, 8, 4), 0);
  void* big = Pool_Alloc(&pool_, 100);  // raised to 104
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pool_.chunkSize, 104u);
  EXPECT_EQ(pool_.bytesLeft, 0u);
  std::memset(big, 0, 104);
  void* next = Pool_Alloc(&pool_, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(pool_.bytesLeft, 96u);  // the new chunk has the raised size
}

// Rounding 0xFFFFFFF8 would wrap to a need of 0, which seems to fit any chunk, so the refusal
// comes before any field changes.
TEST_F(PoolTest, RequestTooBigToRoundLeavesPoolUnchanged) {
  ASSERT_EQ(Pool_Init(&pool_, 16, 4), 0);
  ASSERT_NE(Pool_Alloc(&pool_, 8), nullptr);
  Pool before = pool_;
  for (uint32_t n : {0xFFFFFFF8u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Pool_Alloc(&pool_, n), nullptr) << n;
    EXPECT_EQ(pool_.chunks, before.chunks);
    EXPECT_EQ(pool_.nextFree, before.nextFree);
    EXPECT_EQ(pool_.bytesLeft, before.bytesLeft);
    EXPECT_EQ(pool_.chunkSize, before.chunkSize);
  }
}

TEST_F(PoolTest, FreeAllKeepsChunkSizeAndPoolStaysUsable) {
  ASSERT_EQ(Pool_Init(&pool_, 16, 2), 0);
  // Each request takes 24 of a chunk's 32 bytes, so ten requests build a list of ten chunks.
  for (int i = 0; i < 10; ++i) ASSERT_NE(Pool_Alloc(&pool_, 20), nullptr);
  Pool_FreeAll(&pool_);
  EXPECT_EQ(pool_.chunks, nullptr);
  EXPECT_EQ(pool_.nextFree, nullptr);
  EXPECT_EQ(pool_.bytesLeft, 0u);
  EXPECT_EQ(pool_.chunkSize, 32u);
  EXPECT_NE(Pool_Alloc(&pool_, 4), nullptr);
}

}  // namespace
}  // namespace velt
