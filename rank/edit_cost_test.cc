// The weighted edit cost orders slips the way people make them.
#include "rank/edit_cost.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

// Runs on the default weights, so retuning them can break an ordering here. Some margins are
// narrow: "teh" to "the" costs 0.55 against 0.6 for "tech", and "thw" to "the" costs 1.15 against
// 1.2 for "thy".
TEST(EditCost, CommonSlipsCostLessThanOtherEdits) {
  const EditWeights w;
  // {word, cheaper candidate, dearer candidate}
  const struct {
    const char* word;
    const char* cheaper;
    const char* dearer;
  } kCases[] = {
      {"teh", "the", "tech"},             // exchanged pair < letter more
      {"recieve", "receive", "relieve"},  // exchanged pair < other letter
      {"acommodate", "accommodate", "acommodated"},  // doubled < plain insert
      {"tommorrow", "tomorrow", "tommorrows"},
      {"occurence", "occurrence", "occurrences"},
      {"thw", "the", "thy"},  // w next to e on the keyboard, y far
  };
  for (const auto& c : kCases) {
    EXPECT_LT(EditCost(c.word, c.cheaper, w), EditCost(c.word, c.dearer, w))
        << c.word << ": " << c.cheaper << " vs " << c.dearer;
  }
}

TEST(EditCost, SingleStepsCostTheirWeight) {
  // The weights are spelled out so that the expected costs hold whatever the defaults are;
  // key_neighbour and vowel differ from them.
  EditWeights w;
  w.insert = 0.6;
  w.remove = 0.9;
  w.double_insert = 0.25;
  w.double_remove = 0.45;
  w.substitute = 1.2;
  w.key_neighbour = 1.1;
  w.vowel = 1.0;
  w.accent = 0.2;
  w.transpose = 0.55;
  const struct {
    const char* word;
    const char* candidate;
    double cost;
  } kCases[] = {
      {"word", "word", 0},
      {"", "", 0},
      {"teh", "the", 0.55},
      {"wrd", "word", 0.6},
      {"worrd", "word", 0.45},
      {"wordx", "word", 0.9},
      {"adress", "address", 0.25},
      {"wxrd", "word", 1.2},
      {"wprd", "word", 1.1},
      {"ward", "word", 1.0},
      {"caf\xE9", "cafe", 0.2},
      {"", "ab", 1.2},
      {"ab", "", 1.8},
  };
  for (const auto& c : kCases) {
    // Sums of doubles such as 0.9 + 0.9 for "ab" to "" are compared with a tolerance.
    EXPECT_NEAR(c.cost, EditCost(c.word, c.candidate, w), 1e-9)
        << c.word << " -> " << c.candidate;
  }
}

// Cut to 63 bytes, both words are the same run of a's, so the cost is exactly 0 although their
// full lengths are 200 and 67.
TEST(EditCost, LongWordsAreComparedOnTheirFirst63Bytes) {
  const EditWeights w;
  const std::string a(200, 'a');
  const std::string b = std::string(63, 'a') + "bbbb";
  EXPECT_EQ(0, EditCost(a, b, w));
}

TEST(KeyNeighbours, TouchingKeysOnly) {
  const struct {
    char a, b;
    bool near;
  } kCases[] = {
      {'s', 'a', true},  {'s', 'd', true},  {'s', 'w', true},
      {'s', 'e', true},  {'s', 'z', true},  {'s', 'x', true},
      {'s', 'q', false}, {'s', 'c', false}, {'q', 'p', false},
      {'g', 'h', true},  {'b', 'g', true},  {'b', 'h', true},
      {'a', 'a', false}, {'a', '1', false}, {'m', 'k', true},
  };
  for (const auto& c : kCases) {
    // Each pair is asked in both orders, which checks the table's symmetry and puts the character
    // outside a to z on either side.
    EXPECT_EQ(c.near, KeyNeighbours(c.a, c.b)) << c.a << c.b;
    EXPECT_EQ(c.near, KeyNeighbours(c.b, c.a)) << c.b << c.a;
  }
}

}  // namespace
}  // namespace velt
