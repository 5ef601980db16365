// The bounded, score-ordered list that collects suggestions, and the
// candidate callback and scorer contract shared by the suggestion engine and
// the lexicon searches.
#ifndef VELT_TEXT_SUGGESTION_LIST_H_
#define VELT_TEXT_SUGGESTION_LIST_H_

#include <cstdint>

namespace velt {

constexpr int kWordSize = 64;  // engine word buffers: 63 bytes and the NUL

// score = scorer(word being corrected, candidate); 100 is identical, below 1
// means not wanted.
using Scorer = int16_t (*)(const char* word, const char* candidate);

struct Suggestion {
  char word[kWordSize];
  int16_t score;
};

struct SuggestionList {
  Suggestion* entries;  // best first
  int32_t count;
  int32_t capacity;
};

// Allocates room for capacity entries: 0, or VELT_ERR_NO_MEMORY.
int16_t SuggestionList_Init(SuggestionList* list, int32_t capacity);
void SuggestionList_Free(SuggestionList* list);
void SuggestionList_Add(SuggestionList* list, const char* word, int16_t score);
void SuggestionList_Remove(SuggestionList* list, const char* word);

// The score a candidate must exceed to enter the list: the last entry's
// score (at least 0) when the list is full, 100 when it holds nothing (no
// score is above 100), else 0.
inline int32_t SuggestionList_Floor(const SuggestionList* list) {
  if (list->capacity <= 0) return 100;
  if (list->count < list->capacity) return 0;
  const int32_t last = list->entries[list->count - 1].score;
  return last > 0 ? last : 0;
}

// scorer(word, candidate) when the list could take that score; a score that
// could not enter may come back as 0 (the typographical scorer then stops
// early, see TypoScoreAbove). The lengths are those of the two texts.
int16_t ScoreForList(Scorer scorer, const char* word, int32_t word_length,
                     const char* candidate, int32_t candidate_length,
                     const SuggestionList* list);

struct CandidateSink {
  SuggestionList* list;
  int32_t offered;
  Scorer scorer;
};

// Scores the candidate and adds it when the score is 1 or more; returns 1.
// offered counts the candidates handed to the list.
int OfferCandidate(const char* word, const char* candidate,
                   CandidateSink* sink);

}  // namespace velt

#endif  // VELT_TEXT_SUGGESTION_LIST_H_
