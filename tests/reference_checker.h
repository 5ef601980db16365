// The word checker and word scanner as they stood before the checker was
// rewritten to classify a word in one pass: a frozen copy that the
// comparison tests hold the current checker to. Same contracts as
// text/word_checker.h and text/word_scanner.h; each word gets the accent
// variants' look-up allowance of its own, as it did then.
#ifndef VELT_TESTS_REFERENCE_CHECKER_H_
#define VELT_TESTS_REFERENCE_CHECKER_H_

#include <cstdint>

namespace velt {

struct Lexicon;

namespace reference {

int32_t GetWord(const char* text, int32_t position, char* word, int32_t size);
int32_t NextWordPos(const char* text, int32_t position);
void GetPrevWord(const char* text, int32_t position, char* word, int32_t size);
const char* SplitPart(const char* word, uint32_t options, char* part);
uint16_t NormalizeWord(const char* word, uint32_t options, char* out);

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
int16_t LookUpOne(const char* form, const char* case_pattern, Lexicon* lexicon,
                  uint32_t options, char* other, int32_t other_size);
int16_t ActionToResult(int16_t action);
int HasMixedCase(const char* word);
void MatchCase(const char* pattern, int mode, bool accented_caps_allowed,
               char* target);
void RestorePossessive(const char* word, char* other, int32_t other_size);
uint8_t NextAccentVariant(uint8_t base_letter, uint8_t current);

}  // namespace reference
}  // namespace velt

#endif  // VELT_TESTS_REFERENCE_CHECKER_H_
