// The ranking stage through its exported calls: the contract (order is
// deterministic, the engine's case shape, only words the session accepts,
// the exact order is VELT_Suggest's), errors, and famous typos against the
// wamerican dictionary with SCOWL frequencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "rank/frequency_table.h"
#include "rank/scowl_levels.h"
#include "velt.h"
#include "velt_rank.h"

namespace velt {
namespace {

namespace fs = std::filesystem;

// Tests the ranking stage through the exported VELTX calls. The RankedDictionary suite builds a
// lexicon and its frequency file once in a temporary directory; a test in it then gets its own
// session with that lexicon open and its own frequency table. Lists come back as packed strings,
// which Ranked and Engine turn into vectors to compare with expected words, a second call or the
// engine's own list. The suite skips itself when the system word lists are absent. The
// RankFrequencies tests need neither, as they write small files or only compute paths.
constexpr char kWordList[] = "/usr/share/dict/american-english";
constexpr char kScowlDir[] = "/usr/share/dict/scowl";

// The buffer is a run of NUL-terminated strings closed by an empty one, so the step is the length
// of the string just added plus its NUL: "the", "ten", "" gives two entries. A buffer that starts
// with NUL gives none. Without the closing string the loop would run past the data.
std::vector<std::string> Parse(const char* buffer) {
  std::vector<std::string> out;
  for (const char* p = buffer; *p != '\0'; p += out.back().size() + 1) {
    out.emplace_back(p);
  }
  return out;
}

// Calls VELTX_RankSuggest and checks that its return value equals the number of strings parsed.
// The buffer has 100 slots of 64 bytes and one byte for the closing NUL; the largest count passed
// in these tests is 40. A negative code fails the test and gives an empty list, because the buffer
// is then not worth parsing.
std::vector<std::string> Ranked(int16_t session, int16_t frequencies,
                                const char* word, uint32_t flags = 0,
                                int count = 10, int16_t depth = 0) {
  char buffer[64 * 100 + 1];
  const int16_t n = VELTX_RankSuggest(session, frequencies, word, depth, buffer,
                                      sizeof buffer, count, flags);
  EXPECT_GE(n, 0) << word;
  if (n < 0) return {};
  std::vector<std::string> out = Parse(buffer);
  EXPECT_EQ(static_cast<size_t>(n), out.size()) << word;
  return out;
}

// The reference list, straight from VELT_Suggest. Unlike the ranking call it returns 0 on success,
// not a count, and it needs room for one score per requested suggestion even though the scores are
// dropped. The vector starts zeroed, so a call that fails without writing parses as an empty list.
std::vector<std::string> Engine(int16_t session, const char* word, int count,
                                int16_t depth) {
  std::vector<char> buffer(64 * static_cast<size_t>(count) + 1);
  std::vector<int16_t> scores(count);
  EXPECT_EQ(0, VELT_Suggest(session, word, depth, buffer.data(),
                            static_cast<int32_t>(buffer.size()), scores.data(),
                            static_cast<int16_t>(count)));
  return Parse(buffer.data());
}

// The wamerican list (its ASCII words) compressed into a .clx, and its .frq
// from the SCOWL lists, made once for the suite.
class RankedDictionary : public ::testing::Test {
 protected:
  // The order matters: the word list is written, compressed into the lexicon, and only then
  // matched with levels for the frequency file. An early return for missing sources leaves frq_
  // null, which SetUp reads as the sign to skip.
  static void SetUpTestSuite() {
    if (!fs::exists(kWordList) || !fs::exists(kScowlDir)) return;
    dir_ = new std::string(
        (fs::temp_directory_path() /
         ("velt_rank_test_" +
          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
          "_" + std::to_string(reinterpret_cast<uintptr_t>(&dir_))))
            .string());
    fs::create_directories(*dir_);
    std::ifstream in(kWordList);
    std::vector<std::string> words;
    std::string line;
    // Keeps 1 to 63 plain ASCII characters. The cast is needed where char is signed: a byte such
    // as 0xE9 would otherwise be negative and pass as below 0x80. A carriage return is refused
    // because the list is written with its own line ends.
    auto ascii = [](const std::string& s) {
      for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return false;
      }
      return !s.empty() && s.size() < 64;
    };
    while (std::getline(in, line)) {
      if (ascii(line)) words.push_back(line);
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const std::string list = *dir_ + "/words.txt";
    {
      // The enclosing block closes the stream, so the whole list is on disk before
      // VELT_CompressLexFile opens it by path.
      std::ofstream out(list, std::ios::binary);
      for (const auto& w : words) out << w << "\r\n";
    }
    clx_ = new std::string(*dir_ + "/veltam2.clx");
    const int16_t s = VELT_OpenSession();
    uint32_t lines = 0;
    int16_t rc =
        VELT_CompressLexInit(s, clx_->c_str(), nullptr, 0x616D, &lines);
    // The file step runs only after a successful start, but the end call and the session close
    // happen either way. The results are asserted afterwards, so a failure does not leave the
    // session open.
    if (rc == 0) rc = VELT_CompressLexFile(s, list.c_str(), &lines);
    const int16_t end = VELT_CompressLexEnd(s);
    VELT_CloseSession(s);
    ASSERT_EQ(0, rc);
    ASSERT_EQ(0, end);
    std::unordered_map<std::string, int> levels;
    // Uses the same filter as the word list, so that both sides spell a word alike; a refused line
    // becomes "" and is skipped. Reading no list at all fails the suite.
    ASSERT_GT(
        ReadScowlLevels(
            kScowlDir, "american",
            [&](const std::string& l) { return ascii(l) ? l : ""; }, &levels),
        0u);
    std::vector<std::pair<std::string, uint8_t>> entries;
    for (const auto& w : words) {
      // Words that no list holds get kUnlistedLevel. The narrowing cast loses nothing, since
      // ScowlListLevel yields at most two digits.
      const auto it = levels.find(w);
      entries.emplace_back(w, it == levels.end()
                                  ? kUnlistedLevel
                                  : static_cast<uint8_t>(it->second));
    }
    char frq[1024];
    // The path comes from the lexicon's, giving veltam2.frq beside veltam2.clx, so removing the
    // directory later takes it along.
    ASSERT_EQ(0, VELTX_RankFrequencyPath(clx_->c_str(), frq, sizeof frq));
    frq_ = new std::string(frq);
    std::string message;
    ASSERT_EQ(0, WriteFrequencyFile(*frq_, entries, &message)) << message;
  }
  // Also runs after a skipped setup, when the pointers are still null; deleting null does nothing.
  // The error_code overload keeps a failed removal from throwing.
  static void TearDownTestSuite() {
    if (dir_ != nullptr) {
      std::error_code ignored;
      fs::remove_all(*dir_, ignored);
    }
    delete dir_;
    delete clx_;
    delete frq_;
    dir_ = clx_ = frq_ = nullptr;
  }
  void SetUp() override {
    if (frq_ == nullptr) {
      GTEST_SKIP() << "needs " << kWordList << " and " << kScowlDir;
    }
    session_ = VELT_OpenSession();
    ASSERT_GE(session_, 0);
    ASSERT_GE(VELT_OpenLex(session_, clx_->c_str(), 0), 0);
    frequencies_ = VELTX_RankOpenFrequencies(frq_->c_str());
    ASSERT_GT(frequencies_, 0);
  }
  // Runs after a skip or a failed assertion in SetUp too, so it releases only what the initial
  // values show was really opened.
  void TearDown() override {
    if (frequencies_ > 0) {
      EXPECT_EQ(0, VELTX_RankCloseFrequencies(frequencies_));
    }
    if (session_ >= 0) VELT_CloseSession(session_);
  }

  // Owned by the suite and shared by its tests, which only read them. A null frq_ means that there
  // is no dictionary to test with.
  static std::string* dir_;
  static std::string* clx_;
  static std::string* frq_;
  // The initial values mean "not open". A session may be 0, hence -1 here, while table ids are
  // above 0 and 0 passed to the ranking call means no frequencies.
  int16_t session_ = -1;
  int16_t frequencies_ = 0;
};

std::string* RankedDictionary::dir_ = nullptr;
std::string* RankedDictionary::clx_ = nullptr;
std::string* RankedDictionary::frq_ = nullptr;

// Each typo is tried with the table and with 0, so the right word has to win on spelling and sound
// alone as well as with the help of word frequency.
TEST_F(RankedDictionary, FamousTyposComeFirst) {
  const struct {
    const char* typo;
    const char* first;
  } kCases[] = {
      {"teh", "the"},
      {"hte", "the"},
      {"adn", "and"},
      {"fwe", "few"},
      {"recieve", "receive"},
      {"wierd", "weird"},
      {"definately", "definitely"},
      {"seperate", "separate"},
      {"Teh", "The"},
      {"TEH", "THE"},
      {"teh's", "the's"},
  };
  for (const auto& c : kCases) {
    for (int16_t frequencies : {frequencies_, int16_t{0}}) {
      const auto list = Ranked(session_, frequencies, c.typo);
      ASSERT_FALSE(list.empty()) << c.typo;
      EXPECT_EQ(c.first, list[0])
          << c.typo << (frequencies ? " with" : " without") << " frequencies";
    }
  }
}

// Only equality is asked for, so a word with few or no neighbours, such as "xyzzyq", is a fair
// case even if its list is empty.
TEST_F(RankedDictionary, OrderIsTheSameOnEveryCall) {
  for (const char* word : {"teh", "acommodate", "Recieve", "thier", "xyzzyq"}) {
    const auto first = Ranked(session_, frequencies_, word);
    EXPECT_EQ(first, Ranked(session_, frequencies_, word)) << word;
    // A fresh session and table give the same list.
    const int16_t other = VELT_OpenSession();
    // The fixture's session and table are still open, so these have other ids; an order that hung
    // on an id or on earlier calls would show up here.
    ASSERT_GE(VELT_OpenLex(other, clx_->c_str(), 0), 0);
    const int16_t table = VELTX_RankOpenFrequencies(frq_->c_str());
    ASSERT_GT(table, 0);
    EXPECT_EQ(first, Ranked(other, table, word)) << word;
    EXPECT_EQ(0, VELTX_RankCloseFrequencies(table));
    VELT_CloseSession(other);
  }
}

TEST_F(RankedDictionary, SuggestionsHaveTheEngineCaseShape) {
  const struct {
    const char* word;
    bool all_capital;  // else: the first letter capital
  } kCases[] = {
      {"Recieve", false}, {"TEH", true}, {"Adn", false}, {"WIERD", true}};
  for (const auto& c : kCases) {
    const auto list = Ranked(session_, frequencies_, c.word);
    ASSERT_FALSE(list.empty()) << c.word;
    for (const auto& s : list) {
      if (c.all_capital) {
        // Looks for lower-case letters instead of demanding capitals, so apostrophes and the space
        // of a split pass.
        for (char ch : s) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << s;
      } else {
        EXPECT_TRUE(s[0] >= 'A' && s[0] <= 'Z') << c.word << " -> " << s;
      }
    }
  }
  // A lower-case word keeps the dictionary's capitals (the engine does too).
  const auto paris = Ranked(session_, frequencies_, "pariss");
  // "Paris" need only be somewhere in the list; its place is not part of the check.
  EXPECT_NE(paris.end(), std::find(paris.begin(), paris.end(), "Paris"));
}

TEST_F(RankedDictionary, OnlyAcceptedWordsAreOffered) {
  // An exclusion in a lexicon before the dictionary makes "the" misspelled;
  // it is never offered, even where it would rank first.
  const int16_t session = VELT_OpenSession();
  // A new session is needed because SetUp has already opened the dictionary in session_, and the
  // exclusion has to sit in a lexicon opened before it.
  const int16_t user = VELT_CreateLex(session, nullptr, 0);
  ASSERT_GE(user, 0);
  ASSERT_EQ(0, VELT_AddToLex(session, user, "the", 'e', nullptr));
  ASSERT_GE(VELT_OpenLex(session, clx_->c_str(), 0), 0);
  char other[64];
  // Proves that the exclusion works before the loop relies on it; otherwise a missing "the" would
  // say nothing about the ranking.
  ASSERT_NE(0, VELT_CheckWord(session, "the", other, sizeof other));
  for (const char* word : {"teh", "hte", "thw", "acommodate", "wierd"}) {
    for (int16_t frequencies : {frequencies_, int16_t{0}}) {
      const auto list = Ranked(session, frequencies, word);
      EXPECT_FALSE(list.empty()) << word;
      for (const auto& s : list) {
        EXPECT_NE("the", s) << word;
        // A split is two words in one string, so it is not looked up as a single word. The
        // comparison above likewise catches "the" only as a whole suggestion.
        if (s.find(' ') != std::string::npos) continue;  // a split
        EXPECT_EQ(0, VELT_CheckWord(session, s.c_str(), other, sizeof other))
            << word << " -> " << s;
      }
    }
  }
  VELT_CloseSession(session);
}

// Without the entry "teh" ranks "the" first, so "ten" in front shows that the user's pair outranks
// the costs. "ten" is also an ordinary word close to "teh" and could be gathered a second time;
// the count of 1 checks that it is listed once.
TEST_F(RankedDictionary, ChangeEntryForTheWordStaysFirst) {
  const int16_t user = VELT_CreateLex(session_, nullptr, 0);
  ASSERT_GE(user, 0);
  ASSERT_EQ(0, VELT_AddToLex(session_, user, "teh", 'a', "ten"));
  const auto list = Ranked(session_, frequencies_, "teh");
  ASSERT_FALSE(list.empty());
  EXPECT_EQ("ten", list[0]);
  EXPECT_EQ(1, std::count(list.begin(), list.end(), "ten"));
}

// The table is still passed in but must not affect this order. Depth 0 selects kExactDepth in the
// ranking call, so the engine is asked for 50 to match; 20 and 60 go to both unchanged.
TEST_F(RankedDictionary, ExactOrderIsTheEngineList) {
  for (const char* word : {"teh", "adn", "Recieve", "acommodate", "thecat"}) {
    for (int16_t depth : {int16_t{0}, int16_t{20}, int16_t{60}}) {
      for (int count : {1, 5, 10}) {
        EXPECT_EQ(Engine(session_, word, count, depth == 0 ? 50 : depth),
                  Ranked(session_, frequencies_, word, VELTX_RANK_EXACT_ORDER,
                         count, depth))
            << word << " depth " << depth << " count " << count;
      }
    }
  }
}

// A count of 0 must succeed with an empty list, as Ranked rejects negative codes. For the larger
// counts the best word stays the same, so a shorter list must not change the winner.
TEST_F(RankedDictionary, CountBoundsTheList) {
  for (int count : {0, 1, 3, 10, 40}) {
    const auto list = Ranked(session_, frequencies_, "teh", 0, count);
    EXPECT_LE(list.size(), static_cast<size_t>(count));
    if (count > 0) {
      ASSERT_FALSE(list.empty());
      EXPECT_EQ("the", list[0]);
    }
  }
  // "teh" has enough candidates to fill the list, so a count of 10 is met exactly.
  EXPECT_EQ(10u, Ranked(session_, frequencies_, "teh", 0, 10).size());
}

TEST_F(RankedDictionary, ErrorsAreReported) {
  char buffer[640];
  // A list that does not fit keeps what fitted, without the closing string.
  char small[8];
  // Filling with 'x' means that the comparison below can pass only if the call itself wrote the
  // NUL after "the". That string takes 4 of the 8 bytes; what follows depends on the ranking and
  // is not checked.
  std::fill(std::begin(small), std::end(small), 'x');
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELTX_RankSuggest(session_, frequencies_, "teh", 0, small,
                              sizeof small, 10, 0));
  EXPECT_STREQ("the", small);
  // A null buffer counts as too small whatever size is claimed for it.
  EXPECT_EQ(
      VELT_ERR_BUFFER_TOO_SMALL,
      VELTX_RankSuggest(session_, frequencies_, "teh", 0, nullptr, 100, 10, 0));
  EXPECT_EQ(VELT_ERR_BAD_SESSION,
            VELTX_RankSuggest(999, frequencies_, "teh", 0, buffer,
                              sizeof buffer, 10, 0));
  // 0 is left out on purpose: for the ranking call it is the valid way to ask for no frequencies.
  for (int16_t bad : {int16_t{-1}, int16_t{999}}) {
    EXPECT_EQ(VELT_ERR_BAD_LEX,
              VELTX_RankSuggest(session_, bad, "teh", 0, buffer, sizeof buffer,
                                10, 0));
    EXPECT_EQ(VELT_ERR_BAD_LEX, VELTX_RankCloseFrequencies(bad));
  }
}

TEST(RankFrequencies, OpenErrorsSayWhy) {
  char message[256];
  EXPECT_EQ(VELT_ERR_FILE_NOT_FOUND,
            VELTX_RankOpenFrequencies("/nonexistent/veltam2.frq"));
  // The open call returns only a code; the text is fetched separately and has to name the path
  // that failed.
  VELTX_RankOpenError(message, sizeof message);
  EXPECT_NE(nullptr, strstr(message, "/nonexistent/veltam2.frq"));
  const std::string bad =
      (fs::temp_directory_path() / "velt_rank_bad_header.frq").string();
  {
    std::ofstream out(bad, std::ios::binary);
    out << "not a frequency file";
  }
  EXPECT_EQ(VELT_ERR_BAD_FORMAT, VELTX_RankOpenFrequencies(bad.c_str()));
  VELTX_RankOpenError(message, sizeof message);
  EXPECT_NE(nullptr, strstr(message, "header")) << message;
  fs::remove(bad);
  // A closed id is handed out again.
  const std::string good =
      (fs::temp_directory_path() / "velt_rank_good.frq").string();
  std::string why;
  ASSERT_EQ(0, WriteFrequencyFile(good, {{"the", 10}}, &why)) << why;
  const int16_t a = VELTX_RankOpenFrequencies(good.c_str());
  ASSERT_GT(a, 0);
  // A successful open clears the text that the bad header left behind.
  VELTX_RankOpenError(message, sizeof message);
  EXPECT_STREQ("", message);
  EXPECT_EQ(0, VELTX_RankCloseFrequencies(a));
  // Closing twice is reported as an error, so a stale id is noticed as long as it has not been
  // handed out again.
  EXPECT_EQ(VELT_ERR_BAD_LEX, VELTX_RankCloseFrequencies(a));
  EXPECT_EQ(a, VELTX_RankOpenFrequencies(good.c_str()));
  EXPECT_EQ(0, VELTX_RankCloseFrequencies(a));
  fs::remove(good);
}

// Only a dot in the last path component starts an extension: "dir.d/noext" gets ".frq" appended,
// not cut at "dir". Both slash styles appear, and an upper-case ".CLX" is replaced by lower-case
// ".frq".
TEST(RankFrequencies, SideFilePathReplacesTheExtension) {
  const struct {
    const char* lexicon;
    const char* expected;
  } kCases[] = {
      {"veltam2.clx", "veltam2.frq"},
      {"/usr/share/velt/veltam2.clx", "/usr/share/velt/veltam2.frq"},
      {"C:\\VELT\\veltbr2.CLX", "C:\\VELT\\veltbr2.frq"},
      {"dir.d/noext", "dir.d/noext.frq"},
      {"noext", "noext.frq"},
  };
  for (const auto& c : kCases) {
    char path[256];
    EXPECT_EQ(0, VELTX_RankFrequencyPath(c.lexicon, path, sizeof path));
    EXPECT_STREQ(c.expected, path);
  }
  // The name has 11 characters and its NUL makes 12, so this is one byte short. The result must
  // then be an empty string, not a cut-off path; the 12-byte buffer below fits exactly.
  char tiny[11];  // "veltam2.frq" needs 12 bytes
  EXPECT_EQ(VELT_ERR_BUFFER_TOO_SMALL,
            VELTX_RankFrequencyPath("veltam2.clx", tiny, sizeof tiny));
  EXPECT_STREQ("", tiny);
  char fits[12];
  EXPECT_EQ(0, VELTX_RankFrequencyPath("veltam2.clx", fits, sizeof fits));
}

}  // namespace
}  // namespace velt
