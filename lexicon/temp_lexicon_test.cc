// Temporary lexicons: entry order, exact and case-insensitive look-up (the
// folded index against a plain scan), deletion, the word list and the
// candidate search.
#include "lexicon/temp_lexicon.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

// Exercises the temporary lexicon through its TempLex_ calls, with a fresh lexicon for each test.
// Small tables pin down the order of entries, the exact bytes of the word list, the cutting of
// other words and the return codes. The candidate search runs with a scorer that gives one fixed
// number, so that differences in the result come from the entry's action. The last two tests
// stress the case-insensitive look-up, one by comparing it with a linear scan during random
// changes, one with many scattered words.
struct Add {
  const char* word;
  char action;
  const char* other;
};

class TempLexTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use lex_ without
  // checking it. The language number is read back after a clear in a later test.
  void SetUp() override { ASSERT_EQ(TempLex_Create(0x616D, &lex_), 0); }
  void TearDown() override { TempLex_Destroy(lex_); }

  void AddAll(const std::vector<Add>& adds) {
    // A failed add ends only this helper; the calling test goes on with the entries added so far.
    for (const Add& a : adds) {
      ASSERT_EQ(TempLex_Add(lex_, a.word, a.action, a.other), 0) << a.word;
    }
  }

  // The list as TempLex_GetWords writes it, with its exact byte length.
  std::string List() {
    const int32_t size = TempLex_GetListSize(lex_);
    // Filled with a byte other than NUL, so that a terminator the call fails to write shows up in
    // the comparison.
    std::string buffer(static_cast<size_t>(size), '\x7f');
    EXPECT_EQ(TempLex_GetWords(lex_, buffer.data(), size), TempLex_Count(lex_));
    return buffer;
  }

  TempLex* lex_ = nullptr;
};

using namespace std::string_literals;

struct OrderCase {
  std::vector<Add> adds;
  // Needs the s suffix on its literals: the list contains NULs, and a plain C string would end at
  // the first one.
  std::string list;
};

// Bytes compare as unsigned values and without folding: "B" (0x42) comes before "a" (0x61), and a
// word starting with 0xE9 comes after both. Of the two "teh" entries, the one added last is listed
// first.
TEST_F(TempLexTest, EntriesStayInByteOrderWithNewestDuplicateFirst) {
  const OrderCase kCases[] = {
      {{{"b", 'i', nullptr}, {"a", 'i', nullptr}, {"c", 'i', nullptr}},
       "a\ti\0b\ti\0c\ti\0\0"s},
      {{{"b", 'i', nullptr},
        {"a", 'i', nullptr},
        {"c", 'i', nullptr},
        {"B", 'i', nullptr}},
       "B\ti\0a\ti\0b\ti\0c\ti\0\0"s},
      {{{"apple", 'i', ""}, {"Zebra", 'i', ""}, {"\xE9t\xE9", 'i', ""}},
       "Zebra\ti\0apple\ti\0\xE9t\xE9\ti\0\0"s},
      {{{"teh", 'a', "the"}, {"teh", 'c', "ten"}}, "teh\tcten\0teh\tathe\0\0"s},
      {{}, "\0"s},
  };
  for (const OrderCase& c : kCases) {
    // The cases share one lexicon, so each must start from an empty one.
    TempLex_Clear(lex_);
    AddAll(c.adds);
    EXPECT_EQ(List(), c.list);
  }
}

TEST_F(TempLexTest, DeleteRemovesOneOfTwoEqualEntries) {
  AddAll({{"word", 'i', "old"}, {"word", 'e', "new"}});
  char other[8];
  EXPECT_EQ(TempLex_Find(lex_, "word", true, other, sizeof other), 'e');
  EXPECT_STREQ(other, "new");
  // Takes the newest entry, the same one the look-up above returned, which uncovers "old".
  EXPECT_EQ(TempLex_Delete(lex_, "word"), 0);
  EXPECT_EQ(TempLex_Count(lex_), 1);
  EXPECT_EQ(TempLex_Find(lex_, "word", false, other, sizeof other), 'i');
  EXPECT_STREQ(other, "old");
  EXPECT_EQ(TempLex_Delete(lex_, "word"), 0);
  EXPECT_EQ(TempLex_Delete(lex_, "word"), VELT_ERR_WORD_NOT_FOUND);
}

TEST_F(TempLexTest, CaseOnlyMatchIsFoundOnlyWithoutCaseSensitivity) {
  // The literal is split after \xC9 because a hex escape takes in every hex digit that follows,
  // and the c of "cole" is one.
  AddAll({{"Apple", 'i', nullptr},
          {"\xC9"
           "cole",
           'c', "school"}});
  const struct {
    const char* word;
    bool case_sensitive;
    // Either the action character of the entry found or a negative error code.
    int16_t expected;
  } kCases[] = {
      {"apple", true, VELT_ERR_WORD_NOT_FOUND},
      {"apple", false, 'i'},
      {"APPLE", false, 'i'},
      {"Apple", true, 'i'},
      {"\xE9"
       "cole",
       false, 'c'},
      {"\xE9"
       "cole",
       true, VELT_ERR_WORD_NOT_FOUND},
      {"apples", false, VELT_ERR_WORD_NOT_FOUND},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TempLex_Find(lex_, c.word, c.case_sensitive, nullptr, 0),
              c.expected)
        << c.word << " " << c.case_sensitive;
  }
  // Deletion matches case exactly, unlike the look-up with the flag off, so "apple" must not
  // remove "Apple".
  EXPECT_EQ(TempLex_Delete(lex_, "apple"), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(TempLex_Count(lex_), 2);
}

TEST_F(TempLexTest, OtherWordIsCutToTheBuffer) {
  AddAll({{"seventh", 'a', "seventh"}, {"bare", 'i', nullptr}});
  // The size includes the terminator: 4 leaves room for "sev" and a NUL, 1 for the NUL alone, and
  // 0 means that nothing may be written. The entry is still found in each case.
  const struct {
    const char* word;
    int32_t size;
    const char* expected;
  } kCases[] = {
      {"seventh", 4, "sev"},
      {"seventh", 1, ""},
      {"seventh", 0, "untouched"},
      {"seventh", 64, "seventh"},
      {"bare", 64, ""},
  };
  for (const auto& c : kCases) {
    char buffer[64] = "untouched";
    EXPECT_GT(TempLex_Find(lex_, c.word, true, buffer, c.size), 0);
    EXPECT_STREQ(buffer, c.expected) << c.word << " size " << c.size;
  }
}

TEST_F(TempLexTest, WordListNeedsExactlyTheReportedSize) {
  AddAll({{"b", 'c', "bee"}, {"a", 'i', nullptr}});
  const int32_t size = TempLex_GetListSize(lex_);
  // One closing NUL, then for each entry its word, its other word and 3 bytes for TAB, action and
  // NUL: 1 + 4 + 7 = 12.
  ASSERT_EQ(size, 1 + (1 + 0 + 3) + (1 + 3 + 3));
  std::string buffer(static_cast<size_t>(size), '\x7f');
  EXPECT_EQ(TempLex_GetWords(lex_, buffer.data(), size - 1),
            VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(TempLex_GetWords(lex_, buffer.data(), size), 2);
  EXPECT_EQ(buffer, "a\ti\0b\tcbee\0\0"s);
}

TEST_F(TempLexTest, EmptyListIsOneNulAndNeedsRoomForIt) {
  char buffer[4] = "xyz";
  EXPECT_EQ(TempLex_GetListSize(lex_), 1);
  EXPECT_EQ(TempLex_GetWords(lex_, buffer, 0), VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(TempLex_GetWords(lex_, nullptr, 4), VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(TempLex_GetWords(lex_, buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  // With size 1 only the first byte may change.
  EXPECT_EQ(buffer[1], 'y');
}

TEST_F(TempLexTest, ClearEmptiesButKeepsCapacityAndLanguage) {
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(TempLex_Add(lex_, std::to_string(i).c_str(), 'i', nullptr), 0);
  }
  // Looked up before the clear as well, so that an index still holding the old entries would give
  // itself away afterwards.
  EXPECT_EQ(TempLex_Find(lex_, "7", false, nullptr, 0), 'i');
  const int32_t capacity = lex_->entries.capacity;
  EXPECT_EQ(TempLex_Clear(lex_), 0);
  EXPECT_EQ(TempLex_Count(lex_), 0);
  EXPECT_EQ(lex_->entries.capacity, capacity);
  EXPECT_EQ(TempLex_Find(lex_, "7", false, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
  AddAll({{"7", 'e', nullptr}});
  EXPECT_EQ(TempLex_Find(lex_, "7", false, nullptr, 0), 'e');
  EXPECT_EQ(TempLex_GetLanguage(lex_), 0x616D);
}

// ---- Candidate search ------------------------------------------------------

int16_t g_fixed_score = 40;
// A plain function cannot carry a score of its own, so each case passes it through g_fixed_score.
int16_t FixedScore(const char*, const char*) { return g_fixed_score; }

struct Suggested {
  std::string word;
  int score;
  bool operator==(const Suggested&) const = default;
};

std::vector<Suggested> Held(const SuggestionList& list) {
  std::vector<Suggested> held;
  for (int32_t i = 0; i < list.count; ++i) {
    held.push_back({list.entries[i].word, list.entries[i].score});
  }
  return held;
}

// Action 'a' puts "the" at 99 for "teh", but not for "Teh", which differs in case. Action 'e'
// removes "thier" from the list. Action 'i' offers "their" with the scorer's value, and a score of
// 0 keeps it out. The unknown action 'q' leaves "x" as it was, even when the scorer gives 0. Equal
// scores stay in the order they were added.
TEST_F(TempLexTest, SuggestActsOnEachEntryByAction) {
  AddAll({{"teh", 'a', "the"},
          {"thier", 'e', nullptr},
          {"their", 'i', nullptr},
          {"x", 'q', nullptr}});
  const struct {
    const char* word;
    int16_t score;  // what the scorer gives every candidate
    std::vector<Suggested> expected;
  } kCases[] = {
      {"teh", 40, {{"the", 99}, {"x", 40}, {"their", 40}}},
      {"Teh", 40, {{"the", 40}, {"x", 40}, {"their", 40}}},
      {"teh", 0, {{"the", 99}, {"x", 40}}},
  };
  for (const auto& c : kCases) {
    SuggestionList list;
    ASSERT_EQ(SuggestionList_Init(&list, 8), 0);
    // Earlier searches put these in; the lexicon must override them.
    SuggestionList_Add(&list, "the", 40);
    SuggestionList_Add(&list, "thier", 40);
    SuggestionList_Add(&list, "x", 40);
    g_fixed_score = c.score;
    EXPECT_EQ(TempLex_Suggest(lex_, c.word, 3, FixedScore, &list), 0);
    EXPECT_EQ(Held(list), c.expected) << c.word;
    SuggestionList_Free(&list);
  }
}

// ---- Folded index against a plain scan -------------------------------------

// What a scan from the start finds: the first entry that folds equal.
int16_t ScanFind(const TempLex* lex, const char* word, std::string* other) {
  for (int32_t i = 0; i < TempLex_Count(lex); ++i) {
    const LexEntry* e = TempLex_Entry(lex, i);
    if (Str_CompareNoCase(e->word, word) == 0) {
      *other = e->otherWord;
      return e->action;
    }
  }
  return VELT_ERR_WORD_NOT_FOUND;
}

// Short words over a few letters in both cases (Latin-1 too), so that case
// variants and exact duplicates are common.
std::string RandomWord(std::mt19937* rng) {
  static const char kLetters[] = "aAbB\xE9\xC9_";
  std::uniform_int_distribution<int> length(1, 3);
  // The upper bound is inclusive: 7 letters and the NUL make a size of 8, so the last index is 6.
  std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
  std::string word;
  for (int n = length(*rng); n > 0; --n) word += kLetters[letter(*rng)];
  return word;
}

TEST_F(TempLexTest, FoldedFindReturnsTheEntryAPlainScanFinds) {
  // The fixed seed repeats the same steps on each run, so a reported step number can be
  // reproduced.
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> pick(0, 99);
  const char kActions[] = "aAcCie";
  int mismatches = 0;
  int found = 0;
  for (int step = 0; step < 6000; ++step) {
    const std::string word = RandomWord(&rng);
    const int what = pick(rng);
    // Half-way the lexicon is emptied, so the index must also be right when it grows again after a
    // clear.
    if (step == 3000) TempLex_Clear(lex_);
    if (what < 45) {
      // The step number makes each other word unique, which tells apart duplicates that share word
      // and action.
      const std::string other = "#" + std::to_string(step);
      ASSERT_EQ(
          TempLex_Add(lex_, word.c_str(), kActions[step % 6], other.c_str()),
          0);
    } else if (what < 60) {
      // The result is ignored because the random word is often absent.
      TempLex_Delete(lex_, word.c_str());
    } else {
      std::string expected_other;
      const int16_t expected = ScanFind(lex_, word.c_str(), &expected_other);
      char other[16] = "";
      const int16_t got =
          TempLex_Find(lex_, word.c_str(), false, other, sizeof other);
      // The other word counts only on a match; error codes are negative.
      if (got != expected || (got > 0 && expected_other != other)) {
        ++mismatches;
        ADD_FAILURE() << "step " << step << " word " << word << ": got " << got
                      << " " << other << ", scan " << expected << " "
                      << expected_other;
      }
      if (got > 0) ++found;
    }
    if (mismatches > 5) break;
  }
  EXPECT_GT(found, 1000);  // the run exercised real matches
}

TEST_F(TempLexTest, FoldedIndexFollowsManyScatteredAdds) {
  // Enough adds to merge the recent run into the main run several times, in
  // an order that scatters the words over the index.
  for (int i = 0; i < 2000; ++i) {
    // 7919 and 2000 have no common factor, so each number from 0 to 1999 comes up exactly once, in
    // scattered order: 0, 1919, 1838 and so on. Every third word gets a capital W, such as "W1757"
    // for i = 3, and the lower-case look-ups below reach it only by folding.
    std::string word =
        (i % 3 == 0 ? "W" : "w") + std::to_string(i * 7919 % 2000);
    ASSERT_EQ(TempLex_Add(lex_, word.c_str(), 'i', nullptr), 0);
  }
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(TempLex_Find(lex_, ("w" + std::to_string(i)).c_str(), false,
                           nullptr, 0),
              'i')
        << i;
  }
  // One past the largest number added, so a look-up that settles for a near neighbour or a prefix
  // fails here.
  EXPECT_EQ(TempLex_Find(lex_, "w2000", false, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
}

}  // namespace
}  // namespace velt
