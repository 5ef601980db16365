// The block exports through the public API: opening, walking, checking and
// editing at the cursor, with the errors and log lines of bad calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "velt.h"

namespace {

// Drives the block calls of the public API against small texts whose offsets can be counted by
// hand. SetUp opens a session and gives it a lexicon of twelve accepted words, so a word such as
// "teh" counts as misspelled because it is not among them. A test opens a block through Open,
// moves or edits at its cursor, then compares return codes, the text and the cursor. With copy 0
// the edits show up in the test's own array, so those tests compare that array directly. Tests
// that look for log lines must call StartLog before the call they examine.
class BlockCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = VELT_OpenSession();
    ASSERT_GE(session_, 0);
    lex_ = VELT_CreateLex(session_, nullptr, VELT_LANGUAGE_UNSPECIFIED);
    ASSERT_GE(lex_, 0);
    for (const char* w : {"the", "cat", "a", "big", "very", "well", "known",
                          "I", "saw", "one", "two", "three"}) {
      ASSERT_EQ(0, VELT_AddToLex(session_, lex_, w, VELT_ACTION_IGNORE, ""));
    }
  }
  // The debug file is switched off before its log is removed, so the engine is no longer directed
  // at that path. The session goes last; a test that closes session_ itself has to store a new one
  // there first.
  void TearDown() override {
    VELT_SetDebugFile(nullptr);
    if (!log_path_.empty()) std::remove(log_path_.c_str());
    VELT_CloseSession(session_);
  }

  // size is the whole array including room for the terminating NUL, while the length comes from
  // strlen. A copy value of 0 lets edits write into text, which must then outlive the block; 1
  // leaves text untouched.
  int16_t Open(char* text, int32_t size, int16_t copy) {
    return VELT_OpenBlock(session_, text, static_cast<int32_t>(strlen(text)),
                          size, copy);
  }
  // Uses EXPECT and not ASSERT because a gtest ASSERT returns without a value and so cannot stand
  // in a function that returns a string. Texts of up to 255 characters fit.
  std::string Text(int16_t block) {
    char buffer[256];
    EXPECT_EQ(0, VELT_GetBlock(session_, block, buffer, sizeof buffer));
    return buffer;
  }
  // Starts from -1, which is no valid position, so a failed query cannot pass for a cursor at 0.
  // The other three outputs are null because the call accepts callers that want just one value.
  int32_t Cursor(int16_t block) {
    int32_t cursor = -1;
    EXPECT_EQ(0, VELT_GetBlockInfo(session_, block, nullptr, nullptr, &cursor,
                                   nullptr));
    return cursor;
  }
  // Removes a log left by an earlier run first, since old lines could satisfy a search that the
  // current calls should have satisfied.
  void StartLog() {
    log_path_ = ::testing::TempDir() + "block_calls_test.log";
    std::remove(log_path_.c_str());
    VELT_SetDebugFile(log_path_.c_str());
  }
  // Reopens and reads the whole file on each call, so a search also covers lines written since the
  // last look.
  std::string Log() {
    std::ifstream in(log_path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  int16_t session_ = -1;
  int16_t lex_ = -1;
  // Empty until StartLog runs, which tells TearDown that there is no log file to remove.
  std::string log_path_;
};

TEST_F(BlockCallsTest, OpenRefusesTextThatFillsTheBuffer) {
  StartLog();
  char text[16] = "0123456789ABCDE";
  // Ten characters in a buffer of ten leave no place for the terminating NUL, so length equal to
  // size is already refused.
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_OpenBlock(session_, text, 10, 10, 0));
  EXPECT_NE(std::string::npos,
            Log().find("VELT_OpenBlock: buffer too small (10 >= 10)"));
  // A negative length and a null text give the same code as a full buffer, so a caller cannot tell
  // these cases apart by the code alone.
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_OpenBlock(session_, text, -1, 10, 0));
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_OpenBlock(session_, nullptr, 0, 10, 0));
  // One byte more is enough: 10 characters plus the NUL make 11. Opening writes that NUL at index
  // 10, over the 'A' that stood there.
  const int16_t block = VELT_OpenBlock(session_, text, 10, 11, 0);
  ASSERT_GE(block, 0);
  EXPECT_EQ('\0', text[10]);
  EXPECT_EQ("0123456789", Text(block));
}

TEST_F(BlockCallsTest, ClosedIdsAreHandedOutAgain) {
  char a[8] = "a", b[8] = "b", c[8] = "c";
  const int16_t first = Open(a, sizeof a, 1);
  const int16_t second = Open(b, sizeof b, 0);
  EXPECT_EQ(first + 1, second);
  // Closing frees the id at once. A second close is an error, and the next open gets the same id
  // back while the other block keeps its own text.
  EXPECT_EQ(0, VELT_CloseBlock(session_, first));
  EXPECT_EQ(VELT_ERR_BAD_BLOCK, VELT_CloseBlock(session_, first));
  EXPECT_EQ(first, Open(c, sizeof c, 1));
  EXPECT_EQ("c", Text(first));
  EXPECT_EQ("b", Text(second));
}

TEST_F(BlockCallsTest, DoubledWordIsFoundAndDeletedWithItsBlank) {
  char text[32] = "the the cat";
  const int16_t block = Open(text, sizeof text, 0);
  VELT_SetOption(session_, VELT_OPT_REPORT_DOUBLED_WORDS, 1);
  char word[64], other[64];
  // In "the the cat" the second "the" starts at offset 4, and the cursor lands there and not on
  // the first one. Reporting doubled words is an option, so it is set before the check.
  EXPECT_EQ(
      VELT_RESULT_DOUBLED_WORD,
      VELT_CheckBlock(session_, block, word, sizeof word, other, sizeof other));
  EXPECT_EQ(4, Cursor(block));
  EXPECT_STREQ("the", word);
  char deleted[16];
  // The blank before the word goes with it, so the cut starts at 3 and the text closes up to "the
  // cat". The return value is the offset of the cut, not a length.
  EXPECT_EQ(3, VELT_DelBlockWord(session_, block, deleted, sizeof deleted));
  EXPECT_STREQ(" the", deleted);
  EXPECT_STREQ("the cat", text);
  // Here the 3 is the length of "cat", the word now under the cursor.
  EXPECT_EQ(3, VELT_GetBlockWord(session_, block, word, sizeof word));
  EXPECT_STREQ("cat", word);
  // An end of block result does not push the cursor to the end of the text: it stays at 4, the
  // start of the last word.
  EXPECT_EQ(
      VELT_RESULT_END_OF_BLOCK,
      VELT_CheckBlock(session_, block, word, sizeof word, other, sizeof other));
  EXPECT_EQ(4, Cursor(block));
}

TEST_F(BlockCallsTest, ReplaceKeepsTheTextWhenTheWordDoesNotFit) {
  char text[16] = "I saw teh cat";
  const int16_t block = Open(text, sizeof text, 0);
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 6));
  // 13 characters less "teh" plus the 7 of "theeeee" would make 17, too many for a buffer of 16.
  // The refusal must come before any change, so the text is compared right after it.
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_ReplaceBlockWord(session_, block, "theeeee"));
  EXPECT_STREQ("I saw teh cat", text);
  EXPECT_EQ(13, VELT_ReplaceBlockWord(session_, block, "the"));
  EXPECT_STREQ("I saw the cat", text);
  EXPECT_EQ(6, Cursor(block));
  // 13 - 3 + 5 = 15 characters and the NUL fill the 16 bytes exactly, the longest result this
  // buffer can take. On success the call returns the new length.
  EXPECT_EQ(15, VELT_ReplaceBlockWord(session_, block, "thick"));
  EXPECT_STREQ("I saw thick cat", text);
}

TEST_F(BlockCallsTest, WordEditsStartAtTheWordNotAtABlankBeforeIt) {
  char text[32] = "a \"teh\" x";
  const int16_t block = Open(text, sizeof text, 0);
  // Offset 1 is the blank after "a". The edit skips the blank and the opening quote, changes the
  // word at 3 and leaves the cursor there.
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 1));
  EXPECT_EQ(9, VELT_ReplaceBlockWord(session_, block, "the"));
  EXPECT_STREQ("a \"the\" x", text);
  EXPECT_EQ(3, Cursor(block));
  // Offset 6 is the closing quote. The next word is "x" at 8, and the cut begins at the blank
  // before it, so 7 comes back while the cursor stays at 6 and the quote survives.
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 6));
  char deleted[16];
  EXPECT_EQ(7, VELT_DelBlockWord(session_, block, deleted, sizeof deleted));
  EXPECT_STREQ(" x", deleted);
  EXPECT_STREQ("a \"the\"", text);
  EXPECT_EQ(6, Cursor(block));
}

TEST_F(BlockCallsTest, InsertAtTheCursorWithinTheBuffer) {
  char text[16] = "a big cat";
  const int16_t block = Open(text, sizeof text, 0);
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 2));
  // 9 + 5 = 14 characters. The cursor stays in front of the inserted text, which lets a caller
  // undo or replace it from the same position.
  EXPECT_EQ(14, VELT_InsertBlockText(session_, block, "very "));
  EXPECT_STREQ("a very big cat", text);
  EXPECT_EQ(2, Cursor(block));
  // 14 + 2 = 16 would leave no byte for the NUL. A null text is refused with the same code, and
  // neither call alters the block.
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_InsertBlockText(session_, block, "xx"));
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELT_InsertBlockText(session_, block, nullptr));
  EXPECT_STREQ("a very big cat", text);
}

TEST_F(BlockCallsTest, InsertingPartOfTheBlocksOwnTextCopiesItFirst) {
  char text[32] = "one two";
  const int16_t block = Open(text, sizeof text, 0);
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 0));
  // The source "two" lies inside the buffer that is being shifted. Without a copy taken first,
  // moving the tail would overwrite the characters still to be inserted.
  EXPECT_EQ(10, VELT_InsertBlockText(session_, block, text + 4));
  EXPECT_STREQ("twoone two", text);
  // Now text + 3 is "one two" and replaces the six letters of "twoone" at the cursor: 10 - 6 + 7 =
  // 11. Here the source overlaps the very word being replaced.
  EXPECT_EQ(11, VELT_ReplaceBlockWord(session_, block, text + 3));
  EXPECT_STREQ("one two two", text);
}

TEST_F(BlockCallsTest, InfoCountsWordsAndReportsTheBuffer) {
  char text[32] = "  one, two three.";
  const int16_t block = Open(text, sizeof text, 1);
  int32_t length = 0, size = 0, cursor = -1, words = 0;
  EXPECT_EQ(
      0, VELT_GetBlockInfo(session_, block, &length, &size, &cursor, &words));
  // The length counts the two leading blanks and the punctuation. The cursor starts at 0 although
  // the first word begins at 2, as opening does not skip ahead.
  EXPECT_EQ(17, length);
  EXPECT_EQ(32, size);
  EXPECT_EQ(0, cursor);
  EXPECT_EQ(3, words);
  // Blanks and punctuation alone hold no word, so the count is 0 and asking for the current word
  // fails.
  char empty[4] = " ,.";
  const int16_t none = Open(empty, sizeof empty, 1);
  EXPECT_EQ(
      0, VELT_GetBlockInfo(session_, none, nullptr, nullptr, nullptr, &words));
  EXPECT_EQ(0, words);
  char word[8];
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_GetBlockWord(session_, none, word, sizeof word));
}

TEST_F(BlockCallsTest, CursorStopsAtTheEndAndRefusesIt) {
  char text[16] = "one two";
  const int16_t block = Open(text, sizeof text, 0);
  EXPECT_EQ(0, VELT_NextBlockWord(session_, block));
  EXPECT_EQ(4, Cursor(block));
  // With no further word the call fails, yet it still moves the cursor to 7, the length of the
  // text.
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND, VELT_NextBlockWord(session_, block));
  EXPECT_EQ(7, Cursor(block));
  struct {
    int32_t position;
    int16_t expected;
  } const kPositions[] = {{7, VELT_ERR_BUFFER_TOO_SMALL},
                          {-1, VELT_ERR_BUFFER_TOO_SMALL},
                          {100, VELT_ERR_BUFFER_TOO_SMALL},
                          {6, 0},
                          {0, 0}};
  for (const auto& p : kPositions) {
    EXPECT_EQ(p.expected, VELT_SetBlockCursor(session_, block, p.position))
        << p.position;
  }
  EXPECT_EQ(0, Cursor(block));
}

TEST_F(BlockCallsTest, DeletingTextCutsAtTheCursor) {
  char text[16] = "one two";
  const int16_t block = Open(text, sizeof text, 0);
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 3));
  // A negative count deletes nothing and is no error, and a count past the end is cut to what is
  // left: from 3, asking for 100 removes the 4 characters of " two".
  EXPECT_EQ(0, VELT_DelBlockText(session_, block, -4));
  EXPECT_STREQ("one two", text);
  EXPECT_EQ(0, VELT_DelBlockText(session_, block, 100));
  EXPECT_STREQ("one", text);
  EXPECT_EQ(3, Cursor(block));
}

TEST_F(BlockCallsTest, CursorLeftBeyondTheEndCountsAsTheEnd) {
  char text[16] = "one two";
  const int16_t block = Open(text, sizeof text, 0);
  ASSERT_EQ(0, VELT_NextBlockWord(session_, block));
  // The cut starts at the blank at 3, but the cursor stays at 4, one past the end of "one". The
  // calls below must treat that position as the end and not read beyond the text.
  EXPECT_EQ(3, VELT_DelBlockWord(session_, block, nullptr, 0));
  EXPECT_STREQ("one", text);
  EXPECT_EQ(4, Cursor(block));
  char word[8];
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_GetBlockWord(session_, block, word, sizeof word));
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_ReplaceBlockWord(session_, block, "x"));
  EXPECT_EQ(0, VELT_DelBlockText(session_, block, 5));
  char deleted[8] = "junk";
  // With nothing left to delete, the call returns the end offset 3 and an empty string, which also
  // clears the "junk" put there beforehand.
  EXPECT_EQ(3, VELT_DelBlockWord(session_, block, deleted, sizeof deleted));
  EXPECT_STREQ("", deleted);
  EXPECT_EQ(VELT_RESULT_END_OF_BLOCK,
            VELT_CheckBlock(session_, block, word, sizeof word, nullptr, 0));
  EXPECT_EQ(4, Cursor(block));
  // The insertion goes in at 3, the real end, and not at the stored cursor 4, so no gap appears
  // between "one" and "x".
  EXPECT_EQ(4, VELT_InsertBlockText(session_, block, "x"));
  EXPECT_STREQ("onex", text);
}

TEST_F(BlockCallsTest, CopiedBlockLeavesTheHostsBufferAlone) {
  char text[32] = "a big cat";
  const int16_t block = Open(text, sizeof text, 1);
  ASSERT_EQ(0, VELT_SetBlockCursor(session_, block, 2));
  EXPECT_EQ(14, VELT_InsertBlockText(session_, block, "very "));
  // Undoes the insertion: the word at 2 goes together with the blank at 1, so 1 is returned and
  // the copy reads "a big cat" again.
  EXPECT_EQ(1, VELT_DelBlockWord(session_, block, nullptr, 0));
  EXPECT_EQ(0, VELT_DelBlockText(session_, block, 0));
  EXPECT_STREQ("a big cat", text);
  EXPECT_EQ("a big cat", Text(block));
  char small[4];
  // A small buffer is no error for reading: the text is cut to three characters and terminated.
  EXPECT_EQ(0, VELT_GetBlock(session_, block, small, sizeof small));
  EXPECT_STREQ("a b", small);
}

TEST_F(BlockCallsTest, CheckStopsOnTheMisspelledPartOfAHyphenatedWord) {
  char text[32] = "a well-knwon cat";
  const int16_t block = Open(text, sizeof text, 0);
  char word[64], other[64];
  // The parts of a hyphenated word are judged separately. "well" is known, so the cursor stops at
  // 7 behind the hyphen, and the replacement leaves "well-" alone.
  EXPECT_EQ(
      VELT_RESULT_MISSPELLED,
      VELT_CheckBlock(session_, block, word, sizeof word, other, sizeof other));
  EXPECT_EQ(7, Cursor(block));
  EXPECT_STREQ("knwon", word);
  EXPECT_EQ(16, VELT_ReplaceBlockWord(session_, block, "known"));
  EXPECT_STREQ("a well-known cat", text);
}

TEST_F(BlockCallsTest, CheckPutsTheCursorOnTheWordAfterLeadingPunctuation) {
  char text[32] = "  \"teh cat\"";
  const int16_t block = Open(text, sizeof text, 0);
  char word[64], other[64];
  EXPECT_EQ(
      VELT_RESULT_MISSPELLED,
      VELT_CheckBlock(session_, block, word, sizeof word, other, sizeof other));
  // Two blanks and a quote come first, so the word starts at 3. The cursor has to be past the
  // quote, or a replacement made there would not line up with the reported word.
  EXPECT_EQ(3, Cursor(block));
  EXPECT_EQ(11, VELT_ReplaceBlockWord(session_, block, "the"));
  EXPECT_STREQ("  \"the cat\"", text);
}

TEST_F(BlockCallsTest, WalkingTheBlockReportsEachProblemOnce) {
  char text[64] = "I saw teh cat, a bgi cat. Very well";
  const int16_t block = Open(text, sizeof text, 0);
  std::string problems;
  char word[64], other[64];
  // The bound of 10 keeps a cursor that fails to advance from hanging the test. The check leaves
  // the cursor on the reported word, so the loop must step past it before checking again.
  for (int guard = 0; guard < 10; ++guard) {
    const int16_t r = VELT_CheckBlock(session_, block, word, sizeof word, other,
                                      sizeof other);
    if (r == VELT_RESULT_END_OF_BLOCK) break;
    problems += std::string(word) + "@" + std::to_string(Cursor(block)) + " ";
    if (VELT_NextBlockWord(session_, block) != 0) break;
  }
  // "Very" is not reported although the lexicon holds the lower-case "very".
  EXPECT_EQ("teh@6 bgi@17 ", problems);
}

TEST_F(BlockCallsTest, AutoChangeComesWithTheReplacementInTheWordsCase) {
  // The pair is stored in lower case; the capitals of "TEH" in the text carry over, so the
  // replacement comes back as "THE".
  ASSERT_EQ(0, VELT_AddToLex(session_, lex_, "teh", 'A', "the"));
  char text[32] = "saw TEH cat";
  const int16_t block = Open(text, sizeof text, 0);
  char word[64], other[64];
  EXPECT_EQ(
      VELT_RESULT_AUTO_CHANGE,
      VELT_CheckBlock(session_, block, word, sizeof word, other, sizeof other));
  EXPECT_STREQ("TEH", word);
  EXPECT_STREQ("THE", other);
  EXPECT_EQ(11, VELT_ReplaceBlockWord(session_, block, other));
  EXPECT_STREQ("saw THE cat", text);
}

TEST_F(BlockCallsTest, BadIdsAreRefusedAndLogged) {
  char text[16] = "one";
  const int16_t block = Open(text, sizeof text, 0);
  StartLog();
  char buffer[16];
  int32_t n = 0;
  // The calls take different arguments, so captureless lambdas adapt them to one function pointer
  // type. Results are widened to int32_t because some calls return 16 bits and others 32.
  struct Call {
    const char* name;
    int32_t (*run)(int16_t session, int16_t block, char* buffer, int32_t* n);
  };
  const Call kCalls[] = {
      {"VELT_CloseBlock",
       [](int16_t s, int16_t b, char*, int32_t*) -> int32_t {
         return VELT_CloseBlock(s, b);
       }},
      {"VELT_GetBlock",
       [](int16_t s, int16_t b, char* buf, int32_t*) -> int32_t {
         return VELT_GetBlock(s, b, buf, 16);
       }},
      {"VELT_GetBlockInfo",
       [](int16_t s, int16_t b, char*, int32_t* out) -> int32_t {
         return VELT_GetBlockInfo(s, b, out, out, out, out);
       }},
      {"VELT_GetBlockWord",
       [](int16_t s, int16_t b, char* buf, int32_t*) -> int32_t {
         return VELT_GetBlockWord(s, b, buf, 16);
       }},
      {"VELT_NextBlockWord",
       [](int16_t s, int16_t b, char*, int32_t*) -> int32_t {
         return VELT_NextBlockWord(s, b);
       }},
      {"VELT_SetBlockCursor",
       [](int16_t s, int16_t b, char*, int32_t*) -> int32_t {
         return VELT_SetBlockCursor(s, b, 0);
       }},
      {"VELT_ReplaceBlockWord",
       [](int16_t s, int16_t b, char*, int32_t*) -> int32_t {
         return VELT_ReplaceBlockWord(s, b, "x");
       }},
      {"VELT_DelBlockWord",
       [](int16_t s, int16_t b, char* buf, int32_t*) -> int32_t {
         return VELT_DelBlockWord(s, b, buf, 16);
       }},
      {"VELT_DelBlockText",
       [](int16_t s, int16_t b, char*, int32_t*) -> int32_t {
         return VELT_DelBlockText(s, b, 1);
       }},
      {"VELT_InsertBlockText",
       [](int16_t s, int16_t b, char*, int32_t*) -> int32_t {
         return VELT_InsertBlockText(s, b, "x");
       }},
      {"VELT_CheckBlock",
       [](int16_t s, int16_t b, char* buf, int32_t*) -> int32_t {
         return VELT_CheckBlock(s, b, buf, 16, nullptr, 0);
       }},
  };
  // Both bad ids are tried with a good session, then a bad session with the good block. The code
  // and the logged function name and id are compared, so a call that logs under another name
  // fails.
  for (const Call& call : kCalls) {
    for (int16_t bad : {static_cast<int16_t>(-1), static_cast<int16_t>(7)}) {
      EXPECT_EQ(VELT_ERR_BAD_BLOCK, call.run(session_, bad, buffer, &n))
          << call.name;
      EXPECT_NE(std::string::npos,
                Log().find(std::string(call.name) + ": bad block id " +
                           std::to_string(bad)))
          << call.name;
    }
    EXPECT_EQ(VELT_ERR_BAD_SESSION, call.run(-1, block, buffer, &n))
        << call.name;
    EXPECT_NE(std::string::npos,
              Log().find(std::string(call.name) + ": bad session id -1"))
        << call.name;
  }
  // Opening takes a text in place of a block id, so it does not fit the table and is tried on its
  // own.
  EXPECT_EQ(VELT_ERR_BAD_SESSION, VELT_OpenBlock(-1, text, 3, 16, 0));
  EXPECT_NE(std::string::npos, Log().find("VELT_OpenBlock: bad session id -1"));
  EXPECT_STREQ("one", text);
  EXPECT_EQ("one", Text(block));
}

TEST_F(BlockCallsTest, ClosingTheSessionClosesItsBlocks) {
  char text[16] = "one";
  const int16_t block = Open(text, sizeof text, 1);
  ASSERT_GE(block, 0);
  const int16_t other_session = VELT_OpenSession();
  ASSERT_GE(other_session, 0);
  // Block ids belong to one session: the same number means nothing in another.
  EXPECT_EQ(VELT_ERR_BAD_BLOCK,
            VELT_GetBlock(other_session, block, text, sizeof text));
  EXPECT_EQ(0, VELT_CloseSession(other_session));
  EXPECT_EQ(0, VELT_CloseSession(session_));
  // The fixture's session was just closed, so a new one is stored for TearDown to close. The old
  // block id must not work in it.
  session_ = VELT_OpenSession();
  EXPECT_EQ(VELT_ERR_BAD_BLOCK,
            VELT_GetBlock(session_, block, text, sizeof text));
}

}  // namespace
