// Ordering, bounding and duplicate rules of the suggestion list, and the
// candidate callback.
#include "text/suggestion_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace velt {
namespace {

using Held = std::vector<std::pair<std::string, int>>;

// Copies the entries into plain pairs, so that a whole list can be compared at once and a mismatch
// is printed in full. Only the first count entries are read; storage beyond them can hold
// leftovers of removed words.
Held Contents(const SuggestionList& list) {
  Held held;
  for (int32_t i = 0; i < list.count; ++i) {
    held.emplace_back(list.entries[i].word, list.entries[i].score);
  }
  return held;
}

// The score is not used for a removal, so those steps carry 0.
struct Step {
  char op;  // '+' add, '-' remove
  const char* word;
  int16_t score;
};

struct ListCase {
  const char* name;
  int32_t capacity;
  std::vector<Step> steps;
  Held expected;
};

// Each case gets its own list, so the steps of one case are the whole history of the list it
// checks.
class SuggestionListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(SuggestionListTest, HoldsExpectedEntriesInOrder) {
  const ListCase& c = GetParam();
  SuggestionList list;
  ASSERT_EQ(SuggestionList_Init(&list, c.capacity), 0);
  for (const Step& step : c.steps) {
    if (step.op == '+') {
      SuggestionList_Add(&list, step.word, step.score);
    } else {
      SuggestionList_Remove(&list, step.word);
    }
  }
  EXPECT_EQ(Contents(list), c.expected);
  SuggestionList_Free(&list);
}

// The cases keep bare pointers into these strings, so they must outlive the test run. The first is
// defined before the two built from it because globals in one source file are initialised in
// order.
const std::string kLong63(63, 'q');
const std::string kLong70 = kLong63 + "rstuvwx";
const std::string kLong70b = kLong63 + "zzzzzzz";

// In the first case b, c and d fill the list and a drops out. The e at 10 fails the comparison
// with the last score, 60. The second b at 90 passes it but is found further down and refused, so
// b keeps 70. The case with b at 45 checks that such a refusal happens before the last entry is
// dropped. The two long words agree in their first 63 bytes and so count as one, held with the
// first score.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionListTest,
    ::testing::Values(
        ListCase{"FullListKeepsBestAndTurnsDuplicateAway",
                 3,
                 {{'+', "a", 50},
                  {'+', "b", 70},
                  {'+', "c", 70},
                  {'+', "d", 60},
                  {'+', "e", 10},
                  {'+', "b", 90}},
                 {{"b", 70}, {"c", 70}, {"d", 60}}},
        ListCase{"ZeroCapacityAcceptsNothing", 0, {{'+', "a", 100}}, {}},
        ListCase{"DuplicateKeepsItsLowerScore",
                 4,
                 {{'+', "x", 10}, {'+', "y", 30}, {'+', "x", 50}},
                 {{"y", 30}, {"x", 10}}},
        ListCase{"EqualScoreGoesBehind",
                 4,
                 {{'+', "a", 50}, {'+', "b", 50}, {'+', "c", 50}},
                 {{"a", 50}, {"b", 50}, {"c", 50}}},
        ListCase{"FullListRejectsScoreEqualToLast",
                 2,
                 {{'+', "a", 50}, {'+', "b", 40}, {'+', "c", 40}},
                 {{"a", 50}, {"b", 40}}},
        ListCase{"FullListDropsLastForBetterScore",
                 2,
                 {{'+', "a", 50}, {'+', "b", 40}, {'+', "c", 45}},
                 {{"a", 50}, {"c", 45}}},
        ListCase{"DuplicateOfLastEntryIsNotReAddedWhenFull",
                 2,
                 {{'+', "a", 50}, {'+', "b", 40}, {'+', "b", 45}},
                 {{"a", 50}, {"b", 40}}},
        ListCase{"RemovingAbsentWordChangesNothing",
                 3,
                 {{'+', "a", 50}, {'+', "b", 40}, {'-', "z", 0}},
                 {{"a", 50}, {"b", 40}}},
        ListCase{
            "RemovingMiddleKeepsOrder",
            3,
            {{'+', "a", 50}, {'+', "b", 40}, {'+', "c", 30}, {'-', "b", 0}},
            {{"a", 50}, {"c", 30}}},
        ListCase{
            "RemovedWordCanComeBackWithNewScore",
            3,
            {{'+', "a", 50}, {'+', "b", 40}, {'-', "b", 0}, {'+', "b", 99}},
            {{"b", 99}, {"a", 50}}},
        ListCase{"LongWordsAreCutAndCountAsOne",
                 3,
                 {{'+', kLong70.c_str(), 50}, {'+', kLong70b.c_str(), 60}},
                 {{kLong63, 50}}}),
    [](const ::testing::TestParamInfo<ListCase>& param) {
      // GoogleTest uses the result as part of the test name, so case names must be unique and made
      // of letters and digits only.
      return std::string(param.param.name);
    });

// Not TypoScore, so OfferCandidate calls it directly, without working out lengths or the score
// floor. A result of 0 marks a candidate as not wanted.
int16_t ScoreByFirstLetter(const char* word, const char* candidate) {
  (void)word;
  return static_cast<int16_t>(candidate[0] == 'k' ? 80 : 0);
}

// The return value is 1 for the refused lime as well, so only offered tells how many candidates
// were handed to the list: 2 of 3. Both score 80, and kelp, arriving later, goes behind kite.
TEST(OfferCandidateTest, AddsAndCountsOnlyWantedCandidates) {
  SuggestionList list;
  ASSERT_EQ(SuggestionList_Init(&list, 4), 0);
  CandidateSink sink = {&list, 0, ScoreByFirstLetter};
  EXPECT_EQ(OfferCandidate("x", "kite", &sink), 1);
  EXPECT_EQ(OfferCandidate("x", "lime", &sink), 1);
  EXPECT_EQ(OfferCandidate("x", "kelp", &sink), 1);
  EXPECT_EQ(sink.offered, 2);
  EXPECT_EQ(Contents(list), (Held{{"kite", 80}, {"kelp", 80}}));
  SuggestionList_Free(&list);
}

}  // namespace
}  // namespace velt
