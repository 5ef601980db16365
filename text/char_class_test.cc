// Every byte's class bits and base letter, rebuilt here from the byte ranges
// of the character set, and the arithmetic case mapping.
#include "text/char_class.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velt {
namespace {

// Expands two compact range tables into 256-entry arrays and compares them with CharClass and
// BaseLetter byte by byte, so a single wrong table entry fails under its own byte value. Two
// further tests pin the inline helpers on chosen bytes: the no-break space and its neighbours in
// meaning, then the case mapping. The tests share only constant data, so they can run in any
// order.
constexpr uint8_t kUpperLetter = CC_LETTER | CC_UPPER;
constexpr uint8_t kLowerLetter = CC_LETTER | CC_LOWER;

// Both ends are inclusive; a single byte is written with first equal to last.
struct Range {
  int first;
  int last;
  uint8_t value;
};

// Later rows overwrite earlier ones; every byte not covered expects 0.
constexpr Range kClassRanges[] = {
    {0x09, 0x0A, CC_SPACE},
    {0x0D, 0x0D, CC_SPACE},
    {0x20, 0x20, CC_SPACE},
    {0x21, 0x2F, CC_PUNCT},
    {0x3A, 0x40, CC_PUNCT},
    {0x5B, 0x60, CC_PUNCT},
    {0x7B, 0x7F, CC_PUNCT},
    {0x30, 0x39, CC_DIGIT},
    {'A', 'Z', kUpperLetter},
    {'a', 'z', kLowerLetter},
    {'A', 'A', kUpperLetter | CC_VOWEL},
    {'E', 'E', kUpperLetter | CC_VOWEL},
    {'I', 'I', kUpperLetter | CC_VOWEL},
    {'O', 'O', kUpperLetter | CC_VOWEL},
    {'U', 'U', kUpperLetter | CC_VOWEL},
    {'a', 'a', kLowerLetter | CC_VOWEL},
    {'e', 'e', kLowerLetter | CC_VOWEL},
    {'i', 'i', kLowerLetter | CC_VOWEL},
    {'o', 'o', kLowerLetter | CC_VOWEL},
    {'u', 'u', kLowerLetter | CC_VOWEL},
    {0x92, 0x9C, CC_PUNCT},
    {0xA1, 0xBF, CC_PUNCT},
    {0xC0, 0xC6, kUpperLetter | CC_VOWEL},
    {0xC8, 0xCF, kUpperLetter | CC_VOWEL},
    {0xD2, 0xD6, kUpperLetter | CC_VOWEL},
    {0xD8, 0xDC, kUpperLetter | CC_VOWEL},
    {0xC7, 0xC7, kUpperLetter},
    {0xD0, 0xD1, kUpperLetter},
    {0xDD, 0xDF, kUpperLetter},
    {0xD7, 0xD7, CC_PUNCT},
    {0xF7, 0xF7, CC_PUNCT},
    {0xE0, 0xE6, kLowerLetter | CC_VOWEL},
    {0xE8, 0xF0, kLowerLetter | CC_VOWEL},
    {0xF2, 0xF6, kLowerLetter | CC_VOWEL},
    {0xF8, 0xFC, kLowerLetter | CC_VOWEL},
    {0xE7, 0xE7, kLowerLetter},
    {0xF1, 0xF1, kLowerLetter},
    {0xFD, 0xFF, kLowerLetter},
};

// Bytes in no row expect base 0, and that includes some letters: 0xD0, 0xDE, 0xF0 and 0xFE carry
// letter bits in the class table but have no base here.
constexpr Range kBaseRanges[] = {
    {'A', 'Z', 0},  // 0 here stands for "the byte itself"
    {0xC0, 0xC6, 'A'}, {0xE0, 0xE6, 'A'}, {0xC7, 0xC7, 'C'}, {0xE7, 0xE7, 'C'},
    {0xC8, 0xCB, 'E'}, {0xE8, 0xEB, 'E'}, {0xCC, 0xCF, 'I'}, {0xEC, 0xEF, 'I'},
    {0xD1, 0xD1, 'N'}, {0xF1, 0xF1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'},
    {0xF2, 0xF6, 'O'}, {0xF8, 0xF8, 'O'}, {0xD9, 0xDC, 'U'}, {0xF9, 0xFC, 'U'},
    {0xDD, 0xDD, 'Y'}, {0xFD, 0xFD, 'Y'}, {0xFF, 0xFF, 'Y'}, {0xDF, 0xDF, 'S'},
};

TEST(CharClassTest, EveryByteHasExactlyItsRangeBits) {
  uint8_t expected[256] = {};
  for (const Range& r : kClassRanges) {
    // Assignment replaces the earlier value instead of adding bits, which is why the vowel rows
    // repeat the letter and case bits: 'A' is first set by the 'A' to 'Z' row, then again with
    // CC_VOWEL. The int counter matters too, since a uint8_t could never pass a last of 0xFF.
    for (int b = r.first; b <= r.last; ++b) expected[b] = r.value;
  }
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(CharClass[b], expected[b]) << "byte 0x" << std::hex << b;
  }
}

TEST(CharClassTest, EveryByteHasExactlyItsBaseLetter) {
  uint8_t expected[256] = {};
  for (const Range& r : kBaseRanges) {
    for (int b = r.first; b <= r.last; ++b) {
      expected[b] = r.value != 0 ? r.value : static_cast<uint8_t>(b);
    }
  }
  // A row holds one fixed value, so a to z, where each byte has a different base, is filled by
  // arithmetic: 0x61 becomes 0x41.
  for (int b = 'a'; b <= 'z'; ++b) expected[b] = static_cast<uint8_t>(b - 0x20);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(BaseLetter[b], expected[b]) << "byte 0x" << std::hex << b;
  }
}

TEST(CharClassTest, NoBreakSpaceNeitherSeparatesNorJoins) {
  EXPECT_FALSE(IsSpace('\xA0'));
  EXPECT_FALSE(IsAlnum('\xA0'));
  EXPECT_EQ(ClassOf('\xA0'), 0);
  // Vertical tab and form feed lie between the space ranges 0x09-0x0A and 0x0D, and belong to
  // neither.
  EXPECT_FALSE(IsSpace('\x0B'));
  EXPECT_FALSE(IsSpace('\x0C'));
}

TEST(CharClassTest, CaseMappingFollowsClassBitsOnly) {
  struct {
    uint8_t byte;
    uint8_t lower;
    uint8_t upper;
  } const kCases[] = {
      {'A', 'a', 'A'},    {'z', 'z', 'Z'},    {0xC0, 0xE0, 0xC0},
      {0xC9, 0xE9, 0xC9}, {0xCE, 0xEE, 0xCE}, {0xE9, 0xE9, 0xC9},
      {0xFF, 0xFF, 0xDF}, {0xDF, 0xFF, 0xDF}, {0xD7, 0xD7, 0xD7},
      {0xF7, 0xF7, 0xF7}, {'5', '5', '5'},    {'[', '[', '['},
      {0xA0, 0xA0, 0xA0}, {0x8A, 0x8A, 0x8A}, {0x9A, 0x9A, 0x9A},
  };
  // 0xDF carries the upper-case bit, so it pairs with 0xFF by the 0x20 offset although their base
  // letters are S and Y. 0xD7 and 0xF7 are also 0x20 apart but are punctuation, so they stay put,
  // as does 0x8A, which has no class bits.
  for (const auto& c : kCases) {
    char in = static_cast<char>(c.byte);
    // The failure message widens the byte to int because a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(static_cast<uint8_t>(ToLower(in)), c.lower)
        << "byte 0x" << std::hex << int{c.byte};
    EXPECT_EQ(static_cast<uint8_t>(ToUpper(in)), c.upper)
        << "byte 0x" << std::hex << int{c.byte};
  }
}

}  // namespace
}  // namespace velt
