// Finding words in 8-bit text by byte offset; no state between calls, so a
// scan can start anywhere.
#ifndef VELT_TEXT_WORD_SCANNER_H_
#define VELT_TEXT_WORD_SCANNER_H_

#include <cstdint>
#include <type_traits>

#include "text/char_class.h"

namespace velt {

// Length of the word at or after position, or VELT_ERR_WORD_NOT_FOUND.
int32_t GetWord(const char* text, int32_t position, char* word, int32_t size);

// What the checker's rules ask of a word, from the FactsOf bits of its
// bytes: those of the first byte, and ORed over the others (0 when there
// are none).
struct WordShape {
  uint16_t first;
  uint16_t rest_any;
  uint16_t Any() const { return first | rest_any; }
  // Every byte a capital.
  bool AllUpper() const {
    return (first & CC_UPPER) != 0 && (rest_any & WF_NOT_UPPER) == 0;
  }
};
// The shape of the first n bytes of word.
void ShapeWord(const char* word, int32_t n, WordShape* shape);
// GetWord in the same single pass that tells the offset of the word's first
// byte (*start) and the shape of what it copied. Inline: the checker runs it
// for every word.
constexpr int32_t kScanNoWord = -3;  // VELT_ERR_WORD_NOT_FOUND

inline const char* SkipToWordStart(const char* p) {
  while (*p != '\0' && !IsAlnum(*p)) ++p;
  return p;
}

// echo, when not null, receives the same bytes as word (it must hold size
// bytes), so that a caller wanting two copies makes them in the one pass.
[[gnu::always_inline]] inline int32_t ScanWord(const char* text,
                                               int32_t position, char* word,
                                               int32_t size, int32_t* start,
                                               WordShape* shape,
                                               char* echo = nullptr) {
  if (position < 0) return kScanNoWord;
  const char* p = SkipToWordStart(text + position);
  if (*p == '\0') return kScanNoWord;
  *start = static_cast<int32_t>(p - text);
  if (size < 2) {
    if (size == 1) word[0] = '\0';
    ShapeWord(word, 0, shape);
    return 0;
  }
  const int32_t limit = size - 1;
  shape->first = FactsOf(*p);
  uint16_t any = 0;
  bool dotted = false;
  int32_t n = 1;
  // One loop with the second copy and one without, so that a scan into
  // one buffer pays nothing for the other.
  const auto scan = [&](auto with_echo) {
    if constexpr (decltype(with_echo)::value) echo[0] = p[0];
    word[0] = p[0];
    // A pointer-sized index of its own keeps the loop in registers.
    intptr_t i = 1;
    for (; i < limit; ++i) {
      const char c = p[i];
      const uint16_t f = FactsOf(c);
      if ((f & WF_IN_WORD) == 0) {
        // The NUL has no bits and ends the word here too.
        if ((f & (WF_DOT | WF_HYPHEN)) == 0) break;
        if ((FactsOf(p[i - 1]) & WF_IN_WORD) == 0 ||
            (FactsOf(p[i + 1]) & WF_IN_WORD) == 0) {
          break;
        }
        if (c == '.') dotted = true;
      }
      any |= f;
      if constexpr (decltype(with_echo)::value) echo[i] = c;
      word[i] = c;
    }
    n = static_cast<int32_t>(i);
  };
  if (echo != nullptr) {
    scan(std::true_type{});
  } else {
    scan(std::false_type{});
  }
  // Abbreviations such as e.g. and U.S.A. keep their final period; an
  // ordinary word never takes in the full stop after it.
  if (dotted && p[n] == '.' && n < limit) {
    any |= FactsOf('.');
    if (echo != nullptr) echo[n] = '.';
    word[n++] = '.';
  }
  shape->rest_any = any;
  // A closing quote is not part of the word, but a plural possessive is.
  if (n >= 2 && word[n - 1] == '\'' && word[n - 2] != 's' &&
      word[n - 2] != 'S') {
    --n;
    ShapeWord(word, n, shape);
  }
  if (echo != nullptr) echo[n] = '\0';
  word[n] = '\0';
  return n;
}

// Offset of the next word's first byte, or VELT_ERR_WORD_NOT_FOUND.
int32_t NextWordPos(const char* text, int32_t position);
void GetPrevWord(const char* text, int32_t position, char* word, int32_t size);
// Copies the part up to the next separator into part (64 bytes); returns the
// position just after the separator, or the word's NUL.
const char* SplitPart(const char* word, uint32_t options, char* part);
// Copies the word for look-up into out (64 bytes); returns its length.
uint16_t NormalizeWord(const char* word, uint32_t options, char* out);

}  // namespace velt

#endif  // VELT_TEXT_WORD_SCANNER_H_
