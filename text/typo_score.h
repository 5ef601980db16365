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

// TypoScore(word, candidate) when it is above floor (a floor below 0 counts
// as 0), otherwise 0, often without walking both words to the end. The
// lengths are those of the two NUL-terminated texts. A full suggestion list
// passes the score of its last entry: candidates that could not enter it are
// given up as soon as perfect credit for the bytes left could no longer lift
// them above that score.
int16_t TypoScoreAbove(const char* word, int32_t word_length,
                       const char* candidate, int32_t candidate_length,
                       int32_t floor);

}  // namespace velt

#endif  // VELT_TEXT_TYPO_SCORE_H_
