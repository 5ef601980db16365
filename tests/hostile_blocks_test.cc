// Hostile texts and block edits through the exported calls: texts without
// words and of two million bytes, impossible lengths and sizes, cursors
// beyond the text, and edits at the end of the text and of the buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/hostile_fixture.h"
#include "velt.h"

namespace velt {
namespace {

// ---- Texts and blocks -------------------------------------------------------

TEST_F(HostileTest, TextsWithoutWordsAndHugeTexts) {
  struct {
    const char* what;
    std::string text;
    int32_t words;  // -1: not compared
  } const kTexts[] = {
      {"empty", "", 0},
      {"blanks", std::string(1000, ' '), 0},
      {"punctuation", Repeat(".,;:!?()", 100), 0},
      {"control bytes", Bytes(0x01, 0x1F), 0},
      {"high bytes", Bytes(0x80, 0xFF), -1},
      {"2 MB of one letter", std::string(2000000, 'a'), -1},
      {"2 MB of known words", Repeat("the cat ", 250000), 500000},
      {"2 MB of blanks then a word", std::string(2000000, ' ') + "wrold", 1},
      {"2 MB of hyphens", std::string(2000000, '-'), 0},
      // Each word of capitals costs its whole accent-variant search.
      {"words of 63 capitals", Repeat(std::string(63, 'E') + " ", 4), 4},
  };
  VELT_SetOption(session_, VELT_OPT_ALLOW_ACCENTED_CAPS, 0);
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.what);
    Guarded other(64);
    EXPECT_GE(VELT_CheckWord(session_, t.text.c_str(), other.get(), 64), 0);
    EXPECT_TRUE(other.Intact());

    const int32_t length = static_cast<int32_t>(t.text.size());
    std::vector<char> host(t.text.begin(), t.text.end());
    host.resize(t.text.size() + 1 + kGuard, static_cast<char>(kFill));
    const int16_t block =
        VELT_OpenBlock(session_, host.data(), length, length + 1, 0);
    ASSERT_GE(block, 0);
    int32_t words = -2;
    ASSERT_EQ(0, VELT_GetBlockInfo(session_, block, nullptr, nullptr, nullptr,
                                   &words));
    if (t.words >= 0) {
      EXPECT_EQ(t.words, words);
    }
    // Walk the whole text with the checker, stepping over each problem.
    int32_t steps = 0;
    for (;;) {
      Guarded word(64);
      const int16_t r =
          VELT_CheckBlock(session_, block, word.get(), 64, other.get(), 64);
      ASSERT_GE(r, 0);
      EXPECT_TRUE(word.Intact());
      if (r == VELT_RESULT_END_OF_BLOCK) break;
      if (VELT_NextBlockWord(session_, block) != 0) break;
      ASSERT_LT(++steps, 2000000);
    }
    EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
              VELT_InsertBlockText(session_, block, "x"));
    EXPECT_EQ(0, VELT_CloseBlock(session_, block));
    for (size_t i = t.text.size() + 1; i < host.size(); ++i) {
      ASSERT_EQ(static_cast<char>(kFill), host[i]) << "written at " << i;
    }
  }
  VELT_SetOption(session_, VELT_OPT_ALLOW_ACCENTED_CAPS, 1);
}

TEST_F(HostileTest, OpenBlockRefusesImpossibleLengthsAndSizes) {
  char host[16] = "hello";
  struct {
    int32_t length;
    int32_t size;
  } const kCases[] = {{5, 5},         {5, 4},
                      {-1, 16},       {INT32_MIN, 16},
                      {0, 0},         {0, -1},
                      {0, INT32_MIN}, {INT32_MAX, 16},
                      {5, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : kCases) {
    for (int16_t copy : {int16_t{0}, int16_t{1}, int16_t{-1}}) {
      EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
                VELT_OpenBlock(session_, host, c.length, c.size, copy))
          << c.length << " " << c.size << " copy " << copy;
    }
  }
  EXPECT_STREQ("hello", host);
  // The smallest block that can be: an empty text in one byte.
  char one[1] = {'x'};
  const int16_t block = VELT_OpenBlock(session_, one, 0, 1, 0);
  ASSERT_GE(block, 0);
  EXPECT_EQ('\0', one[0]);
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_InsertBlockText(session_, block, "a"));
  EXPECT_EQ(0, VELT_InsertBlockText(session_, block, ""));
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_ReplaceBlockWord(session_, block, ""));
  EXPECT_EQ(0, VELT_DelBlockWord(session_, block, nullptr, 0));
  EXPECT_EQ(VELT_RESULT_END_OF_BLOCK,
            VELT_CheckBlock(session_, block, nullptr, 0, nullptr, 0));
  EXPECT_EQ(0, VELT_CloseBlock(session_, block));
}

// Cursor positions out of range, cursors left beyond the end by deletions,
// and edits at the very end of the text and of the buffer.
TEST_F(HostileTest, BlockEditsAtAndBeyondTheEnd) {
  const std::string kText = "one two three";  // 13 bytes
  const int32_t kSize = 20;
  std::vector<char> host(kText.begin(), kText.end());
  host.resize(kSize + kGuard, static_cast<char>(kFill));
  const int16_t block = VELT_OpenBlock(session_, host.data(), 13, kSize, 0);
  ASSERT_GE(block, 0);

  for (int32_t cursor : {-1, INT32_MIN, 13, 14, INT32_MAX}) {
    EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
              VELT_SetBlockCursor(session_, block, cursor))
        << cursor;
  }
  EXPECT_EQ(0, Cursor(block));
  // Counts that delete nothing.
  for (int32_t count : {0, -1, INT32_MIN}) {
    EXPECT_EQ(0, VELT_DelBlockText(session_, block, count));
  }
  EXPECT_EQ(kText, BlockText(block));

  // Replacing the last word: a longer word that just fits, then one that
  // does not.
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 8));
  EXPECT_EQ(18, VELT_ReplaceBlockWord(session_, block, "threeeeeee"));
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_ReplaceBlockWord(session_, block, "threeeeeeeee"));
  EXPECT_EQ(19, VELT_ReplaceBlockWord(session_, block, "threeeeeeee"));
  EXPECT_EQ("one two threeeeeeee", BlockText(block));
  // The buffer is full: only an empty insertion fits.
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_InsertBlockText(session_, block, "x"));
  EXPECT_EQ(19, VELT_InsertBlockText(session_, block, ""));
  EXPECT_EQ(
      VELT_ERR_BUFFER_TOO_SMALL,
      VELT_InsertBlockText(session_, block, std::string(40000, 'z').c_str()));
  EXPECT_EQ("one two threeeeeeee", BlockText(block));

  // Deleting the last word leaves the cursor beyond the end of the text.
  Guarded deleted(64);
  EXPECT_EQ(7, VELT_DelBlockWord(session_, block, deleted.get(), 64));
  EXPECT_EQ(" threeeeeeee", deleted.Text());
  EXPECT_EQ("one two", BlockText(block));
  EXPECT_EQ(8, Cursor(block));
  char word[64];
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_GetBlockWord(session_, block, word, 64));
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_ReplaceBlockWord(session_, block, "four"));
  EXPECT_EQ(VELT_RESULT_END_OF_BLOCK,
            VELT_CheckBlock(session_, block, word, 64, nullptr, 0));
  EXPECT_EQ(0, VELT_DelBlockText(session_, block, INT32_MAX));
  EXPECT_EQ(7, VELT_DelBlockWord(session_, block, deleted.get(), 64));
  EXPECT_EQ("", deleted.Text());
  EXPECT_EQ("one two", BlockText(block));
  // An insertion beyond the end goes at the end.
  EXPECT_EQ(11, VELT_InsertBlockText(session_, block, " six"));
  EXPECT_EQ("one two six", BlockText(block));
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND, VELT_NextBlockWord(session_, block));
  EXPECT_EQ(11, Cursor(block));

  // Deleting everything from the first byte on.
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 0));
  EXPECT_EQ(0, VELT_DelBlockText(session_, block, INT32_MAX));
  EXPECT_EQ("", BlockText(block));
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL, VELT_SetBlockCursor(session_, block, 0));
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND, VELT_NextBlockWord(session_, block));
  int32_t words = -1;
  EXPECT_EQ(
      0, VELT_GetBlockInfo(session_, block, nullptr, nullptr, nullptr, &words));
  EXPECT_EQ(0, words);
  EXPECT_EQ(0, VELT_CloseBlock(session_, block));
  for (size_t i = kSize; i < host.size(); ++i) {
    ASSERT_EQ(static_cast<char>(kFill), host[i]) << "written at " << i;
  }
}

// The host may pass text from inside the block's own buffer.
TEST_F(HostileTest, EditsWithTextFromTheBlockItself) {
  char host[64] = "alpha beta gamma";
  const int16_t block = VELT_OpenBlock(session_, host, 16, 64, 0);
  ASSERT_GE(block, 0);
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 6));
  EXPECT_EQ(26, VELT_InsertBlockText(session_, block, host + 6));
  EXPECT_STREQ("alpha beta gammabeta gamma", host);
  EXPECT_EQ(48, VELT_ReplaceBlockWord(session_, block, host));
  EXPECT_STREQ("alpha alpha beta gammabeta gamma gammabeta gamma", host);
  EXPECT_EQ(0, VELT_CloseBlock(session_, block));
}

}  // namespace
}  // namespace velt
