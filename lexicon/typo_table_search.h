// The typographical suggestion search of a compressed lexicon without a
// budget, over the segments' word tables. The segments whose keys score best
// are searched first, so that the list's last score rises early and bounds
// per segment and per word pass over most of the rest; ties are settled as
// in directory order, so the list is exactly that of the walk in order.
#ifndef VELT_LEXICON_TYPO_TABLE_SEARCH_H_
#define VELT_LEXICON_TYPO_TABLE_SEARCH_H_

#include <cstdint>

#include "lexicon/compressed_lexicon.h"
#include "text/suggestion_list.h"

namespace velt {

// Lex_Suggest with TypoScore: true with *rc the search's result (0, or the
// error of the first segment that failed to load, with the words of the
// segments before it offered), or false, with nothing offered or loaded,
// when the search cannot run here (a budget, no memory); the caller then
// walks the segments itself.
bool CmpLex_TypoSearch(CmpLex* lex, const char* word, int16_t depth,
                       SuggestionList* list, int16_t* rc);

}  // namespace velt

#endif  // VELT_LEXICON_TYPO_TABLE_SEARCH_H_
