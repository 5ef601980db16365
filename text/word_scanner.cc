// Word boundaries in 8-bit text. A word starts at a letter or digit and runs
// over letters, digits and apostrophes; a period or hyphen stays inside only
// between two such bytes. Nothing is kept between calls.
#include "text/word_scanner.h"

#include "include/velt.h"
#include "text/char_class.h"

namespace velt {

static_assert(kScanNoWord == VELT_ERR_WORD_NOT_FOUND);

namespace {

constexpr char kApostrophe = '\'';
constexpr int32_t kWordBuffer = 64;

}  // namespace

void ShapeWord(const char* word, int32_t n, WordShape* shape) {
  shape->first = n > 0 ? FactsOf(word[0]) : 0;
  uint16_t any = 0;
  for (int32_t i = 1; i < n; ++i) any |= FactsOf(word[i]);
  shape->rest_any = any;
}

int32_t GetWord(const char* text, int32_t position, char* word, int32_t size) {
  int32_t start = 0;
  WordShape shape;
  return ScanWord(text, position, word, size, &start, &shape);
}

int32_t NextWordPos(const char* text, int32_t position) {
  if (position < 0) return VELT_ERR_WORD_NOT_FOUND;
  const char* p = SkipToWordStart(text + position);
  if (*p == '\0') return VELT_ERR_WORD_NOT_FOUND;
  char word[kWordBuffer];
  // A dropped closing apostrophe is not counted; the skip below passes it.
  p += GetWord(p, 0, word, kWordBuffer);
  p = SkipToWordStart(p);
  if (*p == '\0') return VELT_ERR_WORD_NOT_FOUND;
  return static_cast<int32_t>(p - text);
}

void GetPrevWord(const char* text, int32_t position, char* word, int32_t size) {
  if (size < 1) return;
  word[0] = '\0';
  int32_t i = position - 1;
  while (i >= 0 && IsSpace(text[i])) --i;
  if (i < 0) return;
  const int32_t last = i;
  while (i > 0 && !IsSpace(text[i - 1])) --i;
  // Only blanks separate words here. A run of punctuation alone (a dash
  // between two words) holds no word, and scanning on from it would return
  // the word at the position itself.
  while (i <= last && !IsAlnum(text[i])) ++i;
  if (i > last) return;
  GetWord(text, i, word, size);
}

const char* SplitPart(const char* word, uint32_t options, char* part) {
  const bool at_hyphen = (options & VELT_OPT_SPLIT_HYPHENATED_WORDS) != 0;
  const bool at_apostrophe = (options & VELT_OPT_SPLIT_CONTRACTED_WORDS) != 0;
  int32_t n = 0;
  const char* p = word;
  for (; *p != '\0'; ++p) {
    if ((at_hyphen && *p == '-') || (at_apostrophe && *p == kApostrophe)) {
      part[n] = '\0';
      return p + 1;
    }
    // Past 63 bytes the part is cut, but the scan still runs to the separator.
    if (n < kWordBuffer - 1) part[n++] = *p;
  }
  part[n] = '\0';
  return p;
}

uint16_t NormalizeWord(const char* word, uint32_t options, char* out) {
  uint16_t n = 0;
  while (n < kWordBuffer - 1 && word[n] != '\0') {
    out[n] = word[n];
    ++n;
  }
  out[n] = '\0';
  if ((options & VELT_OPT_STRIP_POSSESSIVES) != 0 && n >= 2) {
    if (out[n - 2] == kApostrophe && (out[n - 1] == 's' || out[n - 1] == 'S')) {
      n -= 2;
      out[n] = '\0';
    } else if (out[n - 1] == kApostrophe) {
      --n;
      out[n] = '\0';
    }
  }
  return n;
}

}  // namespace velt
