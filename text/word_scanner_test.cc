// Word boundaries: which bytes join a word, where the next word starts, the
// previous blank-delimited word, splitting at separators and the look-up form.
#include "text/word_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "include/velt.h"

namespace velt {
namespace {

// Checks the word functions against literal texts and their expected results. Forward scanning
// runs from one table, where each row gives both the word GetWord copies and the offset
// NextWordPos returns, and a second test chains the two to walk a sentence. Backward lookup,
// splitting and the look-up form have small tables of their own. Buffers are often filled with '#'
// first, so that a byte the code should not have written still shows as '#'. No state passes from
// one test to another.
constexpr int32_t kNone = VELT_ERR_WORD_NOT_FOUND;
constexpr uint32_t kSplitHyphen = VELT_OPT_SPLIT_HYPHENATED_WORDS;
constexpr uint32_t kSplitApostrophe = VELT_OPT_SPLIT_CONTRACTED_WORDS;
constexpr uint32_t kStrip = VELT_OPT_STRIP_POSSESSIVES;

// These strings must stay above kScanCases, which stores their c_str() pointers: globals in one
// file are initialised in order of definition.
const std::string kLong70(70, 'x');
const std::string kLong63(63, 'x');
const std::string kLong70Then = kLong70 + " end";

struct ScanCase {
  const char* text;
  int32_t position;
  int32_t size;
  const char* word;  // expected word; null when none is found
  // NextWordPos scans with its own 64-byte buffer, so this offset does not depend on size:
  // "abcdef" with size 4 gives "abc", yet no next word.
  int32_t next;      // NextWordPos from position
};

// The 70-byte rows show the cut: 63 bytes fit beside the NUL, so the next word starts at 63,
// inside the same run, and a scan from there yields the last 7. In the no-break space row the
// literal is split because b is a hex digit and would otherwise join the \xA0 escape.
const ScanCase kScanCases[] = {
    {"don't stop", 0, 64, "don't", 6},
    {"rock'n'roll", 0, 64, "rock'n'roll", kNone},
    {"O\xB4Neill said", 0, 64, "O\xB4Neill", 8},
    {"'quoted' word", 0, 64, "quoted", 9},
    {"the dogs' bone", 4, 64, "dogs'", 10},
    {"the Jones' car", 4, 64, "Jones'", 11},
    {"James' car", 0, 64, "James'", 7},
    {"rock' on", 0, 64, "rock", 6},
    {"a' b", 0, 64, "a", 3},
    {"well-known fact", 0, 64, "well-known", 11},
    {"well- known", 0, 64, "well", 6},
    {"-known", 0, 64, "known", kNone},
    {"well-", 0, 64, "well", kNone},
    {"a--b", 0, 64, "a", 3},
    {"e.g. the", 0, 64, "e.g.", 5},
    {"U.S.A. now", 0, 64, "U.S.A.", 7},
    {"end. Next", 0, 64, "end", 5},
    {"end. Next", 3, 64, "Next", kNone},
    {"3.14 is pi", 0, 64, "3.14", 5},
    {"a..b", 0, 64, "a", 3},
    {"alpha.beta.gamma", 0, 64, "alpha.beta.gamma", kNone},
    {"alpha.beta.gamma.", 0, 64, "alpha.beta.gamma.", kNone},
    {"alpha.beta.gamma. Next", 0, 64, "alpha.beta.gamma.", 18},
    {"a.b-c.", 0, 64, "a.b-c.", kNone},
    {"it's.", 0, 64, "it's", kNone},
    {"x.'y", 0, 64, "x.'y", kNone},
    {"ab.cd.", 0, 6, "ab.cd", kNone},  // no room for the final period
    {kLong70.c_str(), 0, 64, kLong63.c_str(), 63},
    {kLong70Then.c_str(), 63, 64, "xxxxxxx", 71},
    {"abcdef", 0, 4, "abc", kNone},
    {"abc", 0, 2, "a", kNone},
    {"abc def", 0, 1, "", 4},
    {"  (hello) ", 0, 64, "hello", kNone},
    {"a\xA0"
     "b",
     0, 64, "a", 2},  // no-break space ends a word
    {"na\xEFve caf\xE9", 0, 64, "na\xEFve", 6},
    {"caf\xE9", 0, 64, "caf\xE9", kNone},
    {"hello world", 2, 64, "llo", 6},
    {"x", 0, 64, "x", kNone},
    {"", 0, 64, nullptr, kNone},
    {" \t\r\n.,;-'", 0, 64, nullptr, kNone},
    {"word", 4, 64, nullptr, kNone},
    {"word", -1, 64, nullptr, kNone},
};

TEST(WordScannerTest, GetWordAndNextWordPosOverTable) {
  for (const ScanCase& c : kScanCases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" at "
                                    << c.position << " size " << c.size);
    // Must be longer than the largest size in the table, since word[c.size] is read below as a
    // guard byte.
    char word[80];
    std::memset(word, '#', sizeof word);
    int32_t length = GetWord(c.text, c.position, word, c.size);
    if (c.word == nullptr) {
      EXPECT_EQ(length, kNone);
      EXPECT_EQ(word[0], '#');  // buffer untouched
    } else {
      EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.word)));
      EXPECT_STREQ(word, c.word);
      EXPECT_EQ(word[c.size], '#');  // nothing past the buffer
    }
    EXPECT_EQ(NextWordPos(c.text, c.position), c.next);
  }
}

TEST(WordScannerTest, WalkVisitsEveryWordOnce) {
  const char* text = "e.g. the 'dogs' rock'n'roll-ish end. 3.14 -x";
  const char* const kWords[] = {"e.g.", "the",  "dogs'", "rock'n'roll-ish",
                                "end",  "3.14", "x"};
  int32_t cursor = 0;
  for (const char* expected : kWords) {
    // kNone is negative, so a walk that ends too early stops here before the cursor is used as an
    // offset into text.
    ASSERT_GE(cursor, 0) << expected;
    char word[64];
    ASSERT_GT(GetWord(text, cursor, word, 64), 0);
    EXPECT_STREQ(word, expected);
    // GetWord would skip leading punctuation by itself; this checks that the cursor is already on
    // the word's first byte, as with the quote before dogs or the hyphen before x.
    EXPECT_EQ(std::strncmp(text + cursor, expected, 1), 0);
    cursor = NextWordPos(text, cursor);
  }
  EXPECT_EQ(cursor, kNone);
}

TEST(WordScannerTest, GetPrevWordTakesBlankDelimitedRun) {
  struct {
    const char* text;
    int32_t position;
    const char* expected;
  } const kCases[] = {
      {"a a", 2, "a"},
      {"a a", 0, ""},
      {"one,  two", 6, "one"},
      {"the the", 4, "the"},
      {"  the", 2, ""},
      {"x (the) the", 8, "the"},
      {"rock'n'roll rock", 12, "rock'n'roll"},
      {"in. the", 4, "in"},
      {"well - known", 7, ""},     // a lone dash holds no word
      {"well \x97 known", 7, ""},  // nor does an em dash
      {"-- the", 3, ""},
      {"word\t\n next", 7, "word"},
  };
  for (const auto& c : kCases) {
    char word[64];
    // GetPrevWord empties the buffer before it searches, so the "" rows pass only if that NUL
    // replaced the fill.
    std::memset(word, '#', sizeof word);
    GetPrevWord(c.text, c.position, word, sizeof word);
    EXPECT_STREQ(word, c.expected) << c.text << " at " << c.position;
  }
}

TEST(WordScannerTest, GetPrevWordHonoursCallerSize) {
  char word[8];
  std::memset(word, '#', sizeof word);
  GetPrevWord("abcdefgh next", 9, word, 4);
  // Size 4 leaves room for three bytes and the NUL at index 3, so index 4 must keep its fill.
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(word[4], '#');
}

TEST(WordScannerTest, SplitPartCutsAtEnabledSeparators) {
  struct {
    const char* word;
    uint32_t options;
    const char* part;
    // The first three rows chain: 7 leads to "in-law", 3 more to "law", and there 3 is the offset
    // of the NUL.
    int32_t rest;  // offset of the returned pointer in word
  } const kCases[] = {
      {"mother-in-law", kSplitHyphen, "mother", 7},
      {"in-law", kSplitHyphen, "in", 3},
      {"law", kSplitHyphen, "law", 3},
      {"mother-in-law", 0, "mother-in-law", 13},
      {"mother-in-law", kSplitApostrophe, "mother-in-law", 13},
      {"don't", kSplitApostrophe, "don", 4},
      {"don't", kSplitHyphen, "don't", 5},
      {"rock'n-roll", kSplitHyphen | kSplitApostrophe, "rock", 5},
      {"-x", kSplitHyphen, "", 1},
      {"", kSplitHyphen, "", 0},
  };
  for (const auto& c : kCases) {
    // SplitPart takes no size and may write 63 bytes and a NUL, so 64 is the least this can be.
    char part[64];
    const char* rest = SplitPart(c.word, c.options, part);
    EXPECT_STREQ(part, c.part) << c.word << " options " << c.options;
    EXPECT_EQ(rest - c.word, c.rest) << c.word << " options " << c.options;
  }
}

TEST(WordScannerTest, SplitPartCapsLongPartAndPassesOverToSeparator) {
  std::string word = std::string(70, 'a') + "-tail";
  char part[65];
  std::memset(part, '#', sizeof part);
  const char* rest = SplitPart(word.c_str(), kSplitHyphen, part);
  EXPECT_EQ(std::string(part), std::string(63, 'a'));
  // One byte beyond the 64 that SplitPart may fill.
  EXPECT_EQ(part[64], '#');
  EXPECT_STREQ(rest, "tail");

  // With no separator enabled the hyphen is an ordinary byte, so the scan runs to the NUL although
  // the part is full after 63 bytes.
  rest = SplitPart(word.c_str(), 0, part);
  EXPECT_EQ(std::string(part), word.substr(0, 63));
  EXPECT_EQ(*rest, '\0');
  EXPECT_EQ(rest, word.c_str() + word.size());
}

// Stripping needs at least two bytes, so a lone apostrophe stays while "'s" becomes empty. The
// split option in the "it's" row has no effect here.
TEST(WordScannerTest, NormalizeWordStripsPossessivesOnlyWhenAsked) {
  struct {
    const char* word;
    uint32_t options;
    const char* out;
  } const kCases[] = {
      {"John's", kStrip, "John"},
      {"JOHN'S", kStrip, "JOHN"},
      {"dogs'", kStrip, "dogs"},
      {"John's", 0, "John's"},
      {"dogs'", 0, "dogs'"},
      {"'s", kStrip, ""},
      {"'", kStrip, "'"},
      {"s'", kStrip, "s"},
      {"it's", kStrip | kSplitHyphen, "it"},
      {"word", kStrip, "word"},
      {"", kStrip, ""},
      {"don't", kStrip, "don't"},
  };
  for (const auto& c : kCases) {
    char out[64];
    uint16_t n = NormalizeWord(c.word, c.options, out);
    EXPECT_STREQ(out, c.out) << c.word << " options " << c.options;
    EXPECT_EQ(n, std::strlen(c.out)) << c.word;
  }
}

TEST(WordScannerTest, NormalizeWordCutsAt63BytesBeforeStripping) {
  // Only the 63 bytes kept count: the cut leaves a bare closing apostrophe.
  std::string word = std::string(62, 'a') + "'s";
  char out[64];
  EXPECT_EQ(NormalizeWord(word.c_str(), kStrip, out), 62);
  EXPECT_EQ(std::string(out), std::string(62, 'a'));

  // Here the cut drops the apostrophe as well, so nothing is left to strip and all 63 bytes stay.
  word = std::string(70, 'b') + "'s";
  EXPECT_EQ(NormalizeWord(word.c_str(), kStrip, out), 63);
  EXPECT_EQ(std::string(out), std::string(63, 'b'));
}

}  // namespace
}  // namespace velt
