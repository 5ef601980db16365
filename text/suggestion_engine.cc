// Suggestion search and VELT_Suggest. The lexicons are searched with the
// engine lock released: the frame hands over a copy of the lexicon list and
// the options, never the session itself.
#include "text/suggestion_engine.h"

#include <cstring>

#include "engine/call_frame.h"
#include "engine/debug_log.h"
#include "engine/session.h"
#include "lexicon/lexicon.h"
#include "text/phonetic_score.h"
#include "text/string_util.h"
#include "text/typo_score.h"
#include "text/word_checker.h"
#include "text/word_scanner.h"
#include "velt.h"

namespace velt {
namespace {

// True when the checker finds no problem in text under the options.
bool IsKnown(const char* text, Lexicon** lexicons, uint32_t options,
             CheckBudget* budget) {
  char word[kWordSize];
  int32_t cursor = 0;
  return CheckText(text, lexicons, options, &cursor, word, kWordSize, nullptr,
                   0, budget) == VELT_RESULT_END_OF_BLOCK;
}

// Offers "first second" for every cut of word into two known parts of at
// least two bytes each. All the cuts' checks share the call's budget.
void AddSplits(const char* word, int32_t len, Lexicon** lexicons,
               uint32_t options, CheckBudget* budget, SuggestionList* list) {
  // The candidate needs one byte more than the word; a cut that would not
  // fit a suggestion entry whole is not offered, since the stored text would
  // lose the end of its second word.
  if (len + 1 > kWordSize - 1) return;
  for (int32_t cut = 2; cut <= len - 2; ++cut) {
    char first[kWordSize];
    Str_CopyN(first, kWordSize, word, cut);
    if (!IsKnown(first, lexicons, options, budget)) continue;
    const char* second = word + cut;
    if (!IsKnown(second, lexicons, options, budget)) continue;
    char candidate[kWordSize + 1];
    std::memcpy(candidate, word, static_cast<size_t>(cut));
    candidate[cut] = ' ';
    Str_Copy(candidate + cut + 1, kWordSize - cut, second);
    SuggestionList_Add(list, candidate, TypoScore(word, candidate));
  }
}

// Gives every suggestion the case shape and possessive ending of the
// caller's word, once each. An adjusted suggestion equal to one before it
// replaces that earlier entry, keeping its own (lower or equal) score.
void ShapeLikeWord(const char* word, uint32_t options, SuggestionList* list) {
  const bool accented_caps = (options & VELT_OPT_ALLOW_ACCENTED_CAPS) != 0;
  const bool possessives = (options & VELT_OPT_STRIP_POSSESSIVES) != 0;
  int32_t i = 0;
  while (i < list->count) {
    char* s = list->entries[i].word;
    MatchCase(word, 0, accented_caps, s);
    // Without stripping, the search already saw the ending: restoring it
    // again would double it ("john's's").
    if (possessives) RestorePossessive(word, s, kWordSize);
    bool duplicate = false;
    for (int32_t j = i - 1; j >= 0 && !duplicate; --j) {
      duplicate = std::strcmp(list->entries[j].word, s) == 0;
    }
    if (!duplicate) {
      ++i;
      continue;
    }
    // The entries before i are distinct, so the first entry holding this
    // word is the earlier one; entry i moves up into the freed place.
    char adjusted[kWordSize];
    Str_Copy(adjusted, kWordSize, s);
    SuggestionList_Remove(list, adjusted);
  }
}

}  // namespace

void SuggestWords(const char* word, int16_t depth, Lexicon** lexicons,
                  uint32_t options, SuggestionList* list) {
  char norm[kWordSize];
  const int32_t len = NormalizeWord(word, options, norm);
  if (len == 0) return;

  int32_t count = 0;
  while (lexicons[count] != nullptr) ++count;
  // Highest id first; a candidate keeps the score of its first offer.
  for (int32_t i = count - 1; i >= 0; --i) {
    if ((options & VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS) != 0) {
      Lex_Suggest(lexicons[i], norm, depth, TypoScore, list);
    }
    if ((options & VELT_OPT_PHONETIC_SUGGESTIONS) != 0) {
      Lex_Suggest(lexicons[i], norm, depth, PhoneticScore, list);
    }
  }
  if ((options & VELT_OPT_SUGGEST_SPLIT_WORDS) != 0) {
    CheckBudget budget;  // one for the whole request
    AddSplits(norm, len, lexicons, options, &budget, list);
  }
  ShapeLikeWord(word, options, list);
}

}  // namespace velt

using velt::CallFrame;
using velt::DebugLog;
using velt::LexiconList;
using velt::SuggestionList;

// Writes the suggestions best first, each NUL-terminated, then an empty
// string; scores[k] is the score of the k-th. Room is always kept for the
// closing empty string.
extern "C" VELT_API int16_t VELT_CALL VELT_Suggest(
    int16_t session, const char* word, int16_t depth, char* suggestions,
    int32_t suggestions_size, int16_t* scores, int16_t score_count) {
  CallFrame frame("VELT_Suggest");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  velt::Session* s = frame.ValidateSession(session);
  if (s == nullptr) return VELT_ERR_BAD_SESSION;
  // Without a buffer nothing fits, not even the closing empty string.
  const int32_t size = suggestions != nullptr ? suggestions_size : 0;
  if (size > 0) suggestions[0] = '\0';

  SuggestionList list;
  if (score_count < 0 || velt::SuggestionList_Init(&list, score_count) != 0) {
    DebugLog("VELT_Suggest: out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  const uint32_t options = s->options;
  {
    LexiconList lexicons;
    if (lexicons.Build(frame.name(), s) != 0) {  // logs "Out of memory"
      velt::SuggestionList_Free(&list);
      return VELT_ERR_NO_MEMORY;
    }
    frame.Release();
    velt::SuggestWords(word != nullptr ? word : "", depth, lexicons.get(),
                       options, &list);
  }

  int32_t used = 0;
  for (int32_t k = 0; k < list.count; ++k) {
    const velt::Suggestion& entry = list.entries[k];
    const int32_t len = velt::Str_Len(entry.word);
    if (used + len + 1 >= size) {
      velt::SuggestionList_Free(&list);
      DebugLog("VELT_Suggest: buffer too small");
      return VELT_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(suggestions + used, entry.word, static_cast<size_t>(len) + 1);
    used += len + 1;
    if (scores != nullptr) scores[k] = entry.score;
  }
  velt::SuggestionList_Free(&list);
  if (used >= size) {  // no room for the closing empty string
    DebugLog("VELT_Suggest: buffer too small");
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  suggestions[used] = '\0';
  return 0;
}
