// The word checker: decides whether a word is acceptable under the session's
// options and lexicons, and which replacement goes with a problem.
#ifndef VELT_TEXT_WORD_CHECKER_H_
#define VELT_TEXT_WORD_CHECKER_H_

#include <cstdint>

namespace velt {

struct Lexicon;

// lexicons: null-terminated list in id order (free slots answer -13 and are
// passed over). other may be null; an other_size below 1 counts as none.

// An all-capitals word may stand for any accent and case of its letters, and
// a hostile one (63 A's has 16^63 variants) would never end: the variant
// search of one exported call stops after this many look-ups, and the word
// is then misspelled unless a variant was found. Every accented word of a
// 100,000-word English list, written in capitals, is found within 200,000.
constexpr int64_t kMaxVariantLookUps = int64_t{1} << 19;

// The look-ups an exported call has left for accent variants. One is shared
// by all the checks of a call; a null budget gives each word its own.
struct CheckBudget {
  int64_t left = kMaxVariantLookUps;
};

// Checks text from *cursor to the first problem word: its result bits, or
// VELT_RESULT_END_OF_BLOCK. *cursor ends on the first byte of the problem
// word (or of its misspelled part), else on the last word examined. word
// receives that word (cut to word_size - 1 bytes); a null word checks into a
// buffer of its own.
// budget: the call's, or null for one per word examined.
int16_t CheckText(const char* text, Lexicon** lexicons, uint32_t options,
                  int32_t* cursor, char* word, int32_t word_size, char* other,
                  int32_t other_size, CheckBudget* budget = nullptr);
// CheckText from the start of text (not null) into a word buffer of its
// own: what VELT_CheckWord runs.
int16_t CheckWordText(const char* text, Lexicon** lexicons, uint32_t options,
                      char* other, int32_t other_size, CheckBudget* budget);
// Result bits for one word; *split (may be null) receives the offset of the
// misspelled part of a hyphenated or contracted word.
int16_t CheckOneWord(const char* word, Lexicon** lexicons, uint32_t options,
                     char* other, int32_t other_size, int32_t* split,
                     CheckBudget* budget = nullptr);
// 0, 0x01, 0x02 or 0x04 for a word of at most 63 bytes, with the case and
// accent fallbacks.
int16_t CheckWordCore(const char* word, Lexicon** lexicons, uint32_t options,
                      char* other, int32_t other_size,
                      CheckBudget* budget = nullptr);
// The first lexicon's action for form, or VELT_ERR_WORD_NOT_FOUND; the other
// word of 'A' and 'C' entries takes the case of case_pattern.
int16_t LookUpAll(const char* form, const char* case_pattern,
                  Lexicon** lexicons, uint32_t options, char* other,
                  int32_t other_size);
// One lexicon's action for form, or the negative result of Lex_Find.
int16_t LookUpOne(const char* form, const char* case_pattern, Lexicon* lexicon,
                  uint32_t options, char* other, int32_t other_size);
// 'a','A' -> 0x02; 'c','C' -> 0x04; 'e' -> 0x01; anything else -> 0.
int16_t ActionToResult(int16_t action);
// 1 when the word mixes cases after its first byte (McDonald, iPod).
int HasMixedCase(const char* word);
// Gives target the case of pattern: mode 1 byte by byte, mode 0 by word
// shape; then, unless allowed, accented capitals become their base letters.
// pattern and target may be the same buffer.
void MatchCase(const char* pattern, int mode, bool accented_caps_allowed,
               char* target);
// Puts the possessive ending of word back on other (bounded by other_size).
void RestorePossessive(const char* word, char* other, int32_t other_size);
// The smallest byte above current with this base letter, or 0.
uint8_t NextAccentVariant(uint8_t base_letter, uint8_t current);

}  // namespace velt

#endif  // VELT_TEXT_WORD_CHECKER_H_
