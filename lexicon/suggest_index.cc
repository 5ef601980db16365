// Word tables for the typographical search of compressed lexicons.
//
// The bound behind SuggestIndex_MayEnter: every step of TypoScore's walk
// either pairs a byte of each word, swaps two (120 for two positions), or
// takes a byte of one word alone (50). A pair earns more than 60 (the key
// table's largest credit) only when both bytes have the same letter class,
// and at most 100. With g such pairs, Q bytes of each word used by pairs and
// swaps and n positions in all, n = lw + lc - Q and the sum is at most
// 100 g + 60 (Q - g) + 50 (lw + lc - 2 Q). Both grow the ratio, and g and Q
// are at most m (the bytes the two words could pair by class) and
// min(lw, lc); so the score is at most (40 m + 10 min + 50 max) / max of
// the two lengths, truncated.
#include "lexicon/suggest_index.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "text/char_class.h"
#include "text/typo_score.h"

namespace velt {

// The word table of one segment: its words as the walk rebuilds them, in
// order, each NUL-terminated in text.
struct WordTable {
  int32_t count;
  const uint64_t* masks;
  const uint8_t* shared;  // leading bytes shared with the word before
  const uint8_t* lengths;
  const char* text;
};

// The tables of every segment of one lexicon, made as searches reach them.
struct SuggestIndex {
  int32_t count;
  WordTable** tables;  // count pointers, read and set atomically
};

namespace {

constexpr int32_t kLetterClasses = 28;

inline int32_t LetterClass(uint8_t byte) {
  const uint8_t base = BaseLetter[byte];
  if (base == 0) return 0;
  if (base >= 'A' && base <= 'Z') return base - 'A' + 1;
  return kLetterClasses - 1;
}

// Without a popcount instruction in the target, std::popcount is a call.
inline int32_t BitCount(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int32_t>((x * 0x0101010101010101ull) >> 56);
}

void CountClasses(const char* text, int32_t length, int32_t* counts) {
  for (int32_t k = 0; k < kLetterClasses; ++k) counts[k] = 0;
  for (int32_t i = 0; i < length; ++i) {
    ++counts[LetterClass(static_cast<uint8_t>(text[i]))];
  }
}

uint64_t MaskOf(const int32_t* counts) {
  uint64_t mask = 0;
  for (int32_t k = 0; k < kLetterClasses; ++k) {
    if (counts[k] >= 1) mask |= uint64_t{1} << (2 * k);
    if (counts[k] >= 2) mask |= uint64_t{2} << (2 * k);
  }
  return mask;
}

// Calls visit(word, length, shared) for each word of the segment, decoded
// as the search decodes it, up to its end or its first damaged entry.
template <typename Visit>
void DecodeWords(const CmpLex* lex, const SegmentRecord* seg, Visit visit) {
  char candidate[kWordSize];
  std::memcpy(candidate, seg->key, kClxKeySize);
  int32_t length = kClxKeySize;
  const uint8_t* p = seg->data;
  const uint8_t* const end = p + seg->size;
  while (p < end) {
    const int32_t shared = kClxKeySize + *p++;
    if (shared > length) return;
    const int32_t pos = CmpLex_DecodeTail(&p, end, candidate, shared,
                                          &lex->suffix1, &lex->suffix2);
    if (pos < 0) return;
    candidate[pos] = '\0';
    length = pos;
    visit(candidate, pos, shared);
  }
}

// Null when out of memory.
WordTable* MakeTable(const CmpLex* lex, const SegmentRecord* seg) {
  int32_t count = 0;
  size_t text_bytes = 0;
  DecodeWords(lex, seg, [&](const char*, int32_t length, int32_t) {
    ++count;
    text_bytes += static_cast<size_t>(length) + 1;
  });
  const size_t n = static_cast<size_t>(count);
  // One block: the header, the masks (kept 8-byte aligned), the shared
  // counts, the lengths, the text.
  auto* block = static_cast<uint8_t*>(
      std::malloc(sizeof(WordTable) + 8 * n + 2 * n + text_bytes));
  if (block == nullptr) return nullptr;
  auto* table = reinterpret_cast<WordTable*>(block);
  auto* masks = reinterpret_cast<uint64_t*>(block + sizeof(WordTable));
  auto* shared = reinterpret_cast<uint8_t*>(masks + n);
  uint8_t* lengths = shared + n;
  auto* text = reinterpret_cast<char*>(lengths + n);
  table->count = count;
  table->masks = masks;
  table->shared = shared;
  table->lengths = lengths;
  table->text = text;
  int32_t i = 0;
  DecodeWords(lex, seg, [&](const char* word, int32_t length, int32_t same) {
    int32_t counts[kLetterClasses];
    CountClasses(word, length, counts);
    masks[i] = MaskOf(counts);
    shared[i] = static_cast<uint8_t>(same);
    lengths[i++] = static_cast<uint8_t>(length);
    std::memcpy(text, word, static_cast<size_t>(length) + 1);
    text += length + 1;
  });
  return table;
}

// The table of segment index, made and published on first use. Threads
// that race each make one; the first published is kept.
const WordTable* TableOf(CmpLex* lex, int32_t index, const SegmentRecord* seg) {
  std::atomic_ref<SuggestIndex*> index_ref(lex->suggestIndex);
  SuggestIndex* tables = index_ref.load(std::memory_order_acquire);
  if (tables == nullptr) {
    auto* made = static_cast<SuggestIndex*>(std::malloc(sizeof(SuggestIndex)));
    if (made == nullptr) return nullptr;
    made->count = lex->count;
    made->tables = static_cast<WordTable**>(
        std::calloc(static_cast<size_t>(lex->count), sizeof(WordTable*)));
    if (made->tables == nullptr) {
      std::free(made);
      return nullptr;
    }
    if (index_ref.compare_exchange_strong(tables, made,
                                          std::memory_order_acq_rel)) {
      tables = made;
    } else {
      std::free(made->tables);
      std::free(made);
    }
  }
  std::atomic_ref<WordTable*> slot(tables->tables[index]);
  WordTable* table = slot.load(std::memory_order_acquire);
  if (table != nullptr) return table;
  WordTable* made = MakeTable(lex, seg);
  if (made == nullptr) return nullptr;
  if (slot.compare_exchange_strong(table, made, std::memory_order_acq_rel)) {
    return made;
  }
  std::free(made);
  return table;
}

inline bool MayEnter(const WordLetters& word, uint64_t mask, int32_t length,
                     int32_t floor) {
  const int32_t lw = word.length;
  const int32_t shorter = lw < length ? lw : length;
  const int32_t longer = lw < length ? length : lw;
  if (shorter == 0) return false;  // TypoScore is 0 with an empty side
  // At most two of a class count in the mask; the word's bytes beyond its
  // second of a class may pair too.
  int32_t m = BitCount(word.mask & mask) + word.beyondTwo;
  if (m > shorter) m = shorter;
  return 40 * m + 10 * shorter + 50 * longer >= (int64_t{floor} + 1) * longer;
}

}  // namespace

uint64_t SuggestIndex_Mask(const char* text, int32_t length) {
  int32_t counts[kLetterClasses];
  CountClasses(text, length, counts);
  return MaskOf(counts);
}

void SuggestIndex_Letters(const char* word, int32_t length, WordLetters* out) {
  int32_t counts[kLetterClasses];
  CountClasses(word, length, counts);
  out->length = length;
  out->mask = MaskOf(counts);
  out->beyondTwo = 0;
  for (int32_t k = 0; k < kLetterClasses; ++k) {
    if (counts[k] > 2) out->beyondTwo += counts[k] - 2;
  }
}

void SuggestIndex_KeyCredits(const char* prefix, int32_t prefix_length,
                             KeyCredits* out) {
  out->usable = prefix_length == kClxKeySize;
  std::memset(out->seen, 0, sizeof out->seen);
  if (!out->usable) return;
  bool classes[kLetterClasses] = {};
  for (int32_t i = 0; i < kClxKeySize; ++i) {
    classes[LetterClass(static_cast<uint8_t>(prefix[i]))] = true;
  }
  for (int32_t b = 0; b < 256; ++b) {
    const auto y = static_cast<uint8_t>(b);
    out->seen[b] = classes[LetterClass(y)] ? 1 : 0;
    for (int32_t i = 0; i < kClxKeySize; ++i) {
      // The credit of TypoScore's last case: two letters of other bases.
      const auto x = static_cast<uint8_t>(prefix[i]);
      const uint8_t bx = BaseLetter[x];
      const uint8_t by = BaseLetter[y];
      int32_t credit = 0;
      if ((CharClass[x] & CharClass[y] & CC_LETTER) != 0 && bx != 0 &&
          by != 0) {
        credit = KeyTable[bx - 'A'][by - 'A'];
      }
      out->credit[i][b] = static_cast<int8_t>(credit);
    }
  }
}

int32_t SuggestIndex_KeyScore(const KeyCredits& credits, const uint8_t* key) {
  if (!credits.usable ||
      (credits.seen[key[0]] | credits.seen[key[1]] | credits.seen[key[2]])) {
    return -1;
  }
  const int32_t sum = credits.credit[0][key[0]] + credits.credit[1][key[1]] +
                      credits.credit[2][key[2]];
  return sum <= 0 ? 0 : sum / kClxKeySize;
}

bool SuggestIndex_MayEnter(const WordLetters& word, uint64_t mask,
                           int32_t length, int32_t floor) {
  return MayEnter(word, mask, length, floor);
}

bool SuggestIndex_OfferSegment(CmpLex* lex, int32_t index,
                               const SegmentRecord* seg, const char* word,
                               int32_t word_length, const WordLetters& letters,
                               SuggestionList* list) {
  if (lex->budget > 0) return false;
  const WordTable* table = TableOf(lex, index, seg);
  if (table == nullptr) return false;
  // The trail resumes the walk over the bytes a word shares with the one it
  // scored last: by the front coding, the least shared count since then.
  TypoTrail trail;
  int32_t since_scored = 0;  // the trail is empty: any value
  const char* candidate = table->text;
  int32_t floor = SuggestionList_Floor(list);  // changes only with an add
  for (int32_t i = 0; i < table->count; ++i) {
    const int32_t length = table->lengths[i];
    if (table->shared[i] < since_scored) since_scored = table->shared[i];
    if (MayEnter(letters, table->masks[i], length, floor)) {
      const int16_t score = TypoScoreAfter(word, word_length, candidate, length,
                                           floor, since_scored, &trail);
      since_scored = kWordSize;
      if (score >= 1) {
        SuggestionList_Add(list, candidate, score);
        floor = SuggestionList_Floor(list);
      }
    }
    candidate += length + 1;
  }
  return true;
}

void SuggestIndex_Free(CmpLex* lex) {
  SuggestIndex* tables = lex->suggestIndex;
  if (tables == nullptr) return;
  for (int32_t i = 0; i < tables->count; ++i) std::free(tables->tables[i]);
  std::free(tables->tables);
  std::free(tables);
  lex->suggestIndex = nullptr;
}

}  // namespace velt
