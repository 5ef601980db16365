// The typographical scorer: how closely a candidate resembles the word being
// corrected, counting matches, case and accent slips, transpositions, extra
// bytes and keyboard or sound neighbours.
#ifndef VELT_TEXT_TYPO_SCORE_H_
#define VELT_TEXT_TYPO_SCORE_H_

#include <cstdint>

#include "text/char_class.h"

namespace velt {

// Credit for substituting one letter by another, indexed by the base letters
// ('A' = 0) of the word's byte (row) and the candidate's byte (column). Not
// symmetric: C-T, D-T, E-T, G-T and L-O differ by direction.
extern const int8_t KeyTable[26][26];

// 100 for identical words, less for less similar ones, 0 when nothing is
// alike (always 0 for an empty word). Allocates nothing; safe to call from
// several threads.
int16_t TypoScore(const char* word, const char* candidate);

// TypoScoreAbove's early exit: from a point of the walk that has summed sum
// over n positions, with rw bytes of the word and rc of the candidate left,
// no walk ends above floor (typo_score.cc says why). Shared by the bounds
// that reason from such a point.
inline bool TypoScoreHopeless(int32_t sum, int32_t n, int32_t rw, int32_t rc,
                              int32_t floor) {
  return sum + 50 * (rw + rc) <
         (int64_t{floor} + 1) * (n + (rw > rc ? rw : rc));
}

// TypoScore(word, candidate) when it is above floor (a floor below 0 counts
// as 0), otherwise 0, often without walking both words to the end. The
// lengths are those of the two NUL-terminated texts. A full suggestion list
// passes the score of its last entry: candidates that could not enter it are
// given up as soon as perfect credit for the bytes left could no longer lift
// them above that score.
int16_t TypoScoreAbove(const char* word, int32_t word_length,
                       const char* candidate, int32_t candidate_length,
                       int32_t floor);

// What TypoScoreAfter keeps of the walk of one candidate for the next.
struct TypoTrail {
  static constexpr int32_t kMaxSteps = 128;  // two 63-byte words take 126
  struct Step {
    int16_t wordOffset;
    int16_t candidateOffset;
    int16_t sum;
    int16_t n;
    int16_t readUpTo;  // the last candidate byte this step or one before read
  };
  int32_t count = 0;  // 0: nothing to start from
  // The last walk gave up before its end, right after steps[count - 1]
  // (before any step when count is 0): then every candidate that shares the
  // bytes those steps read reaches the same state.
  bool stopped = false;
  Step steps[kMaxSteps];
};

// TypoScoreAbove for a run of candidates scored against one word, such as
// the words of a sorted list: shared is how many leading
// bytes this candidate has in common with the one scored before it with the
// same trail (any value when trail->count is 0), and the walk starts where
// that one's stopped depending on those bytes.
int16_t TypoScoreAfter(const char* word, int32_t word_length,
                       const char* candidate, int32_t candidate_length,
                       int32_t floor, int32_t shared, TypoTrail* trail);

// Where TypoScore's walk of word against any candidate that begins with the
// prefix_length bytes of prefix stands after the steps that read only those
// bytes (prefix need not end there; no byte after them is read). The walk
// goes on from *state: {0, 0, 0, 0}, or such a state for a shorter
// beginning of prefix.
struct TypoState {
  int32_t wordOffset;
  int32_t candidateOffset;
  int32_t sum;
  int32_t n;
};
void TypoScorePrefix(const char* word, const char* prefix,
                     int32_t prefix_length, TypoState* state);

// TypoScorePrefix from a state before the prefix's last byte (a key after
// its first two bytes), where the walk mostly ends with a match or before
// a step that would read past the prefix: those without the call.
[[gnu::always_inline]] inline void TypoScorePrefixLast(const char* word,
                                                       const char* prefix,
                                                       int32_t prefix_length,
                                                       TypoState* state) {
  if (state->candidateOffset == prefix_length - 1) {
    const char x = word[state->wordOffset];
    const char y = prefix[prefix_length - 1];
    if (x == '\0' || y == '\0') return;  // a text has ended: no step
    if (x == y) {
      state->sum += 100;
      ++state->n;
      ++state->wordOffset;
      ++state->candidateOffset;
      return;
    }
    // Bytes of other bases: the step would read the byte after the prefix.
    if (BaseLetter[static_cast<uint8_t>(x)] !=
        BaseLetter[static_cast<uint8_t>(y)]) {
      return;
    }
  }
  TypoScorePrefix(word, prefix, prefix_length, state);
}

}  // namespace velt

#endif  // VELT_TEXT_TYPO_SCORE_H_
