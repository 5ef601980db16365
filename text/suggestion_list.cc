// The bounded suggestion list: insertion keeps descending score order with
// later arrivals behind equal scores, and a word is never held twice.
#include "text/suggestion_list.h"

#include <cstdlib>
#include <cstring>

#include "text/typo_score.h"
#include "velt.h"

namespace velt {
namespace {

// Entries hold at most 63 bytes, so a longer word matches the entry that its
// first 63 bytes would make; otherwise two long words could share an entry.
bool SameWord(const char* stored, const char* word) {
  for (int i = 0; i < kWordSize - 1; ++i) {
    if (stored[i] != word[i]) return false;
    if (stored[i] == '\0') return true;
  }
  return true;
}

}  // namespace

int16_t SuggestionList_Init(SuggestionList* list, int32_t capacity) {
  list->entries = nullptr;
  list->count = 0;
  list->capacity = 0;
  if (capacity <= 0) return 0;
  void* storage =
      std::calloc(static_cast<size_t>(capacity), sizeof(Suggestion));
  if (storage == nullptr) return VELT_ERR_NO_MEMORY;
  list->entries = static_cast<Suggestion*>(storage);
  list->capacity = capacity;
  return 0;
}

void SuggestionList_Free(SuggestionList* list) {
  std::free(list->entries);
  list->entries = nullptr;
  list->count = 0;
  list->capacity = 0;
}

void SuggestionList_Add(SuggestionList* list, const char* word, int16_t score) {
  if (list->capacity <= 0) return;
  const bool full = list->count >= list->capacity;
  // A full list turns a weak candidate away with a single comparison.
  if (full && score <= list->entries[list->count - 1].score) return;

  int32_t place = 0;
  while (place < list->count && list->entries[place].score >= score) {
    if (SameWord(list->entries[place].word, word)) return;
    ++place;
  }
  for (int32_t i = place; i < list->count; ++i) {
    if (SameWord(list->entries[i].word, word)) return;
  }

  const int32_t last = full ? list->count - 1 : list->count;
  std::memmove(&list->entries[place + 1], &list->entries[place],
               static_cast<size_t>(last - place) * sizeof(Suggestion));
  Suggestion& slot = list->entries[place];
  size_t n = std::strlen(word);
  if (n > kWordSize - 1) n = kWordSize - 1;
  std::memcpy(slot.word, word, n);
  slot.word[n] = '\0';
  slot.score = score;
  if (!full) ++list->count;
}

void SuggestionList_Remove(SuggestionList* list, const char* word) {
  for (int32_t i = 0; i < list->count; ++i) {
    if (!SameWord(list->entries[i].word, word)) continue;
    std::memmove(&list->entries[i], &list->entries[i + 1],
                 static_cast<size_t>(list->count - i - 1) * sizeof(Suggestion));
    --list->count;
    return;
  }
}

int16_t ScoreForList(Scorer scorer, const char* word, int32_t word_length,
                     const char* candidate, int32_t candidate_length,
                     const SuggestionList* list) {
  // Other scorers are called as they are: only this one's bound is known.
  if (scorer != TypoScore) return scorer(word, candidate);
  return TypoScoreAbove(word, word_length, candidate, candidate_length,
                        SuggestionList_Floor(list));
}

int OfferCandidate(const char* word, const char* candidate,
                   CandidateSink* sink) {
  // Only the typographical scorer needs the lengths.
  const int16_t score =
      sink->scorer != TypoScore
          ? sink->scorer(word, candidate)
          : TypoScoreAbove(word, static_cast<int32_t>(std::strlen(word)),
                           candidate,
                           static_cast<int32_t>(std::strlen(candidate)),
                           SuggestionList_Floor(sink->list));
  if (score >= 1) {
    SuggestionList_Add(sink->list, candidate, score);
    ++sink->offered;
  }
  return 1;
}

}  // namespace velt
