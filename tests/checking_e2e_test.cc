// Checking through the exported calls only: session options as the host sets
// them, a user lexicon and a compressed main lexicon in id order, closed
// slots in the list, and the frame's refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/log_capture.h"
#include "velt.h"

namespace {

// Gives each test a fresh session with two lexicons. The user lexicon is created before the main
// one is opened and so comes first in id order, which lets its actions and exclusions take effect
// ahead of the main word list.
class CheckingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = VELT_OpenSession();
    // A failed ASSERT in SetUp skips the test body, while TearDown still runs. The members
    // therefore start with defined values.
    ASSERT_GE(session_, 0);
    user_ = VELT_CreateLex(session_, nullptr, VELT_LANGUAGE_UNSPECIFIED);
    ASSERT_GE(user_, 0);
    // The word with the leading 0xE9 is written as two literals because a hex escape takes in all
    // hex digits that follow, and the 'c' of "cole" is one.
    const struct {
      const char* word;
      char action;
      const char* other;
    } kUser[] = {{"teh", 'a', "the"},
                 {"adn", 'A', "and"},
                 {"thier", 'e', ""},
                 {"recieve", 'c', "receive"},
                 {"Paris", 'i', ""},
                 {"NATO", 'i', ""},
                 {"\xE9"
                  "cole",
                  'i', ""},
                 {"well", 'i', ""},
                 {"known", 'i', ""},
                 {"cat", 'i', ""}};
    for (const auto& e : kUser) {
      ASSERT_EQ(0, VELT_AddToLex(session_, user_, e.word, e.action, e.other));
    }
    // The main lexicon: a compressed file built from a sorted list.
    words_path_ = ::testing::TempDir() + "velt_checking_e2e_words.txt";
    clx_path_ = ::testing::TempDir() + "velt_checking_e2e.clx";
    {
      // The inner block closes the stream, and so writes out its buffer, before the compressor
      // reads the file. Binary mode keeps the line ends exactly as written.
      std::ofstream out(words_path_, std::ios::binary);
      // The order is by byte value: the capital 'J' comes before the small letters, and 0xC9 after
      // all of them.
      for (const char* w :
           {"John", "and", "cat", "dog", "hello", "the", "world", "\xC9lan"}) {
        out << w << "\r\n";
      }
    }
    uint32_t lines = 0;
    // The calls must run in this order: Init names the output file, File adds the word list, End
    // completes the output. Only then can the lexicon be opened.
    ASSERT_EQ(0, VELT_CompressLexInit(session_, clx_path_.c_str(), nullptr,
                                      0x656E, &lines));
    ASSERT_EQ(0, VELT_CompressLexFile(session_, words_path_.c_str(), &lines));
    ASSERT_EQ(0, VELT_CompressLexEnd(session_));
    main_ = VELT_OpenLex(session_, clx_path_.c_str(), 100000);
    ASSERT_GE(main_, 0);
  }
  void TearDown() override {
    // The session is closed first, so that the compressed file is not removed while the session
    // still has it open.
    VELT_CloseSession(session_);
    std::remove(words_path_.c_str());
    std::remove(clx_path_.c_str());
  }

  int16_t session_ = -1;
  int16_t user_ = -1;
  int16_t main_ = -1;
  std::string words_path_;
  std::string clx_path_;
};

// Results are sums of bits. A word that is not accepted gives 0x01, and a report option may add
// its own bit: "nato" gives 0x09 (0x01 + 0x08), "McXyz" 0x11 and "Win95" 0x21. A stored action
// gives 0x02 or 0x04 instead, as for "teh" and "recieve".
TEST_F(CheckingTest, OptionsAsTheHostSetsThem) {
  // The accent cases come in pairs. The user lexicon holds the word with a small 0xE9, and "ECOLE"
  // is accepted while VELT_OPT_ALLOW_ACCENTED_CAPS is off but refused with it on. For "\xC9lan" it
  // is the reverse: with the option off the answer is 0x01 and "Elan" is offered.
  struct {
    const char* text;
    uint32_t on;   // set on top of the session's defaults
    uint32_t off;  // cleared
    int16_t expected;
    const char* other;  // null: not compared
  } const kCases[] = {
      {"the", 0, 0, 0, nullptr},
      {"The", 0, 0, 0, nullptr},
      {"THE", 0, 0, 0, nullptr},
      {"tHe", 0, 0, 0x01, nullptr},
      {"hello wrold", 0, 0, 0x01, "wrold"},
      {"", 0, 0, 0, nullptr},
      {"?!", 0, 0, 0, nullptr},
      {"teh", 0, 0, 0x02, "the"},
      {"Teh", 0, 0, 0x02, "the"},  // 'a' keeps the stored case
      {"ADN", 0, 0, 0x02, "AND"},  // 'A' takes the checked word's case
      {"recieve", 0, 0, 0x04, "receive"},
      {"thier", 0, 0, 0x01, nullptr},
      {"teh's", 0, 0, 0x02, "the's"},
      {"John's", 0, 0, 0, nullptr},
      {"John's", 0, VELT_OPT_STRIP_POSSESSIVES, 0x01, nullptr},
      {"paris", VELT_OPT_REPORT_CAPITALIZATION, 0, 0x09, "Paris"},
      {"nato", VELT_OPT_REPORT_CAPITALIZATION, 0, 0x09, "NATO"},
      {"paris", VELT_OPT_REPORT_CAPITALIZATION, VELT_OPT_CASE_SENSITIVE, 0,
       nullptr},
      {"Xyzzy", VELT_OPT_IGNORE_CAPPED_WORDS, 0, 0, nullptr},
      {"xyzzy", VELT_OPT_IGNORE_CAPPED_WORDS, 0, 0x01, nullptr},
      {"Win95", VELT_OPT_IGNORE_MIXED_DIGITS, 0, 0, nullptr},
      {"Win95", VELT_OPT_REPORT_MIXED_DIGITS, 0, 0x21, nullptr},
      {"1234", 0, 0, 0, nullptr},
      {"1234", 0, VELT_OPT_IGNORE_NON_ALPHA_WORDS, 0x01, nullptr},
      {"alpha.beta", VELT_OPT_IGNORE_DOMAIN_NAMES, 0, 0, nullptr},
      {"e.g.", VELT_OPT_IGNORE_DOMAIN_NAMES, 0, 0x01, nullptr},
      {"XYZZY", VELT_OPT_IGNORE_ALL_CAPS_WORDS, 0, 0, nullptr},
      {"McXyz", VELT_OPT_IGNORE_MIXED_CASE, 0, 0, nullptr},
      {"McXyz", VELT_OPT_REPORT_MIXED_CASE, 0, 0x11, "Mcxyz"},
      {"xyzzy", 0, VELT_OPT_LOOK_UP_WORDS, 0, nullptr},
      {"thecat", VELT_OPT_SPLIT_WORDS, 0, 0, nullptr},
      {"theCat", VELT_OPT_SPLIT_WORDS, 0, 0x01, nullptr},
      {"well-known", 0, 0, 0, nullptr},
      {"well-knwon", 0, 0, 0x01, nullptr},
      {"well-known", 0, VELT_OPT_SPLIT_HYPHENATED_WORDS, 0x01, nullptr},
      {"the the", VELT_OPT_REPORT_DOUBLED_WORDS, 0, 0x80, nullptr},
      {"the, the", VELT_OPT_REPORT_DOUBLED_WORDS, 0, 0, nullptr},
      {"ECOLE", 0, VELT_OPT_ALLOW_ACCENTED_CAPS, 0, nullptr},
      {"Ecole", 0, VELT_OPT_ALLOW_ACCENTED_CAPS, 0, nullptr},
      {"ECOLE", 0, 0, 0x01, nullptr},
      {"\xC9lan", 0, VELT_OPT_ALLOW_ACCENTED_CAPS, 0x01, "Elan"},
      {"\xC9lan", 0, 0, 0, "\xC9lan"},
  };
  for (const auto& c : kCases) {
    // All bits are cleared first because the session is shared by all cases, and an option of the
    // previous case would otherwise carry over.
    VELT_SetOption(session_, 0xFFFFFFFFu, 0);
    // The off bits are removed last, so they win over both the defaults and the on bits.
    VELT_SetOption(session_, (VELT_OPT_DEFAULTS | c.on) & ~c.off, 1);
    char other[64] = "";
    EXPECT_EQ(c.expected, VELT_CheckWord(session_, c.text, other, sizeof other))
        << "'" << c.text << "' on 0x" << std::hex << c.on << " off 0x" << c.off;
    if (c.other != nullptr) {
      EXPECT_STREQ(c.other, other) << c.text;
    }
  }
}

TEST_F(CheckingTest, FirstLexiconInIdOrderWinsAndClosedSlotsArePassed) {
  // The user lexicon (id 0) excludes a word the main lexicon holds.
  ASSERT_EQ(0, VELT_AddToLex(session_, user_, "dog", 'e', ""));
  // The exclusion in the user lexicon hides the same word in the main one.
  EXPECT_EQ(0x01, VELT_CheckWord(session_, "dog", nullptr, 0));
  ASSERT_EQ(0, VELT_CloseLex(session_, user_));
  // With the user lexicon closed its slot is empty, and the search has to go past it to find "dog"
  // in the main lexicon.
  EXPECT_EQ(0, VELT_CheckWord(session_, "dog", nullptr, 0));
  // The stored change went with the user lexicon, so "teh" is now simply unknown: 0x01 in place of
  // 0x02.
  EXPECT_EQ(0x01, VELT_CheckWord(session_, "teh", nullptr, 0));
}

TEST_F(CheckingTest, ManyLexiconsAreAllAsked) {
  int16_t last = -1;
  // With the two from SetUp the session then has 26 lexicons, and the word is put in the last one,
  // so a search that stopped early would miss it.
  for (int i = 0; i < 24; ++i) {
    last = VELT_CreateLex(session_, nullptr, VELT_LANGUAGE_UNSPECIFIED);
    ASSERT_GE(last, 0);
  }
  ASSERT_EQ(0, VELT_AddToLex(session_, last, "zyzzyva", 'i', ""));
  EXPECT_EQ(0, VELT_CheckWord(session_, "zyzzyva", nullptr, 0));
  char word[64], other[64];
  char text[32] = "cat zyzzyva xyzzy";
  // 17 is the length of the text and sizeof text the room it may grow into. The block check must
  // pass over "cat" and "zyzzyva" to report "xyzzy", which shows that it asks the last lexicon
  // too.
  const int16_t block = VELT_OpenBlock(session_, text, 17, sizeof text, 0);
  ASSERT_GE(block, 0);
  EXPECT_EQ(0x01, VELT_CheckBlock(session_, block, word, sizeof word, other,
                                  sizeof other));
  EXPECT_STREQ("xyzzy", word);
}

TEST_F(CheckingTest, BadSessionIsRefusedAndLogged) {
  velt::LogCapture log;
  char other[64] = "keep";
  EXPECT_EQ(VELT_ERR_BAD_SESSION, VELT_CheckWord(-1, "the", other, 64));
  EXPECT_EQ(VELT_ERR_BAD_SESSION, VELT_CheckWord(999, "the", other, 64));
  EXPECT_EQ(VELT_ERR_BAD_SESSION,
            VELT_CheckBlock(999, 0, other, 64, other, 64));
  // A refused call must leave the caller's buffer as it was.
  EXPECT_STREQ("keep", other);
  // Comparing the whole list also fails on a surplus line or a different order. The extra
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<std::string>{"VELT_CheckWord: bad session id -1",
                                      "VELT_CheckWord: bad session id 999",
                                      "VELT_CheckBlock: bad session id 999"}),
            log.Take());
}

TEST_F(CheckingTest, MissingWordOrBuffersAreHarmless) {
  EXPECT_EQ(0, VELT_CheckWord(session_, nullptr, nullptr, 0));
  // The result does not depend on the buffer: without one, even with a size of 64 given, the
  // change is still reported.
  EXPECT_EQ(0x02, VELT_CheckWord(session_, "teh", nullptr, 64));
  // One byte has room for the closing zero alone, so "the" is cut to an empty string.
  char tiny[1] = {'x'};
  EXPECT_EQ(0x02, VELT_CheckWord(session_, "teh", tiny, sizeof tiny));
  EXPECT_EQ('\0', tiny[0]);
  char negative[4] = "abc";
  // A negative size counts as no room at all, and the buffer keeps its old text.
  EXPECT_EQ(0x02, VELT_CheckWord(session_, "teh", negative, -5));
  EXPECT_STREQ("abc", negative);
}

}  // namespace
