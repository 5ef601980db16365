// The suggestion engine: asks every lexicon of a session for candidates,
// scores them, adds splits of the word into two known words and gives every
// suggestion the case shape of the word. VELT_Suggest is its export.
#ifndef VELT_TEXT_SUGGESTION_ENGINE_H_
#define VELT_TEXT_SUGGESTION_ENGINE_H_

#include <cstdint>

#include "text/suggestion_list.h"

namespace velt {

struct Lexicon;

// Fills list with suggestions for word. lexicons is the null-terminated list
// of the session's lexicon slots in id order (free slots answer -13 and are
// passed over); depth widens the search of lexicons that prune. A lexicon's
// search errors are ignored.
void SuggestWords(const char* word, int16_t depth, Lexicon** lexicons,
                  uint32_t options, SuggestionList* list);

}  // namespace velt

#endif  // VELT_TEXT_SUGGESTION_ENGINE_H_
