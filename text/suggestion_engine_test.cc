// Suggestions through VELT_Suggest with temporary lexicons: the buffer and
// score formats, what a short buffer keeps, split words, the case shape and
// possessive ending of the word, options and lexicon order; and the search
// driver against a recording lexicon kind.
#include "text/suggestion_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lexicon/lexicon.h"
#include "tests/log_capture.h"
#include "text/phonetic_score.h"
#include "text/typo_score.h"
#include "text/word_checker.h"
#include "velt.h"

namespace velt {
namespace {

// Checks suggestions at two levels. The fixture tests open a session, fill lexicons and call
// VELT_Suggest, then compare the return code, words, scores and raw bytes with expected values.
// The driver tests call SuggestWords directly on hand-built Lexicon slots whose function tables
// hold a single recording or counting function, so the order and number of calls can be checked.
// Those functions report through file-level globals, which a test resets before the call it
// measures. Where a test must tell written from untouched memory, the output is filled beforehand
// with a marker byte or an impossible score.
constexpr char kUnwritten = '#';
constexpr int16_t kNoScore = -999;

// rc has to be judged apart from words: a refused call can still leave complete strings at the
// front of the buffer, and they are listed here as well.
struct Outcome {
  int16_t rc;
  std::string raw;  // the whole buffer
  std::vector<std::string> words;
  std::vector<int16_t> scores;  // the elements written
};

// GoogleTest builds a new fixture object for each test, so each test opens its own session and
// options set in one do not carry over to the next.
class SuggestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = VELT_OpenSession();
    ASSERT_GE(session_, 0);
  }
  void TearDown() override { VELT_CloseSession(session_); }

  // Uses EXPECT rather than ASSERT because the ASSERT macros return void and cannot be used in a
  // function that returns a value. After a failure the id is still handed back.
  int16_t NewLex(std::initializer_list<const char*> words,
                 int16_t action = VELT_ACTION_IGNORE) {
    const int16_t lex = VELT_CreateLex(session_, nullptr, 0x656E);
    EXPECT_GE(lex, 0);
    for (const char* w : words) {
      EXPECT_EQ(VELT_AddToLex(session_, lex, w, action, nullptr), 0) << w;
    }
    return lex;
  }

  void SetOption(uint32_t bit, bool on) {
    VELT_SetOption(session_, bit, on ? 1 : 0);
  }

  // Runs one request at depth 50 and takes the result apart. The allocations hold at least one
  // element even when size or count is 0 or negative, while the call itself gets the values
  // unchanged.
  Outcome Suggest(const char* word, int32_t size = 256, int16_t count = 10) {
    std::string buffer(static_cast<size_t>(std::max(size, 1)), kUnwritten);
    std::vector<int16_t> scores(
        static_cast<size_t>(std::max<int16_t>(count, 1)), kNoScore);
    Outcome out;
    out.rc = VELT_Suggest(session_, word, 50, buffer.data(), size,
                          scores.data(), count);
    out.raw = buffer.substr(0, static_cast<size_t>(std::max(size, 0)));
    size_t pos = 0;
    // Stops at the closing empty string or, after a refused call that wrote no closing string, at
    // the first marker byte. The find below covers a buffer that ends in the middle of a string.
    while (pos < out.raw.size() && out.raw[pos] != '\0' &&
           out.raw[pos] != kUnwritten) {
      const size_t end = out.raw.find('\0', pos);
      if (end == std::string::npos) break;
      out.words.push_back(out.raw.substr(pos, end - pos));
      pos = end + 1;
    }
    // Written elements are recognised by value, so an element that the call left alone is not
    // counted as a score.
    for (int16_t s : scores) {
      if (s != kNoScore) out.scores.push_back(s);
    }
    return out;
  }

  int16_t session_ = -1;
};

using Words = std::vector<std::string>;
using Scores = std::vector<int16_t>;

// Traced through TypoScore for teh: the is a match and a swap, (100 + 120) / 3 = 73; ten ends in
// the h/n table credit, (200 + 10) / 3 = 70; then adds a spare letter, (100 + 120 + 50) / 4 = 67;
// cat has only table credits, (20 + 40 + 0) / 3 = 20.
TEST_F(SuggestTest, BufferListsSuggestionsBestFirstWithTheirScores) {
  NewLex({"cat", "ten", "then", "the"});
  const Outcome out = Suggest("teh");
  EXPECT_EQ(out.rc, 0);
  EXPECT_EQ(out.words, (Words{"the", "ten", "then", "cat"}));
  EXPECT_EQ(out.scores, (Scores{73, 70, 67, 20}));
  // The strings take 4 + 4 + 5 + 4 = 17 bytes and the closing empty string one more. The 19th byte
  // must still hold the marker, which shows that nothing is written past the end of the list.
  EXPECT_EQ(out.raw.substr(0, 19), std::string("the\0ten\0then\0cat\0\0#", 19));
}

TEST_F(SuggestTest, ScoreArrayLengthBoundsTheList) {
  NewLex({"cat", "ten", "then", "the"});
  struct Case {
    int16_t count;
    Words words;
  };
  // A count of 0 is a valid request for an empty list, not an error. With a count of 1 or 2 the
  // best entries stay, and with 10 the unused score elements keep their marker.
  const Case kCases[] = {{0, {}},
                         {1, {"the"}},
                         {2, {"the", "ten"}},
                         {4, {"the", "ten", "then", "cat"}},
                         {10, {"the", "ten", "then", "cat"}}};
  for (const Case& c : kCases) {
    const Outcome out = Suggest("teh", 256, c.count);
    EXPECT_EQ(out.rc, 0) << c.count;
    EXPECT_EQ(out.words, c.words) << c.count;
    EXPECT_EQ(out.scores.size(), c.words.size()) << c.count;
    EXPECT_EQ(out.raw[0] == '\0', c.words.empty()) << c.count;
  }
}

// A suggestion is written only if a byte for the closing string would still be left after it. On
// refusal that reserved byte is not written, so a caller cannot rely on a closing empty string
// after the last word.
TEST_F(SuggestTest, TooSmallBufferKeepsTheSuggestionsThatFitted) {
  NewLex({"cat", "ten", "then", "the"});
  struct Case {
    int32_t size;
    int16_t rc;
    std::string raw;  // the buffer afterwards
    size_t scores;
  };
  // At size 4 the word the and its NUL would fill the buffer, so nothing is kept and only the
  // first byte is cleared. At size 5 it fits with one byte to spare. At 17 the fourth word would
  // end exactly at the limit, so it is left out; 18 is the first size that succeeds.
  const Case kCases[] = {
      {1, -8, std::string("\0", 1), 0},
      {4, -8, std::string("\0###", 4), 0},
      {5, -8, std::string("the\0#", 5), 1},
      {13, -8, std::string("the\0ten\0#####", 13), 2},
      {17, -8, std::string("the\0ten\0then\0####", 17), 3},
      {18, 0, std::string("the\0ten\0then\0cat\0\0", 18), 4},
  };
  for (const Case& c : kCases) {
    LogCapture log;
    const Outcome out = Suggest("teh", c.size);
    EXPECT_EQ(out.rc, c.rc) << c.size;
    EXPECT_EQ(out.raw, c.raw) << c.size;
    EXPECT_EQ(out.scores.size(), c.scores) << c.size;
    const std::vector<std::string> lines = log.Take();
    const bool logged =
        std::find(lines.begin(), lines.end(),
                  "VELT_Suggest: buffer too small") != lines.end();
    EXPECT_EQ(logged, c.rc == VELT_ERR_BUFFER_TOO_SMALL) << c.size;
  }
}

// One byte is enough here, although the same size is refused when there is a suggestion to write:
// the size needed depends on the list, not on a fixed minimum.
TEST_F(SuggestTest, EmptyListNeedsOneByteForItsClosingString) {
  NewLex({"zebra"});
  SetOption(VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, false);
  EXPECT_EQ(Suggest("teh", 1).rc, 0);
  EXPECT_EQ(Suggest("teh", 1).raw, std::string("\0", 1));
  // No room even for the empty list: refused, nothing written.
  char byte = kUnwritten;
  int16_t score = kNoScore;
  EXPECT_EQ(VELT_Suggest(session_, "teh", 50, &byte, 0, &score, 1),
            VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(byte, kUnwritten);
  EXPECT_EQ(VELT_Suggest(session_, "teh", 50, nullptr, 16, &score, 1),
            VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(score, kNoScore);
}

// The two failures differ in what the caller finds in the buffer. A bad session leaves it
// untouched, while the negative count is reported after the first byte has been cleared.
TEST_F(SuggestTest, FailuresReturnTheirCodeAndLogTheirLine) {
  NewLex({"the"});
  struct Case {
    int16_t session_offset;  // added to the open session's id
    int16_t count;
    int16_t rc;
    const char* line;
    bool buffer_cleared;
  };
  const Case kCases[] = {
      {1, 10, VELT_ERR_BAD_SESSION, "VELT_Suggest: bad session id", false},
      {0, -1, VELT_ERR_NO_MEMORY, "VELT_Suggest: out of memory", true},
  };
  for (const Case& c : kCases) {
    LogCapture log;
    char buffer[32];
    std::memset(buffer, kUnwritten, sizeof buffer);
    int16_t scores[10];
    const int16_t id = static_cast<int16_t>(session_ + c.session_offset);
    EXPECT_EQ(
        VELT_Suggest(id, "teh", 50, buffer, sizeof buffer, scores, c.count),
        c.rc);
    EXPECT_EQ(buffer[0] == '\0', c.buffer_cleared) << c.line;
    const std::vector<std::string> lines = log.Take();
    ASSERT_FALSE(lines.empty()) << c.line;
    // rfind with position 0 is a prefix test, so the logged line may carry more text after the
    // expected part.
    EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
  }
}

// The inserted space is one extra byte among six matches: (6 * 100 + 50) / 7 = 92. For Thecat the
// capital stays on the first part only, and the score is the same.
TEST_F(SuggestTest, SplitIntoTwoKnownWordsIsOfferedWithItsTypoScore) {
  NewLex({"the", "cat"});
  SetOption(VELT_OPT_SUGGEST_SPLIT_WORDS, true);
  struct Case {
    const char* word;
    const char* first;
  };
  const Case kCases[] = {{"thecat", "the cat"}, {"Thecat", "The cat"}};
  for (const Case& c : kCases) {
    const Outcome out = Suggest(c.word);
    ASSERT_EQ(out.rc, 0);
    ASSERT_FALSE(out.words.empty()) << c.word;
    EXPECT_EQ(out.words[0], c.first);
    EXPECT_EQ(out.scores[0], 92);
  }
  SetOption(VELT_OPT_SUGGEST_SPLIT_WORDS, false);
  for (const std::string& w : Suggest("thecat").words) {
    EXPECT_EQ(w.find(' '), std::string::npos) << w;
  }
}

TEST_F(SuggestTest, SplitIsOfferedOnlyWhenItFitsAnEntryWhole) {
  const std::string a(31, 'a');
  const std::string b31(31, 'b');
  const std::string b32(32, 'b');
  NewLex({a.c_str(), b31.c_str(), b32.c_str()});
  SetOption(VELT_OPT_SUGGEST_SPLIT_WORDS, true);
  // Keeps the single entries out of the list: TypoScore would rate the 31 a's at (31 * 100 + 31 *
  // 50) / 62 = 75 against the 62-byte word. Only the split pass is left to offer anything.
  SetOption(VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, false);
  // 62 bytes split into a 63-byte suggestion.
  EXPECT_EQ(Suggest((a + b31).c_str()).words, Words{a + " " + b31});
  // 63 bytes: the split would need 64, and a cut one would end in a word
  // that was never checked.
  EXPECT_EQ(Suggest((a + b32).c_str()).words, Words{});
}

TEST_F(SuggestTest, SuggestionsTakeTheCaseShapeOfTheWord) {
  // The literal is broken after the escape because a hex escape takes in as many hex digits as
  // follow, and the c of cole is one. The capital form below is broken for the same reason.
  NewLex({"the",
          "\xE9"
          "cole"});
  struct Case {
    const char* word;
    bool accented_caps;
    const char* first;
  };
  const Case kCases[] = {
      {"teh", true, "the"},
      {"Teh", true, "The"},
      {"TEH", true, "THE"},
      {"tEH", true, "the"},  // a lower-case first letter leaves the shape
      {"EKOLE", true,
       "\xC9"
       "COLE"},
      {"EKOLE", false, "ECOLE"},  // accented capitals lose their accent
  };
  for (const Case& c : kCases) {
    SetOption(VELT_OPT_ALLOW_ACCENTED_CAPS, c.accented_caps);
    const Outcome out = Suggest(c.word);
    ASSERT_FALSE(out.words.empty()) << c.word;
    EXPECT_EQ(out.words[0], c.first) << c.word;
  }
}

// Duplicates are refused while the list is filled, but changing the case afterwards can make two
// different entries equal. Against Teh, The scores (100 + 120) / 3 = 73 and the scores (95 + 120)
// / 3 = 71; once both read The, the later one stays with its 71. Since the list is in descending
// order, keeping the later entry in its own place leaves the scores in order.
TEST_F(SuggestTest, CaseAdjustedDuplicateReplacesTheEarlierEntry) {
  struct Case {
    std::initializer_list<const char*> lexicon;
    const char* word;
    Words words;
    Scores scores;
  };
  const Case kCases[] = {
      // The 73 and the 71 both become The: one entry, the later score.
      {{"the", "The"}, "Teh", {"The"}, {71}},
      // egg 55, chad 54, Egg 53 become Egg, Chad, Egg.
      {{"egg", "chad", "Egg"}, "Teh", {"Chad", "Egg"}, {54, 53}},
      // Nothing to adjust: all three stay.
      {{"egg", "chad", "Egg"}, "teh", {"egg", "chad", "Egg"}, {55, 54, 53}},
  };
  for (const Case& c : kCases) {
    // Each case closes its lexicon again, otherwise its words would also be suggested in the cases
    // after it.
    const int16_t lex = NewLex(c.lexicon);
    const Outcome out = Suggest(c.word);
    EXPECT_EQ(out.words, c.words) << c.word;
    EXPECT_EQ(out.scores, c.scores) << c.word;
    VELT_CloseLex(session_, lex);
  }
}

// Worked for fone: bone is (5 + 300) / 4 = 76 and phone is (5 + 50 + 300) / 5 = 71. With both
// searches on, phone is already held when the phonetic search offers it, and the list refuses a
// second copy, so the order stays that of the typographical scores.
TEST_F(SuggestTest, TypographicalAndPhoneticSearchesFollowTheirOptions) {
  NewLex({"phone", "bone"});
  struct Case {
    bool typo, phonetic;
    Words words;
  };
  const Case kCases[] = {
      {true, false, {"bone", "phone"}},  // 76 and 71
      {false, true, {"phone"}},          // bone sounds BN, fone FN
      {true, true, {"bone", "phone"}},
      {false, false, {}},
  };
  for (const Case& c : kCases) {
    SetOption(VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, c.typo);
    SetOption(VELT_OPT_PHONETIC_SUGGESTIONS, c.phonetic);
    const Outcome out = Suggest("fone");
    EXPECT_EQ(out.rc, 0);
    EXPECT_EQ(out.words, c.words) << c.typo << c.phonetic;
  }
}

// Each case checks both a form that must appear once and one that must not appear. The second
// catches an ending that was lost as well as one that was added twice.
TEST_F(SuggestTest, PossessiveEndingIsPutBackOnlyWhenItWasStripped) {
  SetOption(VELT_OPT_STRIP_POSSESSIVES, false);  // keep "john's" whole
  NewLex({"the", "dogs", "john's"});
  struct Case {
    const char* word;
    bool strip;
    const char* present;
    const char* absent;
  };
  // With stripping on, teh is searched and the ending added to the result. With it off, teh's is
  // scored whole against the: (100 + 120 + 50 + 50) / 5 = 64, which is still a suggestion but must
  // stay without an ending.
  const Case kCases[] = {
      {"teh's", true, "the's", "the"},
      {"TEH'S", true, "THE'S", "THE"},
      {"dgos'", true, "dogs'", "dogs''"},  // plural possessive keeps one s
      // Searched whole, so nothing was cut off to put back.
      {"teh's", false, "the", "the's"},
      {"jonh's", false, "john's", "john's's"},
  };
  for (const Case& c : kCases) {
    SetOption(VELT_OPT_STRIP_POSSESSIVES, c.strip);
    const Words words = Suggest(c.word).words;
    EXPECT_EQ(std::count(words.begin(), words.end(), c.present), 1) << c.word;
    EXPECT_EQ(std::count(words.begin(), words.end(), c.absent), 0) << c.word;
  }
}

TEST_F(SuggestTest, LaterLexiconIsAskedFirst) {
  // An exclusion removes only what an earlier search had added.
  struct Case {
    int16_t first_action, second_action;
    bool suggested;
  };
  // In the first case the second lexicon adds the, and the first, searched after it, takes it out
  // again. In the second case the exclusion runs on a list that does not hold the word yet, so the
  // later addition stays.
  const Case kCases[] = {
      {VELT_ACTION_EXCLUDE, VELT_ACTION_IGNORE, false},
      {VELT_ACTION_IGNORE, VELT_ACTION_EXCLUDE, true},
  };
  for (const Case& c : kCases) {
    const int16_t first = NewLex({"the"}, c.first_action);
    const int16_t second = NewLex({"the"}, c.second_action);
    const Words words = Suggest("teh").words;
    EXPECT_EQ(std::count(words.begin(), words.end(), "the"),
              c.suggested ? 1 : 0);
    VELT_CloseLex(session_, second);
    VELT_CloseLex(session_, first);
  }
}

// The depth decides which segments of a compressed lexicon are searched:
// "xeb" against the key "zeb" scores 73, so the segment opens from depth 27.
TEST_F(SuggestTest, DepthReachesTheCompressedLexiconSearch) {
  // The session id and the random seed in the name keep the directories of different runs and
  // sessions apart.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("velt_suggest_depth_" +
       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       std::to_string(session_));
  std::filesystem::create_directories(dir);
  const std::string list = (dir / "words.txt").string();
  const std::string clx = (dir / "words.clx").string();
  {
    // The inner block closes the stream, so the list is flushed to disk before the compressor
    // reads it. Binary mode keeps the written line ends as they are on every platform.
    std::ofstream out(list, std::ios::binary);
    out << "quill\r\nzebra\r\n";  // key "qui" opens only from depth 94
  }
  uint32_t lines = 0;
  ASSERT_EQ(
      VELT_CompressLexInit(session_, clx.c_str(), nullptr, 0x656E, &lines), 0);
  ASSERT_EQ(VELT_CompressLexFile(session_, list.c_str(), &lines), 0);
  ASSERT_EQ(VELT_CompressLexEnd(session_), 0);
  const int16_t lex = VELT_OpenLex(session_, clx.c_str(), 0);
  ASSERT_GE(lex, 0);

  struct Case {
    int16_t depth;
    Words words;
  };
  // A segment is searched when its key scores at least 100 minus the depth. Key zeb scores (20 +
  // 200) / 3 = 73 against xeb and opens at 27, not at 26; key qui scores (0 + 20 + 0) / 3 = 6 and
  // opens at 94, not at 93. The whole word zebra then scores (20 + 400) / 5 = 84.
  const Case kCases[] = {{20, {}},
                         {26, {}},
                         {27, {"zebra"}},
                         {93, {"zebra"}},
                         {94, {"zebra", "quill"}}};
  for (const Case& c : kCases) {
    char buffer[64];
    int16_t scores[4] = {kNoScore, kNoScore, kNoScore, kNoScore};
    ASSERT_EQ(VELT_Suggest(session_, "xebra", c.depth, buffer, sizeof buffer,
                           scores, 4),
              0);
    Words words;
    // Walks from string to string until the empty one. This relies on the return code 0 asserted
    // above, since a refused call need not write a closing string.
    for (const char* p = buffer; *p != '\0'; p += std::strlen(p) + 1) {
      words.push_back(p);
    }
    EXPECT_EQ(words, c.words) << c.depth;
    if (!words.empty()) {
      EXPECT_EQ(scores[0], 84);
    }
  }
  // The lexicon is closed before its file is deleted. The error_code overload keeps a failed
  // clean-up from throwing out of the test.
  VELT_CloseLex(session_, lex);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A lexicon kind that records what the driver asks of it.
struct SearchCall {
  int id;
  std::string word;
  int16_t depth;
  Scorer scorer;
};
// Global because the search callback is a plain function pointer. The word is stored as a copy, so
// it can be compared after the driver has returned.
std::vector<SearchCall> g_calls;

struct FakeLex {
  int id;
  int16_t result;
};

// Leaves the list alone and returns the result set for its lexicon, so a test can make one lexicon
// fail without affecting what the others are asked.
int16_t RecordSearch(void* state, const char* word, int16_t depth,
                     Scorer scorer, SuggestionList* list) {
  const FakeLex* lex = static_cast<const FakeLex*>(state);
  g_calls.push_back({lex->id, word, depth, scorer});
  return lex->result;
}

// The failing lexicon is in the last slot and therefore searched first. The calls expected after
// it, its own phonetic search and both searches of slot 0, show that the error does not end the
// loop.
TEST(SuggestWordsTest, EveryLexiconIsSearchedFromTheLastWithEachScorer) {
  // Only the search entry is set. A driver that called any other operation would call through a
  // null pointer.
  static const LexOps kOps = {nullptr, nullptr, nullptr, nullptr,     nullptr,
                              nullptr, nullptr, nullptr, RecordSearch};
  FakeLex first{0, 0};
  FakeLex failing{2, VELT_ERR_BAD_FORMAT};  // its error stops nothing
  // The ids match the slot numbers. The free slot in the middle has no function table, so the
  // driver must pass over it without using its operations.
  Lexicon slots[3] = {{kLexTemporary, &kOps, &first},
                      {kLexFree, nullptr, nullptr},
                      {kLexCompressed, &kOps, &failing}};
  Lexicon* lexicons[] = {&slots[0], &slots[1], &slots[2], nullptr};

  struct Case {
    uint32_t options;
    std::vector<std::pair<int, Scorer>> calls;
  };
  const uint32_t typo = VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS;
  const uint32_t phonetic = VELT_OPT_PHONETIC_SUGGESTIONS;
  const Case kCases[] = {
      {typo | phonetic,
       {{2, TypoScore},
        {2, PhoneticScore},
        {0, TypoScore},
        {0, PhoneticScore}}},
      {typo, {{2, TypoScore}, {0, TypoScore}}},
      {phonetic, {{2, PhoneticScore}, {0, PhoneticScore}}},
      {0, {}},
  };
  for (const Case& c : kCases) {
    g_calls.clear();
    SuggestionList list;
    ASSERT_EQ(SuggestionList_Init(&list, 5), 0);
    // The capital T and the depth 37 must reach the callback unchanged; only the possessive ending
    // is removed on the way.
    SuggestWords("Teh's", 37, lexicons, c.options | VELT_OPT_STRIP_POSSESSIVES,
                 &list);
    SuggestionList_Free(&list);
    ASSERT_EQ(g_calls.size(), c.calls.size()) << c.options;
    for (size_t i = 0; i < g_calls.size(); ++i) {
      EXPECT_EQ(g_calls[i].id, c.calls[i].first);
      EXPECT_EQ(g_calls[i].scorer, c.calls[i].second);
      EXPECT_EQ(g_calls[i].word, "Teh");  // the possessive is cut off
      EXPECT_EQ(g_calls[i].depth, 37);
    }
  }
}

// The split option is on as well, and this function table has no look-up entry, so an attempt to
// check parts of the empty word would show up as a crash rather than pass unnoticed.
TEST(SuggestWordsTest, WordThatNormalisesToNothingSearchesNothing) {
  static const LexOps kOps = {nullptr, nullptr, nullptr, nullptr,     nullptr,
                              nullptr, nullptr, nullptr, RecordSearch};
  FakeLex only{0, 0};
  Lexicon slot = {kLexTemporary, &kOps, &only};
  Lexicon* lexicons[] = {&slot, nullptr};
  g_calls.clear();
  SuggestionList list;
  ASSERT_EQ(SuggestionList_Init(&list, 5), 0);
  SuggestWords("", 50, lexicons,
               VELT_OPT_DEFAULTS | VELT_OPT_SUGGEST_SPLIT_WORDS, &list);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(list.count, 0);
  SuggestionList_Free(&list);
}

// A lexicon kind that knows no word and counts how often it is asked; the
// checker cannot rule out any prefix of it, so accent variants are never cut
// short.
int64_t g_finds = 0;
// Ignores its state, which is why the slot that uses it can hold a null one, and never writes to
// the output buffer.
int16_t CountFind(void*, const char*, bool, char*, int32_t) {
  ++g_finds;
  return VELT_ERR_WORD_NOT_FOUND;
}

// 62 capitals with accent variants on: every cut of the split-word pass is
// checked, and each check alone could run through the whole variant
// allowance. The request as a whole gets one allowance.
TEST(SuggestWordsTest, SplitChecksOfAHostileWordShareOneLookUpBudget) {
  static const LexOps kOps = {nullptr, nullptr, nullptr, nullptr, CountFind,
                              nullptr, nullptr, nullptr, nullptr};
  Lexicon slot = {kLexCompressed, &kOps, nullptr};
  Lexicon* lexicons[] = {&slot, nullptr};
  // 62 bytes is the longest word whose split, 63 bytes with the space, still fits an entry, so no
  // cut is ruled out by length.
  const std::string hostile(62, 'A');
  const uint32_t base = VELT_OPT_DEFAULTS & ~VELT_OPT_ALLOW_ACCENTED_CAPS;
  // Clearing the accented-capitals option is what lets a capital stand for its accented forms. The
  // other two sets add the checker's own word splitting and turn off case sensitivity, which must
  // not bring a second allowance with them.
  for (uint32_t options :
       {base | VELT_OPT_SUGGEST_SPLIT_WORDS,
        base | VELT_OPT_SUGGEST_SPLIT_WORDS | VELT_OPT_SPLIT_WORDS,
        (base | VELT_OPT_SUGGEST_SPLIT_WORDS) & ~VELT_OPT_CASE_SENSITIVE}) {
    // Reset for each option set, because both bounds below apply to a single request.
    g_finds = 0;
    SuggestionList list;
    ASSERT_EQ(SuggestionList_Init(&list, 10), 0);
    SuggestWords(hostile.c_str(), 50, lexicons, options, &list);
    EXPECT_EQ(list.count, 0);
    SuggestionList_Free(&list);
    // Beyond the allowance only the few plain look-ups of each part remain
    // (the word as written, lowered, case-blind, for at most 64 x 64 parts).
    EXPECT_LE(g_finds, kMaxVariantLookUps + 3 * 64 * 64) << std::hex << options;
    // And the hostile word does reach the allowance: the bound is what
    // stopped it.
    EXPECT_GE(g_finds, kMaxVariantLookUps / 4) << std::hex << options;
  }
}

}  // namespace
}  // namespace velt
