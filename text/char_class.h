// The fixed Windows-1252 character tables: class bits and base letters. Case
// mapping is arithmetic on the class bits, never a locale.
#ifndef VELT_TEXT_CHAR_CLASS_H_
#define VELT_TEXT_CHAR_CLASS_H_

#include <cstdint>

namespace velt {

constexpr uint8_t CC_LETTER = 0x01;
constexpr uint8_t CC_DIGIT = 0x02;
constexpr uint8_t CC_PUNCT = 0x04;
constexpr uint8_t CC_SPACE = 0x08;
constexpr uint8_t CC_LOWER = 0x10;
constexpr uint8_t CC_UPPER = 0x20;
constexpr uint8_t CC_VOWEL = 0x40;

extern const uint8_t CharClass[256];
extern const uint8_t BaseLetter[256];

// The class bits widened by what the word checker asks of a word's bytes,
// so that one pass over a word answers all of its rules.
constexpr uint16_t WF_ACCENTED_CAPITAL = 0x0080;  // upper case, not its base
constexpr uint16_t WF_DOT = 0x0100;
constexpr uint16_t WF_HYPHEN = 0x0200;
constexpr uint16_t WF_APOSTROPHE = 0x0400;  // the ASCII one only
constexpr uint16_t WF_IN_WORD = 0x0800;     // letter, digit, ' or the acute
constexpr uint16_t WF_NOT_UPPER = 0x1000;   // any byte but NUL and capitals

struct WordFactTable {
  uint16_t bits[256];
};
extern const WordFactTable WordFacts;
inline uint16_t FactsOf(char c) {
  return WordFacts.bits[static_cast<uint8_t>(c)];
}

inline uint8_t ClassOf(char c) { return CharClass[static_cast<uint8_t>(c)]; }
inline uint8_t BaseOf(char c) { return BaseLetter[static_cast<uint8_t>(c)]; }
inline bool IsAlnum(char c) { return (ClassOf(c) & 0x03) != 0; }
inline bool IsUpper(char c) { return (ClassOf(c) & CC_UPPER) != 0; }
inline bool IsLower(char c) { return (ClassOf(c) & CC_LOWER) != 0; }
inline bool IsDigit(char c) { return (ClassOf(c) & CC_DIGIT) != 0; }
inline bool IsSpace(char c) { return (ClassOf(c) & CC_SPACE) != 0; }
inline bool IsLetter(char c) { return (ClassOf(c) & CC_LETTER) != 0; }
inline char ToLower(char c) {
  return IsUpper(c) ? static_cast<char>(static_cast<uint8_t>(c) + 0x20) : c;
}
inline char ToUpper(char c) {
  return IsLower(c) ? static_cast<char>(static_cast<uint8_t>(c) - 0x20) : c;
}

}  // namespace velt

#endif  // VELT_TEXT_CHAR_CLASS_H_
