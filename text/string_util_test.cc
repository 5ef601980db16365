// Bounds of the string helpers: how much each writes for a given buffer size,
// what it returns, and the number conversions' edge values.
#include "text/string_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velt {
namespace {

// Buffers are pre-filled with this byte so that a write past the bound shows.
constexpr char kFill = '#';

// The sizes passed are smaller than the real 8-byte buffer, so a write past the stated bound lands
// in the fill, where it can be seen.
TEST(StringUtilTest, CopyStopsAtSizeMinusOne) {
  struct {
    const char* src;
    int32_t size;
    const char* expected;
  } const kCases[] = {
      {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"ab", 4, "ab"},
      {"", 4, ""},          {"abc", 1, ""},    {"abcdef", 2, "a"},
  };
  for (const auto& c : kCases) {
    char buf[8];
    std::memset(buf, kFill, sizeof buf);
    char* end = Str_Copy(buf, c.size, c.src);
    EXPECT_STREQ(buf, c.expected) << c.src << " size " << c.size;
    EXPECT_EQ(end, buf + std::strlen(c.expected));
    // The fill right after the NUL must survive: the copy does not pad the rest of the buffer as
    // strncpy does.
    EXPECT_EQ(buf[std::strlen(c.expected) + 1], kFill);
  }
}

// Size 0 keeps the old text and returns dst itself. Str_Append depends on this when its room comes
// out at zero or below.
TEST(StringUtilTest, CopyIntoBufferWithoutRoomWritesNothing) {
  char buf[4] = {'x', 'y', 'z', '\0'};
  EXPECT_EQ(Str_Copy(buf, 0, "abc"), buf);
  EXPECT_STREQ(buf, "xyz");
}

// The limit is the smaller of n and size - 1: size 3 with n 5 copies two bytes. A negative n
// copies none but still writes the NUL.
TEST(StringUtilTest, CopyNTakesTheSmallerBound) {
  struct {
    const char* src;
    int32_t size;
    int32_t n;
    const char* expected;
  } const kCases[] = {
      {"abcdef", 8, 3, "abc"}, {"abcdef", 3, 5, "ab"}, {"ab", 8, 5, "ab"},
      {"abc", 8, 0, ""},       {"", 8, 4, ""},         {"abc", 8, -1, ""},
  };
  for (const auto& c : kCases) {
    char buf[8];
    std::memset(buf, kFill, sizeof buf);
    Str_CopyN(buf, c.size, c.src, c.n);
    EXPECT_STREQ(buf, c.expected)
        << c.src << " size " << c.size << " n " << c.n;
  }
}

// Room is size minus the length already there. "ab" in 5 bytes leaves 3, enough for "cd" and the
// NUL; in 3 bytes it leaves 1, so just the NUL is rewritten.
TEST(StringUtilTest, AppendUsesRoomLeftAfterExistingText) {
  struct {
    const char* start;
    int16_t size;
    const char* src;
    const char* expected;
  } const kCases[] =
      {
          {"ab", 8, "cd", "abcd"},   {"ab", 5, "cdef", "abcd"},
          {"ab", 3, "cd", "ab"},     {"", 3, "cdef", "cd"},
          {"abcd", 3, "ef", "abcd"},  // already longer than size: untouched
      };
  for (const auto& c : kCases) {
    char buf[16];
    std::memset(buf, kFill, sizeof buf);
    std::strcpy(buf, c.start);
    char* end = Str_Append(buf, c.size, c.src);
    EXPECT_STREQ(buf, c.expected) << c.start << "+" << c.src;
    // The end pointer marks the NUL of the joined text, also when nothing was added.
    EXPECT_EQ(end, buf + std::strlen(c.expected));
    EXPECT_EQ(buf[std::strlen(c.expected) + 1], kFill);
  }
}

// The character is dropped without any signal when it does not fit: "ab" needs size 4 to become
// "abc".
TEST(StringUtilTest, AppendCharNeedsRoomForCharAndNul) {
  struct {
    const char* start;
    int32_t size;
    const char* expected;
  } const kCases[] = {
      {"ab", 3, "ab"},
      {"ab", 4, "abc"},
      {"", 1, ""},
      {"", 2, "c"},
  };
  for (const auto& c : kCases) {
    char buf[8];
    std::memset(buf, kFill, sizeof buf);
    std::strcpy(buf, c.start);
    Str_AppendChar(buf, c.size, 'c');
    EXPECT_STREQ(buf, c.expected) << c.start << " size " << c.size;
  }
}

TEST(StringUtilTest, FindCharAndFindLastChar) {
  const char* s = "banana";
  EXPECT_EQ(Str_FindChar(s, 'a'), s + 1);
  EXPECT_EQ(Str_FindChar(s, 'x'), nullptr);
  // The match is tested before the end of the string, so searching for NUL finds the terminator.
  // Str_FindLastChar differs and answers null for it.
  EXPECT_EQ(Str_FindChar(s, '\0'), s + 6);
  const char* empty = "";
  EXPECT_EQ(Str_FindChar(empty, '\0'), empty);
  EXPECT_EQ(Str_FindChar(empty, 'a'), nullptr);
  EXPECT_EQ(Str_FindLastChar(s, 'a'), s + 5);
  EXPECT_EQ(Str_FindLastChar(s, 'b'), s);
  EXPECT_EQ(Str_FindLastChar(s, 'x'), nullptr);
  EXPECT_EQ(Str_FindLastChar(s, '\0'), nullptr);
  EXPECT_EQ(Str_FindLastChar("", 'a'), nullptr);
  const char* high = "a\xE9z\xE9";
  EXPECT_EQ(Str_FindChar(high, '\xE9'), high + 1);
  EXPECT_EQ(Str_FindLastChar(high, '\xE9'), high + 3);
}

// As unsigned bytes 0xE9 sorts after 'z'; as signed chars it would come first. Without case, 0xDF
// equals 0xFF because they lie 0x20 apart like the other pairs, while 0xD7 is exempt from
// lower-casing and stays different from 0xF7.
TEST(StringUtilTest, CompareUsesUnsignedBytesAndLatinCase) {
  struct {
    const char* a;
    const char* b;
    int exact;
    int no_case;
  } const kCases[] = {
      {"a", "ab", -1, -1},       {"ab", "a", 1, 1},
      {"abc", "abc", 0, 0},      {"", "", 0, 0},
      {"\xE9", "z", 1, 1},       {"ECOLE", "ecole", -1, 0},
      {"\xC9", "\xE9", -1, 0},   {"\xDF", "\xFF", -1, 0},
      {"Zebra", "apple", -1, 1}, {"\xD7", "\xF7", -1, -1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Str_Compare(c.a, c.b), c.exact) << c.a << " / " << c.b;
    EXPECT_EQ(Str_CompareNoCase(c.a, c.b), c.no_case) << c.a << " / " << c.b;
  }
}

TEST(StringUtilTest, DupCopiesStringsUnder32767Bytes) {
  char* copy = Str_Dup("word");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "word");
  std::free(copy);

  // With its NUL this string needs 32767 bytes, the largest positive 16-bit size, so it is the
  // longest one before the size wraps.
  std::string longest(32766, 'x');
  copy = Str_Dup(longest.c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::strlen(copy), longest.size());
  std::free(copy);
}

TEST(StringUtilTest, DupOfOverlongStringNeverCopiesPastItsSize) {
  // 32767 bytes and up give a 16-bit size of zero or below: refused.
  std::string too_long(32767, 'x');
  EXPECT_EQ(Str_Dup(too_long.c_str()), nullptr);
  // 65536 + 9 bytes wrap to a size of 10: the copy is cut to 9 bytes.
  std::string wrapping(65536 + 9, 'y');
  char* copy = Str_Dup(wrapping.c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "yyyyyyyyy");
  std::free(copy);
}

// Digits are produced from the lowest up and reversed at the end, so a short buffer loses the sign
// first and then the high digits. For -120, size 4 holds three characters, "120", and size 3 holds
// "20". INT32_MIN works because its magnitude is taken in unsigned arithmetic.
TEST(StringUtilTest, FromIntFillsDigitsBeforeSign) {
  struct {
    int32_t value;
    int32_t size;
    const char* expected;
  } const kCases[] = {
      {-120, 10, "-120"},
      {-120, 3, "20"},
      {-120, 4, "120"},
      {-120, 5, "-120"},
      {0, 10, "0"},
      {0, 2, "0"},
      {7, 2, "7"},
      {12345, 3, "45"},
      {INT32_MAX, 12, "2147483647"},
      {INT32_MIN, 12, "-2147483648"},
      {5, 1, ""},
  };
  for (const auto& c : kCases) {
    char buf[16];
    std::memset(buf, kFill, sizeof buf);
    Str_FromInt(c.value, buf, c.size);
    EXPECT_STREQ(buf, c.expected) << c.value << " size " << c.size;
    // Index size is the first byte outside the stated buffer. The largest size here is 12, so it
    // still lies inside the 16 real bytes.
    EXPECT_EQ(buf[c.size], kFill) << c.value << " size " << c.size;
  }
}

// Parsing stops at the first byte that is not a digit, and neither spaces nor a plus are skipped,
// so " 42" gives 0. One minus is accepted; a second one ends the number. 4294967297 is 2^32 + 1,
// which leaves 1 in 32 bits.
TEST(StringUtilTest, ToIntReadsOptionalMinusThenDigits) {
  struct {
    const char* text;
    int32_t expected;
  } const kCases[] = {
      {"-42x", -42},
      {"42", 42},
      {" 42", 0},
      {"+42", 0},
      {"-", 0},
      {"", 0},
      {"x1", 0},
      {"007", 7},
      {"--1", 0},
      {"12 3", 12},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"4294967297", 1},  // wraps, no check
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Str_ToInt(c.text), c.expected) << c.text;
  }
}

// The bytes 12 34 56 78 come back as 78 56 34 12, and swapping twice restores the value, so one
// function serves both directions.
TEST(StringUtilTest, SwapBytes32ReversesByteOrder) {
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  EXPECT_EQ(SwapBytes32(0x000000FFu), 0xFF000000u);
  EXPECT_EQ(SwapBytes32(SwapBytes32(0xDEADBEEFu)), 0xDEADBEEFu);
}

// Only the NUL ends the count; bytes above 0x7F count one each.
TEST(StringUtilTest, LenCountsBytesBeforeNul) {
  EXPECT_EQ(Str_Len(""), 0);
  EXPECT_EQ(Str_Len("abc"), 3);
  EXPECT_EQ(Str_Len("\xE9\xFF"), 2);
}

}  // namespace
}  // namespace velt
