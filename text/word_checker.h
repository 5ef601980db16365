// The word checker: decides whether a word is acceptable under the session's
// options and lexicons, and which replacement goes with a problem.
#ifndef VELT_TEXT_WORD_CHECKER_H_
#define VELT_TEXT_WORD_CHECKER_H_

#include <cstdint>

namespace velt {

struct Lexicon;

// Result bits, or VELT_RESULT_END_OF_BLOCK; *cursor ends on the problem word.
int16_t CheckText(const char* text, Lexicon** lexicons, uint32_t options,
                  int32_t* cursor, char* word, int32_t word_size, char* other,
                  int32_t other_size);
int16_t CheckOneWord(const char* word, Lexicon** lexicons, uint32_t options,
                     char* other, int32_t other_size, int32_t* split);
int16_t CheckWordCore(const char* word, Lexicon** lexicons, uint32_t options,
                      char* other, int32_t other_size);
int16_t LookUpAll(const char* form, const char* case_pattern,
                  Lexicon** lexicons, uint32_t options, char* other,
                  int32_t other_size);
int16_t ActionToResult(int16_t action);
int HasMixedCase(const char* word);
void MatchCase(const char* pattern, int mode, bool accented_caps_allowed,
               char* target);
void RestorePossessive(const char* word, char* other, int32_t other_size);
uint8_t NextAccentVariant(uint8_t base_letter, uint8_t current);

}  // namespace velt

#endif  // VELT_TEXT_WORD_CHECKER_H_
