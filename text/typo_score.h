// The typographical scorer: how closely a candidate resembles the word being
// corrected, counting matches, case and accent slips, transpositions, extra
// bytes and keyboard or sound neighbours.
#ifndef VELT_TEXT_TYPO_SCORE_H_
#define VELT_TEXT_TYPO_SCORE_H_

#include <cstdint>

namespace velt {

// Credit for substituting one letter by another, indexed by the base letters
// ('A' = 0) of the word's byte (row) and the candidate's byte (column). Not
// symmetric: C-T, D-T, E-T, G-T and L-O differ by direction.
extern const int8_t KeyTable[26][26];

// 100 for identical words, less for less similar ones, 0 when nothing is
// alike (always 0 for an empty word). Allocates nothing; safe to call from
// several threads.
int16_t TypoScore(const char* word, const char* candidate);

}  // namespace velt

#endif  // VELT_TEXT_TYPO_SCORE_H_
