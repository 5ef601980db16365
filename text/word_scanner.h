// Finding words in 8-bit text by byte offset; no state between calls, so a
// scan can start anywhere.
#ifndef VELT_TEXT_WORD_SCANNER_H_
#define VELT_TEXT_WORD_SCANNER_H_

#include <cstdint>

namespace velt {

// Length of the word at or after position, or VELT_ERR_WORD_NOT_FOUND.
int32_t GetWord(const char* text, int32_t position, char* word, int32_t size);

// What the checker's rules ask of a word, from the FactsOf bits of its
// bytes: those of the first byte, and ORed and ANDed over the others (0 and
// 0xFFFF when there are none).
struct WordShape {
  uint16_t first;
  uint16_t rest_any;
  uint16_t rest_all;
  uint16_t Any() const { return first | rest_any; }
  uint16_t All() const { return first & rest_all; }
};
// The shape of the first n bytes of word.
void ShapeWord(const char* word, int32_t n, WordShape* shape);
// GetWord in the same single pass that tells the offset of the word's first
// byte (*start) and the shape of what it copied.
int32_t ScanWord(const char* text, int32_t position, char* word, int32_t size,
                 int32_t* start, WordShape* shape);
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
