// The phonetic scorer: a candidate is admitted only when its sound code
// agrees with the word's (one may be a prefix of the other), and is then
// ranked like the typographical scorer ranks it.
#ifndef VELT_TEXT_PHONETIC_SCORE_H_
#define VELT_TEXT_PHONETIC_SCORE_H_

#include <cstdint>

namespace velt {

constexpr int kPhoneticCodeSize = 64;  // 63 code characters and the NUL

// Writes the sound code of a lower-case word into code (kPhoneticCodeSize
// bytes): letters, '0' for "th", a leading vowel kept in upper case.
void PhoneticCode(const char* word, char* code);

// 0 when the codes of the two words (both lower-cased first) differ before
// either ends; otherwise TypoScore of the words as given. Allocates nothing;
// each thread keeps the code of the last word it scored.
int16_t PhoneticScore(const char* word, const char* candidate);

}  // namespace velt

#endif  // VELT_TEXT_PHONETIC_SCORE_H_
