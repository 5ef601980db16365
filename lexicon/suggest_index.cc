// Word tables for the typographical search of compressed lexicons.
//
// The bound behind SuggestIndex_MayEnter: every step of TypoScore's walk
// either pairs a byte of each word, swaps two (120 for two positions), or
// takes a byte of one word alone (50). A pair of bytes of one letter class
// earns at most 100; a pair of two classes is a substitution, which earns at
// most the word's byte's cross credit (the key table's largest credit off
// the diagonal of its row, 0 for a byte without a base letter). The score
// is above floor exactly when sum >= A n for A = floor + 1, so each
// position counts its credit less A: a pair of one class at most 100 - A, a
// byte alone 50 - A, and a pair of two classes instead of its two bytes
// alone gains at most c + A - 100 for a cross credit c. With g pairs of one
// class, at most m (the bytes the two words could pair by class) and
// min(lw, lc), the rest of the bytes alone but for the min - g pairs of two
// classes that gain most, the walk reaches floor + 1 only if
//   g (100 - A) + (lw + lc - 2 g) (50 - A)
//       + (the min - g largest of max(0, c + A - 100) over the word's bytes)
// is 0 or more. That grows with g (another pair of one class adds at least
// A - (kMostCrossCredit + A - 100) = 40), so g = min(m, lw, lc) decides.
#include "lexicon/suggest_index.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "text/char_class.h"
#include "text/typo_score.h"

namespace velt {

// The tables of every segment of one lexicon, made as searches reach them.
struct SuggestIndex {
  int32_t count;
  WordTable** tables;      // count pointers, read and set atomically
  KeyClasses* keyClasses;  // read and set atomically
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

// The word loop counts bits for most words: where the processor has a
// popcount instruction, the loop is also built for it and picked at run
// time.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VELT_POPCNT_TARGET __attribute__((target("popcnt")))
inline bool HasPopcount() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}
#else
#define VELT_POPCNT_TARGET
inline bool HasPopcount() { return false; }
#endif

template <bool kPopcount>
[[gnu::always_inline]] inline int32_t CountBits(uint64_t x) {
  if constexpr (kPopcount) {
    return __builtin_popcountll(x);
  } else {
    return BitCount(x);
  }
}

// Each byte's cross credit: a substitution earns the key table's credit
// when both bytes are letters with base letters, and nothing otherwise.
struct CrossCredits {
  uint8_t of[256];
  CrossCredits() : of() {
    for (int32_t b = 0; b < 256; ++b) {
      const auto x = static_cast<uint8_t>(b);
      const uint8_t base = BaseLetter[x];
      if ((CharClass[x] & CC_LETTER) == 0 || base == 0) continue;
      int32_t most = 0;
      const int8_t* row = KeyTable[base - 'A'];
      for (int32_t y = 0; y < 26; ++y) {
        if (y != base - 'A') most = std::max<int32_t>(most, row[y]);
      }
      of[b] = static_cast<uint8_t>(most);
    }
  }
};

const CrossCredits& Cross() {
  static const CrossCredits credits;
  return credits;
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

// The runs of at least kMinRunWords words that share their first four
// bytes; their count.
int32_t FindRuns(const WordTable& table, WordRun* runs) {
  int32_t count = 0;
  const char* text = table.text;
  int32_t first = 0;
  uint32_t first_text = 0;
  for (int32_t i = 1; i <= table.count; ++i) {
    text += table.lengths[i - 1] + 1;
    if (i < table.count && table.shared[i] > kClxKeySize) continue;
    const uint32_t end_text = static_cast<uint32_t>(text - table.text);
    if (i - first >= kMinRunWords) {
      WordRun& run = runs[count++];
      run.first = first;
      run.end = i;
      run.textEnd = end_text;
      int32_t prefix = kWordSize;
      run.minLength = table.lengths[first];
      run.maxLength = table.lengths[first];
      for (int32_t k = first; k < i; ++k) {
        if (k > first && table.shared[k] < prefix) prefix = table.shared[k];
        if (table.lengths[k] < run.minLength) run.minLength = table.lengths[k];
        if (table.lengths[k] > run.maxLength) run.maxLength = table.lengths[k];
      }
      run.prefixLength = static_cast<uint8_t>(prefix);
      run.wordsMask = 0;
      run.tailMask = 0;
      const char* word = table.text + first_text;
      for (int32_t k = first; k < i; ++k) {
        run.wordsMask |= SuggestIndex_Mask(word, table.lengths[k]);
        run.tailMask |= SuggestIndex_Mask(word + run.prefixLength,
                                          table.lengths[k] - run.prefixLength);
        word += table.lengths[k] + 1;
      }
    }
    first = i;
    first_text = end_text;
  }
  return count;
}

// Null when out of memory.
WordTable* MakeTable(const CmpLex* lex, const SegmentRecord* seg) {
  int32_t count = 0;
  size_t text_bytes = 0;
  size_t run_count = 0;
  int32_t run_words = 0;
  DecodeWords(lex, seg, [&](const char*, int32_t length, int32_t shared) {
    ++count;
    text_bytes += static_cast<size_t>(length) + 1;
    if (shared <= kClxKeySize) run_words = 0;
    if (++run_words == kMinRunWords) ++run_count;
  });
  const size_t n = static_cast<size_t>(count);
  const size_t most_runs = run_count;
  // One block: the header, the runs and the tail masks (both kept 8-byte
  // aligned), the shared counts, the lengths, the text.
  static_assert(sizeof(WordTable) % 8 == 0 && sizeof(WordRun) % 8 == 0);
  auto* block = static_cast<uint8_t*>(std::malloc(sizeof(WordTable) +
                                                  sizeof(WordRun) * most_runs +
                                                  8 * n + 2 * n + text_bytes));
  if (block == nullptr) return nullptr;
  auto* table = reinterpret_cast<WordTable*>(block);
  auto* runs = reinterpret_cast<WordRun*>(block + sizeof(WordTable));
  auto* tails = reinterpret_cast<uint64_t*>(runs + most_runs);
  auto* shared = reinterpret_cast<uint8_t*>(tails + n);
  uint8_t* lengths = shared + n;
  auto* text = reinterpret_cast<char*>(lengths + n);
  table->count = count;
  table->minLength = 0;
  table->maxLength = 0;
  table->wordsMask = 0;
  table->tailMask = 0;
  table->tails = tails;
  table->shared = shared;
  table->lengths = lengths;
  table->text = text;
  int32_t i = 0;
  DecodeWords(lex, seg, [&](const char* word, int32_t length, int32_t same) {
    table->wordsMask |= SuggestIndex_Mask(word, length);
    tails[i] = SuggestIndex_Mask(word + kClxKeySize, length - kClxKeySize);
    table->tailMask |= tails[i];
    const auto length_byte = static_cast<uint8_t>(length);
    if (i == 0 || length_byte < table->minLength) {
      table->minLength = length_byte;
    }
    if (length_byte > table->maxLength) table->maxLength = length_byte;
    shared[i] = static_cast<uint8_t>(same);
    lengths[i++] = static_cast<uint8_t>(length);
    std::memcpy(text, word, static_cast<size_t>(length) + 1);
    text += length + 1;
  });
  table->runs = runs;
  table->runCount = FindRuns(*table, runs);
  return table;
}

// What a shared slot of the index holds (null: not made yet).
template <typename T>
T* Published(T*& slot) {
  return std::atomic_ref<T*>(slot).load(std::memory_order_acquire);
}

// Publishes made, which this thread made because the slot was empty, and
// returns what the slot then holds: threads that race each make one, the
// first published is kept and the others are discarded.
template <typename T, typename Discard>
T* Publish(T*& slot, T* made, Discard discard) {
  T* held = nullptr;
  if (std::atomic_ref<T*>(slot).compare_exchange_strong(
          held, made, std::memory_order_acq_rel)) {
    return made;
  }
  discard(made);
  return held;
}

// The index of lex, made on first use; null when out of memory.
SuggestIndex* IndexOf(CmpLex* lex) {
  if (SuggestIndex* index = Published(lex->suggestIndex)) return index;
  auto* made = static_cast<SuggestIndex*>(std::malloc(sizeof(SuggestIndex)));
  if (made == nullptr) return nullptr;
  made->count = lex->count;
  made->keyClasses = nullptr;
  made->tables = static_cast<WordTable**>(
      std::calloc(static_cast<size_t>(lex->count), sizeof(WordTable*)));
  if (made->tables == nullptr) {
    std::free(made);
    return nullptr;
  }
  return Publish(lex->suggestIndex, made, [](SuggestIndex* lost) {
    std::free(lost->tables);
    std::free(lost);
  });
}

// The table of segment index, made on first use.
const WordTable* TableOf(CmpLex* lex, int32_t index, const SegmentRecord* seg) {
  SuggestIndex* tables = IndexOf(lex);
  if (tables == nullptr) return nullptr;
  if (WordTable* table = Published(tables->tables[index])) return table;
  WordTable* made = MakeTable(lex, seg);
  if (made == nullptr) return nullptr;
  return Publish(tables->tables[index], made,
                 [](WordTable* lost) { std::free(lost); });
}

// The bound above for the bytes left of a walk, rw of the word (rest) and
// rc of the candidate, with g <= min(rw, rc) of them in pairs of one class:
// the most they can add to sum - above n. Written with one product:
// g (100 - above) + (rw + rc - 2 g) (50 - above) + crossTop[k]
// - (100 - above) k, for the k pairs of two classes that gain.
[[gnu::always_inline]] inline int64_t RestGain(const WordLetters& rest,
                                               int32_t rc, int32_t g,
                                               int64_t above) {
  const int32_t rw = rest.length;
  const int32_t q = rw < rc ? rw : rc;
  // A cross credit gains what exceeds 100 - above.
  const auto over_at = static_cast<int32_t>(
      std::clamp<int64_t>(100 - above, -1, kMostCrossCredit));
  const int32_t gaining = rest.crossOver[over_at + 1];
  const int32_t k = q - g < gaining ? q - g : gaining;
  return 50 * (rw + rc) - 100 * k + rest.crossTop[k] +
         above * (g + k - rw - rc);
}

// Whether a walk that stands at start, with m pairs of one class possible
// in the bytes left, could end at above or more for a candidate with rc
// bytes left.
[[gnu::always_inline]] inline bool BoundReaches(const TypoState& start,
                                                const WordLetters& rest,
                                                int32_t rc, int32_t m,
                                                int64_t above) {
  const int32_t q = rest.length < rc ? rest.length : rc;
  const int32_t g = m < q ? m : q;
  return start.sum - above * start.n + RestGain(rest, rc, g, above) >= 0;
}

// The key's bytes a walk standing at start has not passed: a tail mask
// (the bytes after the key) leaves them out, and each can make one more
// pair of one class.
inline int32_t UnseenKeyBytes(const TypoState& start) {
  return std::max(kClxKeySize - start.candidateOffset, 0);
}

inline bool MayEnter(const WordLetters& word, uint64_t mask, int32_t length,
                     int32_t floor) {
  if (word.length == 0 || length == 0) return false;  // TypoScore is 0
  // At most two of a class count in the mask; the word's bytes beyond its
  // second of a class may pair too.
  const int32_t m = BitCount(word.mask & mask) + word.beyondTwo;
  return BoundReaches(TypoState{0, 0, 0, 0}, word, length, m,
                      int64_t{floor} + 1);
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
  // The cross credits sorted by a count of each value.
  uint8_t of_credit[kMostCrossCredit + 1] = {};
  const CrossCredits& cross = Cross();
  for (int32_t i = 0; i < length; ++i) {
    ++of_credit[cross.of[static_cast<uint8_t>(word[i])]];
  }
  int32_t k = 0;
  out->crossTop[0] = 0;
  out->crossOver[kMostCrossCredit + 1] = 0;
  for (int32_t credit = kMostCrossCredit; credit >= 0; --credit) {
    for (int32_t j = 0; j < of_credit[credit]; ++j, ++k) {
      out->crossTop[k + 1] = static_cast<uint16_t>(out->crossTop[k] + credit);
    }
    out->crossOver[credit] = static_cast<uint8_t>(k);  // those above credit - 1
  }
}

void SuggestIndex_KeyCredits(const char* prefix, int32_t prefix_length,
                             KeyCredits* out, const uint8_t* bytes,
                             int32_t byte_count) {
  out->usable = prefix_length == kClxKeySize;
  std::memset(out->seen, 0, sizeof out->seen);
  out->classes = 0;
  out->noClassMost = 0;
  if (!out->usable) return;
  bool classes[kLetterClasses] = {};
  for (int32_t i = 0; i < kClxKeySize; ++i) {
    classes[LetterClass(static_cast<uint8_t>(prefix[i]))] = true;
  }
  // The credit of TypoScore's last case, two letters of other bases: the
  // key table's row of each prefix byte that is a letter with a base.
  const int8_t* rows[kClxKeySize];
  for (int32_t i = 0; i < kClxKeySize; ++i) {
    const auto x = static_cast<uint8_t>(prefix[i]);
    const bool letter = (CharClass[x] & CC_LETTER) != 0 && BaseLetter[x] != 0;
    rows[i] = letter ? KeyTable[BaseLetter[x] - 'A'] : nullptr;
  }
  int32_t most[kClxKeySize] = {};  // of each position's credit, over no class
  for (int32_t j = 0; j < byte_count; ++j) {
    const int32_t b = bytes != nullptr ? bytes[j] : j;
    const auto y = static_cast<uint8_t>(b);
    out->seen[b] = classes[LetterClass(y)] ? 1 : 0;
    const uint8_t by = BaseLetter[y];
    const bool letter = (CharClass[y] & CC_LETTER) != 0 && by != 0;
    for (int32_t i = 0; i < kClxKeySize; ++i) {
      out->credit[i][b] =
          letter && rows[i] != nullptr ? rows[i][by - 'A'] : int8_t{0};
      if (out->seen[b] == 0) {
        most[i] = std::max<int32_t>(most[i], out->credit[i][b]);
      }
    }
  }
  out->noClassMost = most[0] + most[1] + most[2];
  for (int32_t k = 0; k < kLetterClasses; ++k) {
    if (classes[k]) out->classes |= uint32_t{1} << k;
  }
  for (int32_t i = 0; i < kClxKeySize; ++i) {
    out->base[i] = BaseLetter[static_cast<uint8_t>(prefix[i])];
  }
  // A pair the walk makes without looking further earns what the two bytes
  // earn as one-byte texts.
  for (int32_t i = 0; i < kClxKeySize; ++i) {
    const auto x = static_cast<uint8_t>(prefix[i]);
    int8_t* alone = out->paired[i];
    alone[0] = 0;
    for (int32_t j = 0; j < byte_count; ++j) {
      const int32_t b = bytes != nullptr ? bytes[j] : j;
      if (b == 0) continue;
      const auto y = static_cast<uint8_t>(b);
      int32_t credit = out->credit[i][b];
      if (y == x) {
        credit = 100;
      } else if (BaseLetter[y] == out->base[i]) {
        const char x_text[2] = {static_cast<char>(x), '\0'};
        const char y_text[2] = {static_cast<char>(y), '\0'};
        credit = TypoScore(x_text, y_text);
      }
      alone[b] = static_cast<int8_t>(credit);
    }
  }
}

bool SuggestIndex_MayEnter(const WordLetters& word, uint64_t mask,
                           int32_t length, int32_t floor) {
  return MayEnter(word, mask, length, floor);
}

const KeyClasses* SuggestIndex_KeyClasses(CmpLex* lex) {
  SuggestIndex* index = IndexOf(lex);
  if (index == nullptr) return nullptr;
  if (KeyClasses* classes = Published(index->keyClasses)) return classes;
  const auto count = static_cast<size_t>(lex->count);
  const size_t words = (count + 63) / 64;
  // One block: the header, the bitmaps (8-byte aligned), the class words.
  static_assert(sizeof(KeyClasses) % 8 == 0);
  auto* block = static_cast<uint8_t*>(
      std::calloc(1, sizeof(KeyClasses) + sizeof(uint64_t) * 32 * words +
                         sizeof(uint32_t) * count));
  if (block == nullptr) return nullptr;
  auto* made = reinterpret_cast<KeyClasses*>(block);
  auto* entries = reinterpret_cast<uint64_t*>(block + sizeof(KeyClasses));
  auto* of = reinterpret_cast<uint32_t*>(entries + 32 * words);
  made->of = of;
  made->entries = entries;
  made->words = static_cast<int32_t>(words);
  bool held[256] = {};
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* key = lex->directory.raw + i * kClxDirEntrySize;
    uint32_t bits = 0;
    if (key[0] == 0) {
      bits = kEmptyKey;
    } else if (key[2] == 0) {
      bits = kShortKey;
    } else {
      for (int32_t k = 0; k < kClxKeySize; ++k) {
        bits |= uint32_t{1} << LetterClass(key[k]);
        held[key[k]] = true;
      }
    }
    of[i] = bits;
    for (uint32_t rest = bits; rest != 0; rest &= rest - 1) {
      const int32_t bit = __builtin_ctz(rest);
      entries[static_cast<size_t>(bit) * words + i / 64] |= uint64_t{1}
                                                            << (i % 64);
    }
  }
  made->byteCount = 0;
  for (int32_t b = 0; b < 256; ++b) {
    if (held[b]) made->bytes[made->byteCount++] = static_cast<uint8_t>(b);
  }
  return Publish(index->keyClasses, made,
                 [](KeyClasses* lost) { std::free(lost); });
}

const WordTable* SuggestIndex_MadeTable(CmpLex* lex, int32_t index) {
  if (lex->budget > 0) return nullptr;
  SuggestIndex* tables = Published(lex->suggestIndex);
  return tables != nullptr ? Published(tables->tables[index]) : nullptr;
}

const WordTable* SuggestIndex_Table(CmpLex* lex, int32_t index,
                                    const SegmentRecord* seg) {
  if (lex->budget > 0) return nullptr;
  return TableOf(lex, index, seg);
}

namespace {

// Where a walk that gave up stood, and how many leading candidate bytes it
// read to get there: a candidate that shares them reaches the same state,
// and it gives up there too unless its length lets the bytes left lift it.
struct GaveUp {
  int32_t read;  // -1: none to go by
  int32_t wordOffset;
  int32_t candidateOffset;
  int32_t sum;
  int32_t n;
};

GaveUp WhereItGaveUp(const TypoTrail& trail) {
  if (trail.count == 0) return GaveUp{0, 0, 0, 0, 0};
  const TypoTrail::Step& step = trail.steps[trail.count - 1];
  return GaveUp{step.readUpTo + 1, step.wordOffset, step.candidateOffset,
                step.sum, step.n};
}

// TypoScoreAbove's early exit for that state and a candidate of length.
inline bool StillHopeless(const GaveUp& at, int32_t word_length, int32_t length,
                          int32_t floor) {
  return TypoScoreHopeless(at.sum, at.n, word_length - at.wordOffset,
                           length - at.candidateOffset, floor);
}

// A trail that holds only state, as the walk stands after the first shared
// bytes of every word it will serve (its steps are counted as having read
// them all).
inline void StartTrailAt(const TypoState& state, int32_t shared,
                         TypoTrail* trail) {
  trail->count = 1;
  trail->steps[0] = TypoTrail::Step{static_cast<int16_t>(state.wordOffset),
                                    static_cast<int16_t>(state.candidateOffset),
                                    static_cast<int16_t>(state.sum),
                                    static_cast<int16_t>(state.n),
                                    static_cast<int16_t>(shared - 1)};
}

// From the key's steps on, the rest of the walk is TypoScore's walk of the
// two rests, so the bound above holds for them from the state's sum and n
// (BoundReaches).
//
// For one rest it is concave in the candidate's rest rc: it grows by 50 a
// byte while the byte can pair in class (up to m), then by 50 - above plus
// the gain of one more pair of two classes, which is positive only for
// cross credits above 50, and by 50 - above past the word's rest; when
// above is 50 or less, it never falls. So a range of lengths needs one
// test, at the length nearest that peak.
template <bool kPopcount>
[[gnu::always_inline]] inline bool RangeMayEnter(
    const TypoState& start, const WordLetters& rest, uint64_t mask,
    int32_t min_length, int32_t max_length, int32_t floor) {
  if (floor < 40) return true;
  const int64_t above = int64_t{floor} + 1;
  const int32_t rw = rest.length;
  const int32_t m = CountBits<kPopcount>(rest.mask & mask) + rest.beyondTwo;
  const int32_t shortest = min_length - start.candidateOffset;
  const int32_t longest = max_length - start.candidateOffset;
  int32_t peak = longest;
  if (above > 50) {
    peak = m + rest.crossOver[50 + 1];
    if (peak > rw) peak = rw;
  }
  return BoundReaches(start, rest, std::clamp(peak, shortest, longest), m,
                      above);
}

// RangeMayEnter for a candidate of one length (floor 40 or more) whose
// mask leaves out unseen bytes after start.
template <bool kPopcount>
[[gnu::always_inline]] inline bool LengthMayEnter(const TypoState& start,
                                                  const WordLetters& rest,
                                                  uint64_t mask, int32_t unseen,
                                                  int32_t length,
                                                  int32_t floor) {
  // Each byte left out can make one more pair of one class.
  const int32_t m =
      CountBits<kPopcount>(rest.mask & mask) + rest.beyondTwo + unseen;
  return BoundReaches(start, rest, length - start.candidateOffset, m,
                      int64_t{floor} + 1);
}

// The word loop compares a count of class pairs with a need in one test.
static_assert(WordRests::kNever > 2 * kLetterClasses + kWordSize);

template <bool kPopcount>
[[gnu::always_inline]] inline void OfferTable(const WordTable& table,
                                              WordRests* word,
                                              const TypoState& key_start,
                                              TableSink* sink) {
  const int32_t word_length = word->length();
  // The trail resumes the walk over the bytes a word shares with the one it
  // scored last: by the front coding, the least shared count since then.
  // Every word of the table stands at key_start after its key, so the
  // trail starts there.
  TypoTrail trail;
  StartTrailAt(key_start, kClxKeySize, &trail);
  // The least shared count since the last walk (or since the start of the
  // run whose state the trail holds), and the least between the last walk
  // that gave up and that point: so the least since the give-up is their
  // minimum. A run passed over changes neither, since the word after it
  // shares no more than the key.
  int32_t since_scored = kWordSize;
  GaveUp gave_up = {-1, 0, 0, 0, 0};
  int32_t gave_up_least = kWordSize;
  // The table's fields in locals: the calls in the loop could otherwise
  // change them for all the compiler knows.
  const int32_t count = table.count;
  const uint8_t* const lengths = table.lengths;
  const uint8_t* const shared_counts = table.shared;
  const uint64_t* const tails = table.tails;
  const char* const text = table.text;
  const WordRun* const runs = table.runs;
  const int32_t run_count = table.runCount;
  const char* candidate = text;
  int32_t floor = sink->floor;  // changes only with an add
  // The bound from where every word stands after the key, which knows what
  // those bytes earned, as needs by length; then for the words of a run the
  // bound from where they stand after its common beginning.
  const WordLetters& key_rest = word->From(key_start.wordOffset);
  const uint64_t rest_mask = key_rest.mask;
  const int32_t beyond_two = key_rest.beyondTwo;
  WordRests::Needs* needs = word->NeedsAt(key_start, floor);
  TypoState run_state = key_start;
  const WordLetters* run_rest = &key_rest;
  int32_t run_end = 0;  // the word after the run whose state that is
  int32_t next_run = 0;
  // Where the next run begins (count: no run is left).
  int32_t run_start = run_count > 0 ? runs[0].first : count;
  int32_t i = 0;
  while (i < count) {
    if (shared_counts[i] < since_scored) since_scored = shared_counts[i];
    if (i == run_start) {
      const WordRun& run = runs[next_run++];
      run_start = next_run < run_count ? runs[next_run].first : count;
      if (floor >= 40) {
        bool may_enter =
            RangeMayEnter<kPopcount>(key_start, key_rest, run.wordsMask,
                                     run.minLength, run.maxLength, floor);
        // The run's words begin with the key, so the walk goes on from there.
        TypoState start = key_start;
        if (may_enter) {
          TypoScorePrefix(word->text(), candidate, run.prefixLength, &start);
          const uint64_t mask = start.candidateOffset < run.prefixLength
                                    ? run.wordsMask
                                    : run.tailMask;
          may_enter = RangeMayEnter<kPopcount>(
              start, word->From(start.wordOffset), mask, run.minLength,
              run.maxLength, floor);
        }
        if (!may_enter) {
          i = run.end;
          candidate = text + run.textEnd;
          continue;
        }
        // Every word of the run stands there after its common beginning.
        StartTrailAt(start, run.prefixLength, &trail);
        run_state = start;
        run_rest = &word->From(start.wordOffset);
        run_end = run.end;
        gave_up_least = std::min(gave_up_least, since_scored);
        since_scored = kWordSize;
      }
    }
    // The cheapest test first, alone in its loop up to the next run: the
    // length and the letters in one compare (no count reaches kNever).
    while (CountBits<kPopcount>(rest_mask & tails[i]) + beyond_two <
           needs->of[lengths[i]]) {
      candidate += lengths[i] + 1;
      if (++i == run_start) break;
      if (shared_counts[i] < since_scored) since_scored = shared_counts[i];
    }
    if (i == run_start) continue;
    // Then the need of a length met for the first time, the state where
    // the last walk gave up, and the bound from the run's state.
    const int32_t length = lengths[i];
    if ((needs->made >> length & 1) == 0 &&
        CountBits<kPopcount>(rest_mask & tails[i]) + beyond_two <
            word->Need(needs, length)) {
      candidate += length + 1;
      ++i;
      continue;
    }
    if (gave_up.read >= 0 &&
        std::min(gave_up_least, since_scored) >= gave_up.read &&
        StillHopeless(gave_up, word_length, length, floor)) {
      candidate += length + 1;
      ++i;
      continue;
    }
    if (i >= run_end || floor < 40 ||
        LengthMayEnter<kPopcount>(run_state, *run_rest, tails[i],
                                  UnseenKeyBytes(run_state), length, floor)) {
      const int16_t score = TypoScoreAfter(word->text(), word_length, candidate,
                                           length, floor, since_scored, &trail);
      if (trail.stopped) {
        gave_up = WhereItGaveUp(trail);
        gave_up_least = kWordSize;
      } else {
        gave_up_least = std::min(gave_up_least, since_scored);
      }
      since_scored = kWordSize;
      if (score >= 1) {
        floor = sink->add(sink->context, candidate, score, i);
        needs = word->NeedsAt(key_start, floor);
      }
    }
    candidate += length + 1;
    ++i;
  }
  sink->floor = floor;
}

VELT_POPCNT_TARGET void OfferTableWithPopcount(const WordTable& table,
                                               WordRests* word,
                                               const TypoState& key_start,
                                               TableSink* sink) {
  OfferTable<true>(table, word, key_start, sink);
}

void OfferTableWithoutPopcount(const WordTable& table, WordRests* word,
                               const TypoState& key_start, TableSink* sink) {
  OfferTable<false>(table, word, key_start, sink);
}

}  // namespace

void SuggestIndex_OfferTable(const WordTable& table, WordRests* word,
                             const TypoState& key_start, TableSink* sink) {
  if (HasPopcount()) {
    OfferTableWithPopcount(table, word, key_start, sink);
  } else {
    OfferTableWithoutPopcount(table, word, key_start, sink);
  }
}

void SuggestIndex_KeyStart(const char* word, int32_t /*word_length*/,
                           const uint8_t* key, KeyStart* out) {
  *out = KeyStart{0, 0, 0, 0};
  TypoScorePrefix(word, reinterpret_cast<const char*>(key), kClxKeySize, out);
}

bool SuggestIndex_RangeMayEnter(const TypoState& start, const WordLetters& rest,
                                uint64_t mask, int32_t min_length,
                                int32_t max_length, int32_t floor) {
  return RangeMayEnter<false>(start, rest, mask, min_length, max_length, floor);
}

bool SuggestIndex_TableMayEnter(const WordTable& table, const KeyStart& start,
                                const WordLetters& rest, int32_t floor) {
  if (table.count == 0) return false;
  return SuggestIndex_RangeMayEnter(
      start, rest,
      start.candidateOffset < kClxKeySize ? table.wordsMask : table.tailMask,
      table.minLength, table.maxLength, floor);
}

WordRests::WordRests(const char* word, int32_t length)
    : text_(word), length_(length) {
  Make(0);
  for (Needs& needs : needs_) needs.floor = INT32_MIN;  // none made
}

uint8_t WordRests::Need(Needs* needs, int32_t length) {
  const TypoState& start = needs->start;
  const WordLetters& rest = From(start.wordOffset);
  const int64_t above = int64_t{needs->floor} + 1;
  // What the steps to start add to sum - above n.
  const int64_t before = start.sum - above * start.n;
  const int32_t rc = length - start.candidateOffset;
  const int32_t q = rest.length < rc ? rest.length : rc;
  uint8_t need = kNever;  // also for a word shorter than its key, none
  auto reaches = [&](int32_t g) {
    return before + RestGain(rest, rc, g, above) >= 0;
  };
  if (rc >= 0 && reaches(q)) {
    // The least number of pairs of one class with which the bound reaches
    // above: it grows with them. The last length's is near, so the search
    // starts there.
    int32_t least = std::min(needs->lastLeast, q);
    if (reaches(least)) {
      while (least > 0 && reaches(least - 1)) --least;
    } else {
      do {
        ++least;
      } while (!reaches(least));
    }
    needs->lastLeast = least;
    need = static_cast<uint8_t>(std::max(least - UnseenKeyBytes(start), 0));
  }
  needs->of[length] = need;
  needs->made |= uint64_t{1} << length;
  return need;
}

void WordRests::Make(int32_t offset) {
  SuggestIndex_Letters(text_ + offset, length_ - offset, &rests_[offset]);
  have_[offset] = true;
}

void SuggestIndex_Free(CmpLex* lex) {
  SuggestIndex* tables = lex->suggestIndex;
  if (tables == nullptr) return;
  for (int32_t i = 0; i < tables->count; ++i) std::free(tables->tables[i]);
  std::free(tables->tables);
  std::free(tables->keyClasses);
  std::free(tables);
  lex->suggestIndex = nullptr;
}

}  // namespace velt
