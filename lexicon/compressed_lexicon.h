// Compressed lexicons (.clx): read-only word lists whose segments are loaded
// from the file on demand, under an optional memory budget with
// least-recently-used eviction. doc/lexicon_formats.md describes the file.
#ifndef VELT_LEXICON_COMPRESSED_LEXICON_H_
#define VELT_LEXICON_COMPRESSED_LEXICON_H_

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/debug_log.h"
#include "lexicon/lexicon.h"
#include "text/pool.h"

namespace velt {

constexpr uint32_t kClxMagic = 0x57000501;

// Section ids of a .clx file.
enum ClxSection : uint32_t {
  kClxLanguage = 1,
  kClxCharFormat = 2,
  kClxSuffixTables = 3,
  kClxDirectory = 4,
  kClxSegmentData = 5,
};

constexpr int kClxDirEntrySize = 11;  // key (3), offset (4), size (4)
constexpr int kClxKeySize = 3;
constexpr int kClxMaxSuffix1 = 30;  // codes 2..31
constexpr int16_t kClxOneBytePerChar = 1;
constexpr int16_t kClxUnicode = 2;

// One directory entry. data is null while the segment is not loaded.
struct SegmentRecord {
  uint8_t* data;
  uint32_t size;
  uint32_t offset;   // from the first byte of the segment data
  uint32_t lastUse;  // CmpLex::clock value of the latest use
  uint8_t key[kClxKeySize];
  uint8_t indexed;  // data is followed by a restart index (segment_search.h)
};

// The texts of one suffix table: bytes holds them NUL-terminated, one after
// another; texts[i] points into bytes.
struct SuffixTable {
  char* bytes;
  const char** texts;
  int32_t count;
};

// The directory as the file holds it (kClxDirEntrySize bytes per segment)
// and room for the records, each unpacked from its entry on first use, so
// that an open lexicon holds little more than the file's directory.
// directory[i] is a pointer to record i. Look-ups of several threads may
// meet on a record: the unpacked bit is read with acquire order, and the
// first use of a record unpacks it under unpackGuard.
struct SegmentDirectory {
  SegmentRecord* records;  // zero-filled storage for every record
  uint8_t* raw;            // the entries, in file order
  uint8_t* unpacked;       // one bit per record
  std::mutex* unpackGuard;
  SegmentRecord* operator[](int32_t i) const {
    const uint8_t bits = std::atomic_ref<uint8_t>(unpacked[i >> 3])
                             .load(std::memory_order_acquire);
    if ((bits & (1u << (i & 7))) == 0) Unpack(i);
    return records + i;
  }
  void Unpack(int32_t i) const;
};

struct FindCache;     // recent look-ups (compressed_lexicon.cc)
struct SuggestIndex;  // word tables for suggestions (suggest_index.cc)

struct CmpLex {
  char fileName[kPathSize];
  int16_t language;
  int16_t charFormat;
  SegmentDirectory directory;  // count records, ascending keys
  uint32_t* keys;              // the same keys as 24-bit numbers, for searching
  int32_t count;
  uint32_t dataStart;  // file position of the segment data
  int32_t budget;      // bytes of segment data; 0 or less: no limit
  int32_t remaining;   // budget not used by loaded segments
  uint32_t clock;
  SuffixTable suffix1;
  SuffixTable suffix2;
  Pool dataPool;     // segment data while there is no budget (never evicted)
  FindCache* cache;  // made on the first look-up without a budget
  SuggestIndex* suggestIndex;  // made on the first suggestion search
  // Threads: without a budget, look-ups and suggestions on one lexicon run
  // at the same time without a lock: a loaded segment never changes, so
  // only its load is done under loadGuard and published with release
  // order; the look-up cache is a table of seqlocked slots. With a budget,
  // segments are evicted, so each look-up or search holds loadGuard.
  std::mutex* loadGuard;
};

// Opens file_name into a new CmpLex: 0 and *out, or an error code (logged)
// with nothing left allocated.
int16_t CmpLex_Open(const char* file_name, int32_t memory_budget, CmpLex** out);
// Frees every segment, the directory, the tables, the cache and lex itself.
int16_t CmpLex_Close(CmpLex* lex);

// Makes sure seg's bytes are in memory: 0, VELT_ERR_WORD_NOT_FOUND for an
// empty segment, or a load error (logged). With a budget the caller holds
// loadGuard (or is the only thread using the lexicon).
int16_t loadSeg(CmpLex* lex, SegmentRecord* seg);

// Offers every word of loaded segment seg to list with scorer (the walk
// over the segment's bytes, which needs no word table).
void CmpLex_OfferSegment(const CmpLex* lex, const SegmentRecord* seg,
                         const char* word, int32_t word_length, Scorer scorer,
                         SuggestionList* list);

// Called for each word of a segment scan: 0 stops the scan as found, a
// negative value stops it as not found, a positive value goes on.
using ScanCallback = int (*)(const char* target, const char* word,
                             void* context);

// Rebuilds the words of a loaded segment in order. Without a callback the
// words are compared with target and the scan stops at the first word that
// sorts after it. Returns 1 when found (or stopped by the callback), else 0.
// A damaged entry (a word over 63 bytes, a suffix beyond its table, a shared
// count beyond the previous word, a missing terminator) ends the scan with 0.
int CmpLex_ScanSegment(const SegmentRecord* seg, const SuffixTable* suffix1,
                       const SuffixTable* suffix2, const char* target,
                       ScanCallback callback, void* context);

// The suffix text that the code unit (1 to 31) of a segment entry names; p
// is just past the unit and moves past the index byte of table 2. Null when
// the code names no text or the index is cut off (a damaged entry).
inline const char* CmpLex_SuffixText(uint8_t unit, const uint8_t** p,
                                     const uint8_t* end,
                                     const SuffixTable* suffix1,
                                     const SuffixTable* suffix2) {
  const SuffixTable* table = suffix1;
  int32_t index = unit - 2;
  if (unit == 1) {
    if (*p >= end) return nullptr;
    table = suffix2;
    index = *(*p)++;
  }
  return index < table->count ? table->texts[index] : nullptr;
}

// The longest word a segment entry may rebuild to.
constexpr int32_t kMaxWordLength = kWordSize - 1;

// Rebuilds the rest of one segment entry into word from pos on; p is just
// past the entry's shared count and ends past its terminator. Returns the
// word's length, or -1 for a damaged entry (the segment ends inside the
// word, a suffix beyond its table, a word over 63 bytes). Every reader of
// segments decodes through here, so all treat damage alike.
inline int32_t CmpLex_DecodeTail(const uint8_t** p, const uint8_t* end,
                                 char* word, int32_t pos,
                                 const SuffixTable* suffix1,
                                 const SuffixTable* suffix2) {
  for (;;) {
    if (*p >= end) return -1;
    const uint8_t unit = *(*p)++;
    if (unit >= 32) {
      if (pos >= kMaxWordLength) return -1;
      word[pos++] = static_cast<char>(unit);
      continue;
    }
    if (unit != 0) {
      const char* text = CmpLex_SuffixText(unit, p, end, suffix1, suffix2);
      if (text == nullptr) return -1;
      const int32_t text_length = static_cast<int32_t>(std::strlen(text));
      if (pos + text_length > kMaxWordLength) return -1;
      std::memcpy(word + pos, text, static_cast<size_t>(text_length));
      pos += text_length;
    }
    return pos;
  }
}

// Whether a word of the lexicon begins with the length bytes of prefix,
// compared without case. True when it cannot tell (a segment that does not
// load); prefixes under three bytes are not looked into.
bool CmpLex_HasPrefixNoCase(CmpLex* lex, const char* prefix, int32_t length);

// Index of the directory entry with this key, or -1.
int32_t CmpLex_FindKey(const CmpLex* lex, const uint8_t key[kClxKeySize]);

extern const LexOps kCmpLexOps;

// The find operation for a word of length bytes whose buffer holds at least
// kPaddedWordBytes readable bytes, zero from its NUL on: its cache key is
// then read as whole lanes instead of byte by byte. A word with other bytes
// after its NUL is still answered right, only never from the cache.
constexpr int32_t kPaddedWordBytes = 32;
int16_t CmpLex_FindPadded(void* state, const char* word, int32_t length,
                          bool case_sensitive);

}  // namespace velt

#endif  // VELT_LEXICON_COMPRESSED_LEXICON_H_
