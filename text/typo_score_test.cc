// Typographical scorer: the credits per position, the worked examples of
// common slips, and the shape of the letter-similarity table.
#include "text/typo_score.h"

#include <gtest/gtest.h>

#include <string>

namespace velt {
namespace {

struct ScoreCase {
  const char* word;
  const char* candidate;
  int16_t expected;
};

const ScoreCase kScoreCases[] = {
    {"hello", "hello", 100},
    {"teh", "the", 73},         // (100 + 120) / 3
    {"thecat", "the cat", 92},  // (300 + 50 + 300) / 7
    {"wrold", "world", 84},     // (100 + 120 + 200) / 5
    {"acommodate", "accommodate", 95},
    {"ab", "ba", 60},       // a transposition alone
    {"caat", "cat", 87},    // extra byte in the word
    {"cat", "cats", 87},    // left over in the candidate
    {"abcdefgh", "a", 56},  // seven left-over bytes
    {"a", "A", 95},         // case slip
    {"cat", "Cat", 98},
    {"e", "\xE9", 90},     // accent slip
    {"\xC9", "\xE9", 95},  // same accented letter, other case
    {"E", "\xE9", 90},     // case and accent: the accent credit
    {"\xDF", "s", 90},     // sharp s against s: base S, both differ
    {"1", "2", 90},        // two bytes without a base letter
    {"m", "n", 60},        // KeyTable substitution
    {"t", "c", 20},        // T-C is 20 ...
    {"c", "t", 0},         // ... but C-T is 0: nothing alike
    {"a", "1", 0},         // a letter against a digit earns nothing
    {"bq", "xz", 0},
    {"", "abc", 0},  // empty word
    {"abc", "", 0},
};

TEST(TypoScoreTest, CreditsPerPositionAverageToTheScore) {
  for (const ScoreCase& c : kScoreCases) {
    EXPECT_EQ(TypoScore(c.word, c.candidate), c.expected)
        << "'" << c.word << "' against '" << c.candidate << "'";
  }
}

TEST(TypoScoreTest, CaseAndAccentPairNeverOutscoresAnExactMatch) {
  // Every pair of bytes with the same base letter scores at most 100 and
  // below an identical byte.
  for (int x = 1; x < 256; ++x) {
    for (int y = 1; y < 256; ++y) {
      if (x == y) continue;
      const char word[] = {static_cast<char>(x), 'a', 0};
      const char cand[] = {static_cast<char>(y), 'a', 0};
      ASSERT_LT(TypoScore(word, cand), 100) << x << " " << y;
    }
  }
}

TEST(TypoScoreTest, WordsLongerThanAnEngineBufferAreScoredWhole) {
  const std::string word(79, 'a');
  EXPECT_EQ(TypoScore(word.c_str(), word.c_str()), 100);
  const std::string shorter(40, 'a');
  // 40 matches and 39 left over: (4000 + 1950) / 79.
  EXPECT_EQ(TypoScore(word.c_str(), shorter.c_str()), 75);
}

TEST(KeyTableTest, DiagonalIsFullAndAsymmetryIsWhereExpected) {
  struct Pair {
    char row, col;
    int forward, backward;
  };
  const Pair kAsymmetric[] = {{'C', 'T', 0, 20},
                              {'D', 'T', 20, 5},
                              {'E', 'T', 5, 10},
                              {'G', 'T', 10, 0},
                              {'L', 'O', 5, 0}};
  int asymmetric = 0;
  for (int r = 0; r < 26; ++r) {
    EXPECT_EQ(KeyTable[r][r], 100);
    for (int c = r + 1; c < 26; ++c) {
      if (KeyTable[r][c] != KeyTable[c][r]) ++asymmetric;
    }
  }
  EXPECT_EQ(asymmetric, 5);
  for (const Pair& p : kAsymmetric) {
    EXPECT_EQ(KeyTable[p.row - 'A'][p.col - 'A'], p.forward) << p.row << p.col;
    EXPECT_EQ(KeyTable[p.col - 'A'][p.row - 'A'], p.backward) << p.col << p.row;
  }
}

TEST(KeyTableTest, SpotValuesOfNeighbourhoodAndSound) {
  struct Entry {
    char row, col;
    int credit;
  };
  const Entry kEntries[] = {
      {'Q', 'A', 40}, {'A', 'Q', 40}, {'R', 'T', 20}, {'T', 'Y', 20},
      {'M', 'N', 60}, {'N', 'M', 60}, {'S', 'Z', 25}, {'Z', 'S', 25},
      {'A', 'E', 40}, {'I', 'O', 40}, {'F', 'V', 30}, {'K', 'L', 30},
      {'O', 'P', 30}, {'B', 'N', 20}, {'Y', 'V', 10}, {'X', 'Z', 20},
      {'A', 'B', 0},  {'Z', 'Y', 0},  {'W', 'M', 10}, {'J', 'I', 25},
  };
  for (const Entry& e : kEntries) {
    EXPECT_EQ(KeyTable[e.row - 'A'][e.col - 'A'], e.credit) << e.row << e.col;
  }
}

}  // namespace
}  // namespace velt
