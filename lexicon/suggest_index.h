// The typographical suggestion search over a compressed lexicon's segments,
// with each searched segment kept as a table of whole words: a word is read
// where it lies instead of being rebuilt from the front coding, and a word,
// a run of words with a common beginning or a whole segment whose letters,
// lengths and beginning could not lift it above a full list's last score is
// passed over unscored. The lists are exactly those of scoring every word.
#ifndef VELT_LEXICON_SUGGEST_INDEX_H_
#define VELT_LEXICON_SUGGEST_INDEX_H_

#include <cstdint>
#include <cstring>

#include "lexicon/compressed_lexicon.h"
#include "text/char_class.h"
#include "text/suggestion_list.h"
#include "text/typo_score.h"

namespace velt {

// The most a byte earns in a pair of TypoScore's walk with a byte of
// another letter class: the key table's largest credit off its diagonal.
constexpr int32_t kMostCrossCredit = 60;

// What the bound needs of the word being corrected (under kWordSize bytes).
struct WordLetters {
  int32_t length;
  uint64_t mask;      // LetterMask: two bits a letter class
  int32_t beyondTwo;  // bytes past the second of their class
  // Each byte's most in a pair with a byte of another class (its key table
  // row's largest credit off the diagonal; 0 for a byte without a base
  // letter): crossTop[k] sums the k largest, crossOver[t + 1] counts those
  // above t (t from -1 to kMostCrossCredit).
  uint16_t crossTop[kWordSize];
  uint8_t crossOver[kMostCrossCredit + 2];
};
void SuggestIndex_Letters(const char* word, int32_t length, WordLetters* out);

// Two bits a letter class (one per base letter A-Z, one for bytes without a
// base letter, one for other bases): the class occurs once or more, twice
// or more. Two bytes earn more than kMostCrossCredit as a pair of
// TypoScore's walk only when their classes are equal.
uint64_t SuggestIndex_Mask(const char* text, int32_t length);

// Whether a candidate of this length and letter mask could get a TypoScore
// above floor against the word; false only when it cannot.
bool SuggestIndex_MayEnter(const WordLetters& word, uint64_t mask,
                           int32_t length, int32_t floor);

// The segment keys' test against the word's first three bytes, for keys
// that share no letter class with them: TypoScore's walk then only pairs
// the bytes in place (no match, swap or skipped byte is possible), so the
// score is the sum of three credits read from a table made once a call.
struct KeyCredits {
  bool usable;            // the word has three bytes or more
  uint8_t seen[256];      // 1: the byte's class occurs in those three
  int8_t credit[3][256];  // a key byte's credit at each position
  uint8_t base[3];        // the three bytes' base letters
  // A key byte's credit in a pair with the word's first, second and third
  // byte that the walk makes without looking further (a match, bytes of one
  // base, or bytes of other bases with nothing to follow): what the two
  // bytes earn as one-byte texts.
  int8_t paired[3][256];
  uint32_t classes;     // SuggestIndex_KeyClasses' bits of the three bytes
  int32_t noClassMost;  // the largest credit sum of a key that shares none
};
// With bytes, only the credits of those byte_count bytes are made (and
// noClassMost is theirs): a search whose keys hold no other bytes needs no
// more.
void SuggestIndex_KeyCredits(const char* prefix, int32_t prefix_length,
                             KeyCredits* out, const uint8_t* bytes = nullptr,
                             int32_t byte_count = 256);
// The sum of the three credits of a key of three bytes (its TypoScore is
// the sum over three, 0 for a sum of 0 or less), or kNoKeySum when the key
// shares a class with the prefix and takes the full walk. Inline: the
// search asks it of every key, and tests its threshold on the sum.
constexpr int32_t kNoKeySum = -1000;
// The sum alone, for a key already known to share no class.
inline int32_t SuggestIndex_CreditSum(const KeyCredits& credits,
                                      const uint8_t* key) {
  return credits.credit[0][key[0]] + credits.credit[1][key[1]] +
         credits.credit[2][key[2]];
}
inline int32_t SuggestIndex_KeySum(const KeyCredits& credits,
                                   const uint8_t* key) {
  if (!credits.usable ||
      (credits.seen[key[0]] | credits.seen[key[1]] | credits.seen[key[2]])) {
    return kNoKeySum;
  }
  return SuggestIndex_CreditSum(credits, key);
}
// One word a directory entry: a bit for each letter class of its key's
// three bytes (as KeyCredits::seen sees them), or kShortKey for a key of
// one or two bytes (a word itself), or kEmptyKey. The key test skips a key
// that shares no class with the word on this word alone, when no such key
// can pass (KeyCredits::noClassMost); so it looks only at the entries that
// have one of the word's bits, read from a bitmap of the entries for each
// bit. Made on first use and kept until the lexicon closes (8 bytes an
// entry); null when memory runs out.
constexpr uint32_t kShortKey = uint32_t{1} << 30;
constexpr uint32_t kEmptyKey = uint32_t{1} << 31;
struct KeyClasses {
  const uint32_t* of;       // an entry's class word
  const uint64_t* entries;  // bit b's bitmap: entries[b * words + i / 64]
  int32_t words;            // uint64_t words a bitmap
  int32_t byteCount;        // the bytes that keys of three bytes hold
  uint8_t bytes[256];
};
const KeyClasses* SuggestIndex_KeyClasses(CmpLex* lex);

// TypoScore(prefix, key) for a key of three bytes, or -1 when the key
// shares a class with the prefix and takes the full walk.
inline int32_t SuggestIndex_KeyScore(const KeyCredits& credits,
                                     const uint8_t* key) {
  const int32_t sum = SuggestIndex_KeySum(credits, key);
  if (sum == kNoKeySum) return -1;
  return sum <= 0 ? 0 : sum / kClxKeySize;
}

// Where TypoScorePrefix's walk of the prefix over a key's first two bytes
// stands, for usable credits and a key whose second byte is not NUL. Over
// two bytes the walk takes one of a few paths, each told by base letters
// alone; the search asks it once for each first two bytes of its keys.
[[gnu::always_inline]] inline TypoState SuggestIndex_KeyPair(
    const KeyCredits& credits, const uint8_t* key) {
  const uint8_t b0 = BaseLetter[key[0]];
  const uint8_t b1 = BaseLetter[key[1]];
  const uint8_t w0 = credits.base[0];
  const uint8_t w1 = credits.base[1];
  int32_t sum;
  if (b0 == w0) {  // a match or two bytes of one base
    sum = credits.paired[0][key[0]];
  } else if (w1 != 0 && b1 != 0 && b0 == w1 && b1 == w0) {  // a swap
    return TypoState{2, 2, 120, 2};
  } else if (w1 != 0 && b0 == w1) {
    // The word's first byte alone, then its second pairs the key's first;
    // its third and the key's second pair only if of one base, else the
    // next step would read the key's third byte.
    sum = 50 + credits.paired[1][key[0]];
    if (b1 == credits.base[2]) {
      return TypoState{3, 2, sum + credits.paired[2][key[1]], 3};
    }
    return TypoState{2, 1, sum, 2};
  } else if (b1 != 0 && b1 == w0) {  // the key's first byte alone
    return TypoState{1, 2, 50 + credits.paired[0][key[1]], 2};
  } else {  // a substitution
    sum = credits.credit[0][key[0]];
  }
  // The second bytes pair if of one base; else the next step would read
  // the key's third byte.
  if (b1 == w1) return TypoState{2, 2, sum + credits.paired[1][key[1]], 2};
  return TypoState{1, 1, sum, 1};
}

// TypoScorePrefix's walk of the word over a whole key of three bytes, on
// from *state (where it stands after the key's bytes before state's
// candidate offset), for credits made from the word's first three bytes.
// False, with *state as it was, where a step would need the credit of a
// later byte of the word: then the caller walks.
[[gnu::always_inline]] inline bool SuggestIndex_KeyRest(
    const KeyCredits& credits, const char* word, const uint8_t* key,
    TypoState* state) {
  const auto* w = reinterpret_cast<const uint8_t*>(word);
  int32_t wo = state->wordOffset;
  int32_t co = state->candidateOffset;
  int32_t sum = state->sum;
  int32_t n = state->n;
  while (co < kClxKeySize) {
    const uint8_t x = w[wo];
    const uint8_t y = key[co];
    if (x == 0 || y == 0) break;  // a text has ended
    const uint8_t bx = BaseLetter[x];
    const uint8_t by = BaseLetter[y];
    if (bx == by) {  // a match or two bytes of one base
      if (wo < kClxKeySize) {
        sum += credits.paired[wo][y];
      } else if (x == y) {
        sum += 100;
      } else {
        return false;
      }
      ++wo;
      ++co;
      ++n;
      continue;
    }
    if (co + 1 >= kClxKeySize) break;  // the step would read past the key
    const uint8_t x1 = BaseLetter[w[wo + 1]];
    const uint8_t y1 = BaseLetter[key[co + 1]];
    if (x1 != 0 && y1 != 0 && by == x1 && y1 == bx) {  // a swap
      sum += 120;
      wo += 2;
      co += 2;
      n += 2;
    } else if (x1 != 0 && by == x1) {  // the word's byte alone
      sum += 50;
      ++wo;
      ++n;
    } else if (y1 != 0 && bx == y1) {  // the key's byte alone
      sum += 50;
      ++co;
      ++n;
    } else {  // a substitution
      if (wo >= kClxKeySize) return false;
      sum += credits.credit[wo][y];
      ++wo;
      ++co;
      ++n;
    }
  }
  *state = TypoState{wo, co, sum, n};
  return true;
}

// TypoScore(prefix, key) for a key of three bytes whose walk over its first
// two bytes stands at pair (TypoScorePrefix's state), or -1 when there is no
// table (a word under three bytes) or the key is a shorter text (a NUL
// inside it, from a damaged file). Keys in directory order share their
// first two bytes in runs, so pair is made once a run; the rest of the walk
// reads at most the word's last two bytes and the key's last two, and each
// state it can stand in after the two bytes is finished here as the walk
// would. Inline: the search asks it of most keys.
[[gnu::always_inline]] inline int32_t SuggestIndex_KeyFinish(
    const KeyCredits& credits, const TypoState& pair, const uint8_t* key) {
  if (!credits.usable || key[1] == 0) return -1;
  const uint8_t second_base = BaseLetter[key[1]];
  const uint8_t third_base = BaseLetter[key[2]];
  int32_t sum = pair.sum;
  int32_t n = pair.n + 2;
  int32_t left_over = 0;  // bytes of one text alone at the end
  const int32_t at = pair.wordOffset * 4 + pair.candidateOffset;
  if (at == 2 * 4 + 2) {  // the third bytes are the last pair
    sum += credits.paired[2][key[2]];
    n = pair.n + 1;
  } else if (at == 1 * 4 + 1) {  // the second bytes differ in base
    const bool word_alone =
        credits.base[2] != 0 && second_base == credits.base[2];
    const bool key_alone = third_base != 0 && third_base == credits.base[1];
    if (word_alone && key_alone) {  // a swap
      sum += 120;
    } else if (word_alone) {  // then the word's third and key's second pair
      sum += 50 + credits.paired[2][key[1]];
      n = pair.n + 3;
      left_over = 1;
    } else if (key_alone) {  // then the word's second and key's third pair
      sum += 50 + credits.paired[1][key[2]];
      n = pair.n + 3;
      left_over = 1;
    } else {  // a substitution, then the third bytes as the last pair
      sum += credits.credit[1][key[1]] + credits.paired[2][key[2]];
    }
  } else if (at == 1 * 4 + 2) {  // the word's second against the key's third
    if (third_base == credits.base[1]) {
      sum += credits.paired[1][key[2]];
      left_over = 1;
    } else if (credits.base[2] != 0 && third_base == credits.base[2]) {
      sum += 50 + credits.paired[2][key[2]];
    } else {
      sum += credits.credit[1][key[2]];
      left_over = 1;
    }
  } else if (at == 2 * 4 + 1) {  // the word's third against the key's second
    if (third_base != 0 && third_base == credits.base[2]) {
      sum += 50 + credits.paired[2][key[2]];
    } else {
      sum += credits.credit[2][key[1]];
      left_over = 1;
    }
  } else if (at == 3 * 4 + 2) {  // the word has ended
    n = pair.n + 1;
    left_over = 1;
  } else {
    return -1;
  }
  return sum <= 0 ? 0 : (sum + 50 * left_over) / n;
}

// The word being corrected, with its letters from each offset on, made as
// the bounds ask for them.
class WordRests {
 public:
  WordRests(const char* word, int32_t length);
  const char* text() const { return text_; }
  int32_t length() const { return length_; }
  const WordLetters& From(int32_t offset) {
    if (!have_[offset]) Make(offset);
    return rests_[offset];
  }
  // For each length of a candidate whose walk stands at start after its
  // table's key, the pairs of one class its bytes after the key (its tail
  // mask) must be able to make with the word's rest there, for the bound
  // from start to pass at floor (kNever: none can). So the bound is one
  // look-up and, only where it decides, a bit count. A length's need is
  // made when a word of that length first passes the test with the need 0
  // it starts with (Need). Tables whose keys leave the walk in the same
  // state share them, and the best-first search asks for two floors in
  // turn (a visit before the last kept word's may equal its score): each
  // state and floor has one of kNeedsKept slots by its hash, and keeps its
  // needs until another takes the slot.
  static constexpr uint8_t kNever = 255;
  struct Needs {
    TypoState start;
    int32_t floor;
    uint64_t made;      // a bit for each length whose need is made
    int32_t lastLeast;  // the pairs the last made need asked for
    uint8_t of[kWordSize];
  };
  Needs* NeedsAt(const TypoState& start, int32_t floor) {
    const uint32_t mix = (static_cast<uint32_t>(start.sum) * 0x9E3779B1u) ^
                         (static_cast<uint32_t>(start.n) << 8) ^
                         (static_cast<uint32_t>(start.wordOffset) << 16) ^
                         (static_cast<uint32_t>(start.candidateOffset) << 24) ^
                         (static_cast<uint32_t>(floor) * 0x85EBCA77u);
    Needs& at = needs_[(mix * 0x2545F491u) >> (32 - kNeedsBits)];
    if (at.floor != floor || at.start.sum != start.sum ||
        at.start.n != start.n || at.start.wordOffset != start.wordOffset ||
        at.start.candidateOffset != start.candidateOffset) {
      at.start = start;
      at.floor = floor;
      at.made = 0;
      at.lastLeast = 0;
      std::memset(at.of, 0, sizeof at.of);
    }
    return &at;
  }
  // Makes needs->of[length].
  uint8_t Need(Needs* needs, int32_t length);

 private:
  void Make(int32_t offset);

  const char* text_;
  int32_t length_;
  WordLetters rests_[kWordSize];
  bool have_[kWordSize] = {};
  static constexpr int32_t kNeedsBits = 5;
  static constexpr int32_t kNeedsKept = 1 << kNeedsBits;
  Needs needs_[kNeedsKept];
};

// Words that share their first four bytes and more (the longest such prefix
// of them all is prefixLength), kept together so that one bound can pass over
// all of them.
struct WordRun {
  int32_t first;     // its first word
  int32_t end;       // the word after its last
  uint32_t textEnd;  // where the word after its last begins in text
  uint8_t prefixLength;
  uint8_t minLength;
  uint8_t maxLength;
  uint64_t wordsMask;  // every bit of the words' masks
  uint64_t tailMask;   // every bit of the masks of their bytes after the prefix
};

// Runs of fewer words are not kept: a bound costs about a word's test.
constexpr int32_t kMinRunWords = 3;

// The words of one searched segment as the walk rebuilds them, in order,
// each NUL-terminated in text, with what the bounds need of each word and
// of the whole segment.
struct WordTable {
  int32_t count;
  uint8_t minLength;  // of its words (0 when it has none)
  uint8_t maxLength;
  uint64_t wordsMask;     // every bit of the words' masks
  uint64_t tailMask;      // every bit of the masks of their bytes after the key
  const uint64_t* tails;  // the mask of each word's bytes after the key
  const uint8_t* shared;  // leading bytes shared with the word before
  const uint8_t* lengths;
  const char* text;
  int32_t runCount;
  const WordRun* runs;  // in order
};

// The table of loaded segment index, made on its first search and kept until
// the lexicon closes (10 bytes a word beside the word and its NUL, 32 a run,
// 72 a table). Null for a lexicon with a budget (its segments come and go) or
// when memory runs out.
const WordTable* SuggestIndex_Table(CmpLex* lex, int32_t index,
                                    const SegmentRecord* seg);

// The table of segment index if one was made, else null. A table is made
// only from a loaded segment, and without a budget a loaded segment stays:
// a search that finds the table need not look at the segment.
const WordTable* SuggestIndex_MadeTable(CmpLex* lex, int32_t index);

// Where the words of a table go: add takes a word that scored above floor
// (its text stays where the table holds it) with its place in the table,
// and returns the floor from then on.
struct TableSink {
  int32_t floor;
  int32_t (*add)(void* context, const char* word, int16_t score,
                 int32_t position);
  void* context;
};

// Offers the table's words in order as the plain typographical walk over the
// segment does, passing over those that cannot score above the sink's floor.
// key_start is SuggestIndex_KeyStart's for the table's key.
void SuggestIndex_OfferTable(const WordTable& table, WordRests* word,
                             const TypoState& key_start, TableSink* sink);

// Where TypoScore's walk of the word against any candidate that begins with
// a segment's three-byte key stands after the steps that read only the key.
using KeyStart = TypoState;
void SuggestIndex_KeyStart(const char* word, int32_t word_length,
                           const uint8_t* key, KeyStart* out);

// Whether a word of the table could get a TypoScore above floor against the
// word (whose letters from start.wordOffset on are rest); false only when
// none can.
bool SuggestIndex_TableMayEnter(const WordTable& table, const KeyStart& start,
                                const WordLetters& rest, int32_t floor);

// The same for candidates of min_length to max_length bytes whose walks all
// stand at start (after the steps that read only bytes they share) and whose
// bytes from start.candidateOffset on have no mask bit outside mask.
bool SuggestIndex_RangeMayEnter(const TypoState& start, const WordLetters& rest,
                                uint64_t mask, int32_t min_length,
                                int32_t max_length, int32_t floor);

// Frees the tables of lex (at close).
void SuggestIndex_Free(CmpLex* lex);

}  // namespace velt

#endif  // VELT_LEXICON_SUGGEST_INDEX_H_
