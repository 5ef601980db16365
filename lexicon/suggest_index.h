// The typographical suggestion search over a compressed lexicon's segments,
// with each searched segment kept as a table of whole words: a word is read
// where it lies instead of being rebuilt from the front coding, and a word
// whose letters and length could not lift it above a full list's last score
// is passed over unscored. The lists are exactly those of scoring every
// word.
#ifndef VELT_LEXICON_SUGGEST_INDEX_H_
#define VELT_LEXICON_SUGGEST_INDEX_H_

#include <cstdint>

#include "lexicon/compressed_lexicon.h"
#include "text/suggestion_list.h"

namespace velt {

// What the bound needs of the word being corrected.
struct WordLetters {
  int32_t length;
  uint64_t mask;      // LetterMask: two bits a letter class
  int32_t beyondTwo;  // bytes past the second of their class
};
void SuggestIndex_Letters(const char* word, int32_t length, WordLetters* out);

// Two bits a letter class (one per base letter A-Z, one for bytes without a
// base letter, one for other bases): the class occurs once or more, twice
// or more. Two bytes earn more than 60 as a pair of TypoScore's walk only
// when their classes are equal.
uint64_t SuggestIndex_Mask(const char* text, int32_t length);

// Whether a candidate of this length and letter mask could get a TypoScore
// above floor against the word; false only when it cannot.
bool SuggestIndex_MayEnter(const WordLetters& word, uint64_t mask,
                           int32_t length, int32_t floor);

// The segment keys' test against the word's first three bytes, for keys
// that share no letter class with them: TypoScore's walk then only pairs
// the bytes in place (no match, swap or skipped byte is possible), so the
// score is the sum of three credits read from a table made once a call.
struct KeyCredits {
  bool usable;            // the word has three bytes or more
  uint8_t seen[256];      // 1: the byte's class occurs in those three
  int8_t credit[3][256];  // a key byte's credit at each position
};
void SuggestIndex_KeyCredits(const char* prefix, int32_t prefix_length,
                             KeyCredits* out);
// TypoScore(prefix, key) for a key of three bytes, or -1 when the key
// shares a class with the prefix and takes the full walk.
int32_t SuggestIndex_KeyScore(const KeyCredits& credits, const uint8_t* key);

// Offers the words of loaded segment index to list as the plain
// typographical walk over the segment does (up to a damaged entry) and
// returns true. The segment's table is made on its first search and kept
// until the lexicon closes (10 bytes a word beside the word and its NUL).
// False, with nothing offered, for a lexicon with a budget (its segments
// come and go) or when memory runs out: the caller then walks the segment.
bool SuggestIndex_OfferSegment(CmpLex* lex, int32_t index,
                               const SegmentRecord* seg, const char* word,
                               int32_t word_length, const WordLetters& letters,
                               SuggestionList* list);

// Frees the tables of lex (at close).
void SuggestIndex_Free(CmpLex* lex);

}  // namespace velt

#endif  // VELT_LEXICON_SUGGEST_INDEX_H_
