// VELT_Version's cut to the caller's buffer, and the legacy counter.
#include <gtest/gtest.h>

#include <cstring>

#include "velt.h"

namespace {

// Size 4 leaves room for three characters and the ending zero, so "5.12" is cut to "5.1". With
// size 16 the check of byte 15 also shows that the unused tail is zeroed.
TEST(VersionTest, TextIsCutToBufferAndAlwaysTerminated) {
  struct {
    int16_t size;
    const char* expected;
  } const kCases[] = {{16, "5.12"}, {5, "5.12"}, {4, "5.1"},
                      {3, "5."},    {2, "5"},    {1, ""}};
  for (const auto& c : kCases) {
    char buffer[20];
    std::memset(buffer, '#', sizeof buffer);
    VELT_Version(buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.size;
    EXPECT_EQ(buffer[c.size - 1], '\0') << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer, size " << c.size;
  }
}

TEST(VersionTest, NonPositiveSizeWritesNothing) {
  // A negative size turned into size_t would be a huge count, so the call must return before it
  // computes any length.
  for (int16_t size : {0, -1, -32768}) {
    char buffer[4] = {'#', '#', '#', '#'};
    VELT_Version(buffer, size);
    EXPECT_EQ(std::memcmp(buffer, "####", 4), 0) << size;
  }
  VELT_Version(nullptr, 16);  // must not crash
}

TEST(VersionTest, CriticalRegionCountIsZero) {
  EXPECT_EQ(GetPort_CriticalRegionCount(), 0);
}

}  // namespace
