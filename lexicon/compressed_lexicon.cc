// Compressed lexicons: opening a .clx file (header sections, suffix tables
// and segment directory only), loading segments on demand under the memory
// budget, exact and case-insensitive look-ups and the candidate search.
#include "lexicon/compressed_lexicon.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "lexicon/buf_file.h"
#include "lexicon/segment_search.h"
#include "lexicon/suggest_index.h"
#include "lexicon/typo_table_search.h"
#include "text/char_class.h"
#include "text/string_util.h"
#include "text/typo_score.h"
#include "velt.h"

namespace velt {
namespace {

constexpr uint32_t kDataPoolUnitSize = 4096;  // 16 KB chunks of segment data
constexpr uint32_t kDataPoolUnitCount = 4;

uint32_t GetBE32(const uint8_t* p) {
  uint32_t raw;
  std::memcpy(&raw, p, 4);
  // The file stores numbers big-endian; the engine runs little-endian.
  return SwapBytes32(raw);
}

// Reads one big-endian number: false at end of file.
bool ReadBE32(BufFile* file, uint32_t* value) {
  uint8_t bytes[4];
  if (BufFile_Read(file, bytes, 4) != 4) return false;
  *value = GetBE32(bytes);
  return true;
}

// Keys as 24-bit numbers, first byte highest: the order of three unsigned
// bytes, without a library call per comparison.
inline uint32_t KeyValue(const uint8_t* k) {
  return (uint32_t{k[0]} << 16) | (uint32_t{k[1]} << 8) | k[2];
}

inline int CompareKeys(const uint8_t* a, const uint8_t* b) {
  const uint32_t x = KeyValue(a), y = KeyValue(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

void FreeSuffixTable(SuffixTable* table) {
  std::free(table->bytes);
  std::free(table->texts);
  *table = {nullptr, nullptr, 0};
}

void FreeDirectory(CmpLex* lex) {
  // Without a budget the segment data live in dataPool.
  // Records never used still hold no data.
  if (lex->directory.records != nullptr && lex->budget > 0) {
    for (int32_t i = 0; i < lex->count; ++i) {
      std::free(lex->directory.records[i].data);
    }
  }
  std::free(lex->directory.records);
  std::free(lex->directory.raw);
  std::free(lex->directory.unpacked);
  std::free(lex->keys);
  lex->directory.records = nullptr;
  lex->directory.raw = nullptr;
  lex->directory.unpacked = nullptr;
  lex->keys = nullptr;
  lex->count = 0;
}

// Reads n bytes from the current position, the large part straight from
// the file rather than through the 1 KB buffer: a directory of tens of KB
// then takes one read call instead of one per kilobyte. The bytes
// delivered: fewer than n at end of file or on a failed read.
int32_t ReadBlock(BufFile* file, uint8_t* dst, int32_t n) {
  const int32_t start = BufFile_Tell(file);
  const int32_t buffered = file->count - file->index;
  int32_t got = BufFile_Read(file, dst, n < buffered ? n : buffered);
  if (got == n) return got;
  // The buffer is used up, so the handle stands just past its bytes.
  const FileLayer& layer = ActiveFileLayer();
  while (got < n) {
    const int32_t r = layer.read(file->handle, dst + got, n - got);
    if (r <= 0) break;
    got += r;
  }
  if (BufFile_Seek(file, start + got, 0) < 0) return got < n ? got : n - 1;
  return got;
}

// What open has learnt about the file besides the CmpLex fields.
struct OpenScan {
  BufFile* file;
  const char* name;
  int64_t fileSize;
  bool seenDirectory;
  bool seenData;
  uint32_t dataLength;  // as the section header says
};

int16_t ReadError(const OpenScan& scan) {
  DebugLog("%s: read error", scan.name);
  return VELT_ERR_READ;
}

int16_t OutOfMemory(const OpenScan& scan) {
  DebugLog("%s: out of memory", scan.name);
  return VELT_ERR_NO_MEMORY;
}

int16_t Invalid(const OpenScan& scan) {
  DebugLog("%s invalid compressed lexicon", scan.name);
  return VELT_ERR_BAD_FORMAT;
}

int64_t BytesLeft(const OpenScan& scan) {
  return scan.fileSize - BufFile_Tell(scan.file);
}

// One suffix table: a length whose low 16 bits count, then that many bytes
// of NUL-terminated texts. Bytes after the last NUL are not a text.
int16_t ReadSuffixTable(OpenScan* scan, SuffixTable* table) {
  uint32_t raw_length;
  if (!ReadBE32(scan->file, &raw_length)) return ReadError(*scan);
  const int32_t length = static_cast<int32_t>(raw_length & 0xFFFF);
  table->bytes = static_cast<char*>(std::malloc(length + 1));
  if (table->bytes == nullptr) return OutOfMemory(*scan);
  if (BufFile_Read(scan->file, table->bytes, length) != length) {
    return ReadError(*scan);
  }
  table->bytes[length] = '\0';
  int32_t count = 0;
  for (int32_t i = 0; i < length; ++i) count += table->bytes[i] == '\0';
  if (count == 0) return 0;
  table->texts =
      static_cast<const char**>(std::malloc(sizeof(const char*) * count));
  if (table->texts == nullptr) return OutOfMemory(*scan);
  const char* text = table->bytes;
  for (int32_t i = 0; i < count; ++i) {
    table->texts[i] = text;
    text += std::strlen(text) + 1;
  }
  table->count = count;
  return 0;
}

// Reads and drops bytes of a section that the reader does not use, so that
// a read failure there is still reported.
bool SkipBytes(BufFile* file, uint32_t bytes) {
  uint8_t sink[256];
  while (bytes > 0) {
    const int32_t n = bytes < sizeof sink ? static_cast<int32_t>(bytes)
                                          : static_cast<int32_t>(sizeof sink);
    if (BufFile_Read(file, sink, n) != n) return false;
    bytes -= static_cast<uint32_t>(n);
  }
  return true;
}

// Offset and size of segment i, from the file's entry.
uint32_t EntryOffset(const CmpLex& lex, int32_t i) {
  return GetBE32(lex.directory.raw + i * kClxDirEntrySize + 3);
}
uint32_t EntrySize(const CmpLex& lex, int32_t i) {
  return GetBE32(lex.directory.raw + i * kClxDirEntrySize + 7);
}

int16_t ReadDirectory(OpenScan* scan, CmpLex* lex, uint32_t length) {
  if (length > BytesLeft(*scan)) return ReadError(*scan);
  if (length < 4) return Invalid(*scan);
  uint32_t n;
  if (!ReadBE32(scan->file, &n)) return ReadError(*scan);
  // A count that the section cannot hold is damage, not a short directory.
  if (n > (length - 4) / kClxDirEntrySize) {
    if (!SkipBytes(scan->file, length - 4)) return ReadError(*scan);
    return Invalid(*scan);
  }
  FreeDirectory(lex);
  const uint32_t raw_bytes = n * kClxDirEntrySize;
  if (n > 0) {
    SegmentDirectory& dir = lex->directory;
    // Zero-filled and untouched until records are used.
    dir.records =
        static_cast<SegmentRecord*>(std::calloc(n, sizeof(SegmentRecord)));
    dir.raw = static_cast<uint8_t*>(std::malloc(raw_bytes));
    dir.unpacked = static_cast<uint8_t*>(std::calloc((n + 7) / 8, 1));
    lex->keys = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * n));
    if (dir.records == nullptr || dir.raw == nullptr ||
        dir.unpacked == nullptr || lex->keys == nullptr) {
      return OutOfMemory(*scan);
    }
    if (ReadBlock(scan->file, dir.raw, static_cast<int32_t>(raw_bytes)) !=
        static_cast<int32_t>(raw_bytes)) {
      return ReadError(*scan);
    }
  }
  if (!SkipBytes(scan->file, length - 4 - raw_bytes)) return ReadError(*scan);
  for (uint32_t i = 0; i < n; ++i) {
    lex->keys[i] = KeyValue(lex->directory.raw + i * kClxDirEntrySize);
    lex->count = static_cast<int32_t>(i + 1);
    // Look-ups rely on the binary search, so the order is checked here.
    if (i > 0 && lex->keys[i - 1] >= lex->keys[i]) return Invalid(*scan);
  }
  scan->seenDirectory = true;
  return 0;
}

int16_t ReadSections(OpenScan* scan, CmpLex* lex) {
  uint32_t id;
  if (!ReadBE32(scan->file, &id)) return Invalid(*scan);
  for (;;) {
    uint32_t length;
    if (!ReadBE32(scan->file, &length)) {
      DebugLog("%s: error reading section length", scan->name);
      return VELT_ERR_BAD_FORMAT;
    }
    uint32_t value;
    int16_t rc = 0;
    switch (id) {
      case kClxLanguage:
        if (!ReadBE32(scan->file, &value)) return ReadError(*scan);
        lex->language = static_cast<int16_t>(value & 0xFFFF);
        break;
      case kClxCharFormat:
        if (!ReadBE32(scan->file, &value)) return ReadError(*scan);
        lex->charFormat = static_cast<int16_t>(value & 0xFFFF);
        if (lex->charFormat == kClxUnicode) {
          DebugLog("%s: Unicode lexicon not supported", scan->name);
          return VELT_ERR_UNSUPPORTED;
        }
        if (lex->charFormat != kClxOneBytePerChar) return Invalid(*scan);
        break;
      case kClxSuffixTables:
        FreeSuffixTable(&lex->suffix1);
        FreeSuffixTable(&lex->suffix2);
        rc = ReadSuffixTable(scan, &lex->suffix1);
        if (rc == 0) rc = ReadSuffixTable(scan, &lex->suffix2);
        break;
      case kClxDirectory:
        rc = ReadDirectory(scan, lex, length);
        break;
      case kClxSegmentData:
        lex->dataStart = static_cast<uint32_t>(BufFile_Tell(scan->file));
        scan->dataLength = length;
        scan->seenData = true;
        [[fallthrough]];
      default:
        // A length past the end of the file ends the sections; seeking by
        // it could move backwards once taken as a signed offset.
        if (length > BytesLeft(*scan)) return 0;
        if (BufFile_Seek(scan->file, static_cast<int32_t>(length), 1) < 0) {
          return ReadError(*scan);
        }
        break;
    }
    if (rc < 0) return rc;
    if (!ReadBE32(scan->file, &id)) return 0;
  }
}

// Every segment must lie inside the segment data that the file holds.
bool SegmentsInsideData(const OpenScan& scan, const CmpLex& lex) {
  int64_t limit = scan.fileSize - lex.dataStart;
  if (scan.dataLength < limit) limit = scan.dataLength;
  for (int32_t i = 0; i < lex.count; ++i) {
    if (static_cast<int64_t>(EntryOffset(lex, i)) + EntrySize(lex, i) > limit) {
      return false;
    }
  }
  return true;
}

int16_t ReadLexicon(OpenScan* scan, CmpLex* lex, int32_t budget) {
  uint8_t magic_bytes[4];
  if (BufFile_Read(scan->file, magic_bytes, 4) != 4) {
    DebugLog("%s: error reading magic number", scan->name);
    return VELT_ERR_BAD_FORMAT;
  }
  const uint32_t magic = GetBE32(magic_bytes);
  if (magic != kClxMagic) {
    DebugLog("%s: magic number 0x%lx != 0x%lx", scan->name,
             static_cast<unsigned long>(magic),
             static_cast<unsigned long>(kClxMagic));
    return VELT_ERR_BAD_FORMAT;
  }
  if (BufFile_Seek(scan->file, 0, 2) < 0) return ReadError(*scan);
  scan->fileSize = BufFile_Tell(scan->file);
  if (BufFile_Seek(scan->file, 4, 0) < 0) return ReadError(*scan);
  Pool_Init(&lex->dataPool, kDataPoolUnitSize, kDataPoolUnitCount);

  int16_t rc = ReadSections(scan, lex);
  if (rc < 0) return rc;
  if (!scan->seenDirectory || !scan->seenData || lex->count == 0 ||
      !SegmentsInsideData(*scan, *lex)) {
    return Invalid(*scan);
  }
  lex->budget = budget;
  lex->remaining = budget;
  lex->clock = 0;
  if (budget > 0) {
    for (int32_t i = 0; i < lex->count; ++i) {
      if (EntrySize(*lex, i) > static_cast<uint32_t>(budget)) {
        DebugLog("%s: segment size %lu > budget %lu", scan->name,
                 static_cast<unsigned long>(EntrySize(*lex, i)),
                 static_cast<unsigned long>(budget));
        return VELT_ERR_NO_MEMORY;
      }
    }
  }
  return 0;
}

// The least recently used loaded segment (the first on a tie), or null.
SegmentRecord* LeastRecentlyUsed(CmpLex* lex) {
  SegmentRecord* oldest = nullptr;
  for (int32_t i = 0; i < lex->count; ++i) {
    // Records never used hold no data.
    SegmentRecord* seg = &lex->directory.records[i];
    if (seg->data != nullptr &&
        (oldest == nullptr || seg->lastUse < oldest->lastUse)) {
      oldest = seg;
    }
  }
  return oldest;
}

void MakeKey(const char* word, uint8_t key[kClxKeySize]) {
  key[0] = key[1] = key[2] = 0;
  for (int i = 0; i < kClxKeySize && word[i] != '\0'; ++i) {
    key[i] = static_cast<uint8_t>(word[i]);
  }
}

bool IsShortWord(const char* word) {
  return word[0] == '\0' || word[1] == '\0' || word[2] == '\0';
}

// Recent look-ups of a lexicon without a budget: (word, case flag) ->
// found. Its segments, once loaded, stay unchanged until close, so an
// answer never goes stale, and a hit skips only work whose effects (the
// use stamps) nothing reads without a budget. Text repeats its words: the
// 4,096 commonest forms of English prose are over 90 % of its words.
// Each word has a set of two slots: a direct-mapped table of as many slots
// lost over half its misses to two words taking turns at one slot.
constexpr uint32_t kFindCacheSetBits = 14;
constexpr uint32_t kFindCacheSets = 1u << kFindCacheSetBits;
constexpr int32_t kCachedWordMax = 21;  // longer words are not kept
constexpr uint8_t kCacheCaseSensitive = 1;
constexpr uint8_t kCacheFound = 1;

// A slot is three 64-bit lanes. Bytes 0..20: the word padded with NUL
// bytes, byte 21: its length (0: empty slot), byte 22: the case flag, byte
// 23: found. The word sits at the front so that the key is its first 24
// bytes masked to its length. Slot and probe are compared lane by lane,
// byte 23 left out.
constexpr int kLanes = 3;
constexpr int kLengthByte = 21;
constexpr int kCaseByte = 22;
constexpr int kFoundByte = 23;
constexpr int kLastLaneStart = 8 * (kLanes - 1);
struct FindCacheEntry {
  uint64_t lanes[kLanes];
};

// Where byte i of a lane lies in its value.
constexpr int LaneShift(int i) {
  return std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
}
constexpr uint64_t kLastLaneMask = ~(uint64_t{0xFF} << LaneShift(7));

struct FindCacheSlot {
  std::atomic<uint64_t> lanes[kLanes];
};

// The answer used last in slots[0]: a new one pushes the other out of
// slots[1], and a hit on slots[1] swaps the two. Threads share the table:
// each set is a seqlock (seq odd while a writer is at it), so a reader
// never takes half of one word's slot and half of another's for a hit.
// Seq and slots share one cache line where the table is aligned to 64.
struct FindCacheSet {
  std::atomic<uint32_t> seq;
  uint32_t unused;
  FindCacheSlot slots[2];
  uint64_t padding;
};
static_assert(sizeof(FindCacheSet) == 64);

}  // namespace

struct FindCache {
  FindCacheSet sets[kFindCacheSets];
  void* block;  // what was allocated, for free
};

namespace {

struct CacheProbe {
  FindCacheSet* set;      // the word's set, or null: not to be cached
  FindCacheEntry wanted;  // what a slot holds for this word and flag
  bool hit;
  bool found;  // the cached answer, on a hit
};

// Made on first use, so that an open lexicon costs no more memory.
[[gnu::noinline]] FindCache* MakeCache(CmpLex* lex) {
  // Zero bytes are a valid table of empty slots. The sets start on a cache
  // line (malloc promises less).
  constexpr size_t kLine = 64;
  void* block = std::calloc(1, sizeof(FindCache) + kLine);
  if (block == nullptr) return nullptr;  // look-ups just go uncached
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kLine - 1) &
                          ~static_cast<uintptr_t>(kLine - 1);
  auto* made = reinterpret_cast<FindCache*>(start);
  made->block = block;
  FindCache* expected = nullptr;
  if (!std::atomic_ref<FindCache*>(lex->cache)
           .compare_exchange_strong(expected, made,
                                    std::memory_order_acq_rel)) {
    std::free(block);  // another thread made it first
    return expected;
  }
  return made;
}

inline FindCache* CacheOf(CmpLex* lex) {
  FindCache* cache =
      std::atomic_ref<FindCache*>(lex->cache).load(std::memory_order_acquire);
  return cache != nullptr ? cache : MakeCache(lex);
}

// Whether slot holds the entry want (its found byte left out); *found then
// tells the answer.
[[gnu::always_inline]] inline bool SlotHolds(const FindCacheSlot& slot,
                                             const uint64_t want[kLanes],
                                             bool* found) {
  // Acquire loads (plain loads on x86), not a fence, which thread
  // sanitizers do not model: a lane a writer has stored already makes the
  // second look at seq see that writer's odd value.
  const uint64_t have[kLanes] = {slot.lanes[0].load(std::memory_order_acquire),
                                 slot.lanes[1].load(std::memory_order_acquire),
                                 slot.lanes[2].load(std::memory_order_acquire)};
  *found = ((have[2] >> LaneShift(kFoundByte - kLastLaneStart)) & 0xFF) ==
           kCacheFound;
  return ((have[0] ^ want[0]) | (have[1] ^ want[1]) |
          ((have[2] ^ want[2]) & kLastLaneMask)) == 0;
}

// Moves the older slot of a set, just hit, to the front, so that of two
// words sharing a set the one in use is found first. seq was before when
// the slot was read; if a writer came since, the slots stay as they are.
[[gnu::noinline]] void PromoteSecond(FindCacheSet* set, uint32_t before) {
  if (!set->seq.compare_exchange_strong(before, before + 1,
                                        std::memory_order_acquire)) {
    return;
  }
  for (int i = 0; i < kLanes; ++i) {
    const uint64_t second =
        set->slots[1].lanes[i].load(std::memory_order_relaxed);
    set->slots[1].lanes[i].store(
        set->slots[0].lanes[i].load(std::memory_order_relaxed),
        std::memory_order_release);
    set->slots[0].lanes[i].store(second, std::memory_order_release);
  }
  set->seq.store(before + 2, std::memory_order_release);
}

// Builds the entry of a word of 1..kCachedWordMax bytes from the first
// kPaddedWordBytes at padded (zero after the word) and probes its set.
[[gnu::always_inline]] inline void ProbeWithKey(CmpLex* lex, const char* padded,
                                                int32_t length,
                                                bool case_sensitive,
                                                CacheProbe* probe) {
  static_assert(8 * kLanes <= kPaddedWordBytes);
  FindCache* cache = CacheOf(lex);
  if (cache == nullptr) return;
  // Built in locals, so that a hit keeps the key in registers.
  uint64_t want[kLanes];
  std::memcpy(want, padded, sizeof want);
  want[2] |= (static_cast<uint64_t>(length)
              << LaneShift(kLengthByte - kLastLaneStart)) |
             (static_cast<uint64_t>(case_sensitive ? kCacheCaseSensitive : 0)
              << LaneShift(kCaseByte - kLastLaneStart));
  uint64_t hash = (want[0] * 0x9E3779B97F4A7C15ull) ^
                  (want[1] * 0xC2B2AE3D27D4EB4Full) ^
                  (want[2] * 0xD6E8FEB86659FD93ull);
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ull;
  const uint32_t index =
      static_cast<uint32_t>(hash >> (64 - kFindCacheSetBits));
  FindCacheSet* set = &cache->sets[index];
  std::memcpy(probe->wanted.lanes, want, sizeof want);
  probe->set = set;
  const uint32_t before = set->seq.load(std::memory_order_acquire);
  if ((before & 1) != 0) return;  // being written: a miss
  bool found = false;
  if (SlotHolds(set->slots[0], want, &found)) {
    if (set->seq.load(std::memory_order_relaxed) != before) return;
  } else {
    if (!SlotHolds(set->slots[1], want, &found) ||
        set->seq.load(std::memory_order_relaxed) != before) {
      return;
    }
    PromoteSecond(set, before);
  }
  probe->hit = true;
  probe->found = found;
}

inline void ClearProbe(CacheProbe* probe) {
  probe->set = nullptr;
  probe->hit = false;
  probe->found = false;
}

[[gnu::always_inline]] inline void ProbeCache(CmpLex* lex, const char* word,
                                              bool case_sensitive,
                                              CacheProbe* probe) {
  ClearProbe(probe);
  if (lex->budget > 0) return;  // loads and evictions must all happen
  // A word of unknown length is measured into a padded copy first.
  char padded[kPaddedWordBytes] = {};
  int32_t length = 0;
  for (char c; (c = word[length]) != '\0'; ++length) {
    if (length == kCachedWordMax) return;
    padded[length] = c;
  }
  if (length == 0) return;
  ProbeWithKey(lex, padded, length, case_sensitive, probe);
}

void CacheAnswer(const CacheProbe& probe, bool found) {
  uint64_t lanes[kLanes];
  std::memcpy(lanes, probe.wanted.lanes, sizeof lanes);
  lanes[2] |= static_cast<uint64_t>(found ? kCacheFound : 0)
              << LaneShift(kFoundByte - kLastLaneStart);
  FindCacheSet* set = probe.set;
  uint32_t seq = set->seq.load(std::memory_order_relaxed);
  // Another writer at the set: this answer is simply not kept.
  if ((seq & 1) != 0 || !set->seq.compare_exchange_strong(
                            seq, seq + 1, std::memory_order_acquire)) {
    return;
  }
  for (int i = 0; i < kLanes; ++i) {
    set->slots[1].lanes[i].store(
        set->slots[0].lanes[i].load(std::memory_order_relaxed),
        std::memory_order_release);
  }
  for (int i = 0; i < kLanes; ++i) {
    set->slots[0].lanes[i].store(lanes[i], std::memory_order_release);
  }
  set->seq.store(seq + 2, std::memory_order_release);
}

// Calls visit with the directory entry of each of the eight case patterns
// of key (bit i of a pattern makes byte i upper case) that the directory
// has, in pattern order and each entry once (bytes without case give the
// same key for several patterns), until visit returns true: then true.
template <typename Visit>
bool ForEachCaseKey(const CmpLex* lex, const uint8_t key[kClxKeySize],
                    Visit visit) {
  uint8_t tried[8][kClxKeySize];
  int tried_count = 0;
  for (int pattern = 0; pattern < 8; ++pattern) {
    uint8_t cased[kClxKeySize];
    for (int i = 0; i < kClxKeySize; ++i) {
      const char c = static_cast<char>(key[i]);
      cased[i] =
          static_cast<uint8_t>((pattern >> i) & 1 ? ToUpper(c) : ToLower(c));
    }
    bool seen = false;
    for (int t = 0; t < tried_count && !seen; ++t) {
      seen = CompareKeys(tried[t], cased) == 0;
    }
    if (seen) continue;
    std::memcpy(tried[tried_count++], cased, kClxKeySize);
    const int32_t index = CmpLex_FindKey(lex, cased);
    if (index >= 0 && visit(index)) return true;
  }
  return false;
}

// Searches the segment at index for word (three bytes or longer).
bool SearchSegment(CmpLex* lex, int32_t index, const char* word,
                   bool case_sensitive, bool* loads_ok) {
  SegmentRecord* seg = lex->directory[index];
  if (loadSeg(lex, seg) < 0) {
    *loads_ok = false;
    return false;
  }
  return CmpLex_SearchSegment(seg, &lex->suffix1, &lex->suffix2, word,
                              case_sensitive) == 1;
}

// Whether word is in the lexicon; *loads_ok becomes false when a segment
// it needed could not be loaded.
bool FindUncached(CmpLex* lex, const char* word, bool case_sensitive,
                  bool* loads_ok) {
  uint8_t key[kClxKeySize];
  MakeKey(word, key);
  const bool short_word = IsShortWord(word);
  if (case_sensitive) {
    const int32_t index = CmpLex_FindKey(lex, key);
    if (index < 0) return false;
    return short_word || SearchSegment(lex, index, word, true, loads_ok);
  }
  return ForEachCaseKey(lex, key, [&](int32_t index) {
    return short_word || SearchSegment(lex, index, word, false, loads_ok);
  });
}

// The look-up the cache did not answer; kept out of line, and probing the
// cache again for the slot it fills, so that a hit pays for none of its
// set-up and CmpFind ends in a plain jump here.
[[gnu::noinline]] int16_t CmpFindMissed(CmpLex* lex, const char* word,
                                        bool case_sensitive) {
  CacheProbe probe;
  ProbeCache(lex, word, case_sensitive, &probe);
  if (probe.hit) return probe.found ? kActionIgnore : VELT_ERR_WORD_NOT_FOUND;
  // With a budget another thread's load could evict the segment under us.
  std::unique_lock<std::mutex> hold;
  if (lex->budget > 0) hold = std::unique_lock<std::mutex>(*lex->loadGuard);
  bool loads_ok = true;
  const bool found = FindUncached(lex, word, case_sensitive, &loads_ok);
  // An answer that a failed load decided could change once the file is
  // back; it is not kept.
  if (probe.set != nullptr && loads_ok) CacheAnswer(probe, found);
  return found ? kActionIgnore : VELT_ERR_WORD_NOT_FOUND;
}

int16_t CmpFind(void* state, const char* word, bool case_sensitive,
                char* /*other_word*/, int32_t /*other_size*/) {
  auto* lex = static_cast<CmpLex*>(state);
  CacheProbe probe;
  ProbeCache(lex, word, case_sensitive, &probe);
  if (probe.hit) return probe.found ? kActionIgnore : VELT_ERR_WORD_NOT_FOUND;
  return CmpFindMissed(lex, word, case_sensitive);
}

}  // namespace

int16_t CmpLex_FindPadded(void* state, const char* word, int32_t length,
                          bool case_sensitive) {
  auto* lex = static_cast<CmpLex*>(state);
  if (length > 0 && length <= kCachedWordMax && lex->budget <= 0) {
    CacheProbe probe;
    ClearProbe(&probe);
    ProbeWithKey(lex, word, length, case_sensitive, &probe);
    if (probe.hit) {
      return probe.found ? kActionIgnore : VELT_ERR_WORD_NOT_FOUND;
    }
  }
  return CmpFindMissed(lex, word, case_sensitive);
}

namespace {

// Scores one candidate of known length and adds it when it is wanted.
void OfferScored(const char* word, int32_t word_length, const char* candidate,
                 int32_t candidate_length, Scorer scorer,
                 SuggestionList* list) {
  const int16_t score = ScoreForList(scorer, word, word_length, candidate,
                                     candidate_length, list);
  if (score >= 1) SuggestionList_Add(list, candidate, score);
}

}  // namespace

// Rebuilt as CmpLex_ScanSegment rebuilds them (a damaged entry ends the
// segment), without a callback per word and with each word's length known
// to the scorer.
void CmpLex_OfferSegment(const CmpLex* lex, const SegmentRecord* seg,
                         const char* word, int32_t word_length, Scorer scorer,
                         SuggestionList* list) {
  char candidate[kWordSize];
  std::memcpy(candidate, seg->key, kClxKeySize);
  int32_t length = kClxKeySize;  // of the previous word
  const uint8_t* p = seg->data;
  const uint8_t* const end = p + seg->size;
  // Front coding tells how many bytes a word shares with the one before, so
  // the typographical walk need not go over them again.
  TypoTrail trail;
  const bool typo = scorer == TypoScore;
  while (p < end) {
    const int32_t shared = kClxKeySize + *p++;
    int32_t pos = shared;
    if (pos > length) return;
    pos = CmpLex_DecodeTail(&p, end, candidate, pos, &lex->suffix1,
                            &lex->suffix2);
    if (pos < 0) return;
    candidate[pos] = '\0';
    length = pos;
    if (!typo) {
      OfferScored(word, word_length, candidate, pos, scorer, list);
      continue;
    }
    const int16_t score =
        TypoScoreAfter(word, word_length, candidate, pos,
                       SuggestionList_Floor(list), shared, &trail);
    if (score >= 1) SuggestionList_Add(list, candidate, score);
  }
}

namespace {

// Whether a segment's key scores at least threshold against the word's
// first bytes (prefix_length of them). The typographical scorer may stop as
// soon as the key cannot reach it; it never scores below 0.
bool KeyIsClose(Scorer scorer, const char* prefix, int32_t prefix_length,
                const char* key, int32_t threshold) {
  if (scorer != TypoScore) return scorer(prefix, key) >= threshold;
  if (threshold <= 0) return true;
  return TypoScoreAbove(prefix, prefix_length, key, kClxKeySize,
                        threshold - 1) >= threshold;
}

int16_t CmpSuggest(void* state, const char* word, int16_t depth, Scorer scorer,
                   SuggestionList* list) {
  auto* lex = static_cast<CmpLex*>(state);
  int16_t rc = 0;
  if (scorer == TypoScore && CmpLex_TypoSearch(lex, word, depth, list, &rc)) {
    return rc;
  }
  const int32_t word_length = static_cast<int32_t>(std::strlen(word));
  char prefix[kClxKeySize + 1];
  Str_CopyN(prefix, sizeof prefix, word, kClxKeySize);
  const int32_t prefix_length = static_cast<int32_t>(std::strlen(prefix));
  const int32_t threshold = 100 - depth;
  // Every key passes a threshold of 0 or less.
  KeyCredits credits;
  if (scorer == TypoScore && threshold > 0) {
    SuggestIndex_KeyCredits(prefix, prefix_length, &credits);
  } else {
    credits.usable = false;
  }
  std::unique_lock<std::mutex> hold;
  if (lex->budget > 0) hold = std::unique_lock<std::mutex>(*lex->loadGuard);
  for (int32_t i = 0; i < lex->count; ++i) {
    SegmentRecord* seg = lex->directory[i];
    char key_text[kClxKeySize + 1];
    std::memcpy(key_text, seg->key, kClxKeySize);
    key_text[kClxKeySize] = '\0';
    if (key_text[0] == '\0') continue;  // no word has an empty key
    if (seg->key[2] == 0) {
      OfferScored(word, word_length, key_text,
                  static_cast<int32_t>(std::strlen(key_text)), scorer, list);
      continue;
    }
    const int32_t quick =
        scorer == TypoScore ? SuggestIndex_KeyScore(credits, seg->key) : -1;
    if (quick >= 0
            ? quick < threshold
            : !KeyIsClose(scorer, prefix, prefix_length, key_text, threshold)) {
      continue;
    }
    const int16_t loaded = loadSeg(lex, seg);
    // An empty segment holds no candidate; it does not end the search.
    if (loaded == VELT_ERR_WORD_NOT_FOUND) continue;
    if (loaded < 0) return loaded;
    CmpLex_OfferSegment(lex, seg, word, word_length, scorer, list);
  }
  return 0;
}

int16_t CmpLanguage(void* state) {
  return static_cast<CmpLex*>(state)->language;
}

int16_t CmpClose(void* state) {
  return CmpLex_Close(static_cast<CmpLex*>(state));
}

}  // namespace

const LexOps kCmpLexOps = {
    nullptr,  // add
    nullptr,  // del
    nullptr,  // clear
    CmpClose,    CmpFind,
    nullptr,  // get_words
    nullptr,  // list_size
    CmpLanguage, CmpSuggest,
};

int16_t CmpLex_Open(const char* file_name, int32_t memory_budget,
                    CmpLex** out) {
  *out = nullptr;
  if (file_name == nullptr) file_name = "";
  BufFile* file = BufFile_Open(file_name, kBufFileRead);
  if (file == nullptr) {
    DebugLog("file open(%s) failed", file_name);
    return VELT_ERR_FILE_NOT_FOUND;
  }
  auto* lex = static_cast<CmpLex*>(std::calloc(1, sizeof(CmpLex)));
  if (lex == nullptr) {
    DebugLog("%s: out of memory", file_name);
    BufFile_Close(file);
    return VELT_ERR_NO_MEMORY;
  }
  lex->loadGuard = new (std::nothrow) std::mutex;
  lex->directory.unpackGuard = new (std::nothrow) std::mutex;
  if (lex->loadGuard == nullptr || lex->directory.unpackGuard == nullptr) {
    DebugLog("%s: out of memory", file_name);
    BufFile_Close(file);
    CmpLex_Close(lex);
    return VELT_ERR_NO_MEMORY;
  }
  Str_Copy(lex->fileName, kPathSize, file_name);
  // Files without these sections get an unspecified language and one byte
  // per character, the only format written.
  lex->language = kLanguageUnspecified;
  lex->charFormat = kClxOneBytePerChar;
  OpenScan scan = {file, lex->fileName, 0, false, false, 0};
  const int16_t rc = ReadLexicon(&scan, lex, memory_budget);
  BufFile_Close(file);
  if (rc < 0) {
    CmpLex_Close(lex);
    return rc;
  }
  *out = lex;
  return 0;
}

int16_t CmpLex_Close(CmpLex* lex) {
  if (lex == nullptr) return 0;
  FreeDirectory(lex);
  Pool_FreeAll(&lex->dataPool);
  if (lex->cache != nullptr) std::free(lex->cache->block);
  SuggestIndex_Free(lex);
  FreeSuffixTable(&lex->suffix1);
  FreeSuffixTable(&lex->suffix2);
  delete lex->loadGuard;
  delete lex->directory.unpackGuard;
  std::free(lex);
  return 0;
}

void SegmentDirectory::Unpack(int32_t i) const {
  std::lock_guard<std::mutex> hold(*unpackGuard);
  std::atomic_ref<uint8_t> bits(unpacked[i >> 3]);
  const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
  if ((bits.load(std::memory_order_relaxed) & bit) != 0) return;  // raced
  const uint8_t* entry = raw + i * kClxDirEntrySize;
  SegmentRecord* seg = records + i;
  seg->data = nullptr;
  std::memcpy(seg->key, entry, kClxKeySize);
  seg->offset = GetBE32(entry + 3);
  seg->size = GetBE32(entry + 7);
  seg->lastUse = 0;
  seg->indexed = 0;
  bits.fetch_or(bit, std::memory_order_release);
}

namespace {

int PrefixCallback(const char* target, const char* word, void* /*context*/) {
  for (int32_t i = 0; target[i] != '\0'; ++i) {
    if (word[i] == '\0' || ToLower(word[i]) != ToLower(target[i])) return 1;
  }
  return 0;  // found: stops the scan
}

}  // namespace

bool CmpLex_HasPrefixNoCase(CmpLex* lex, const char* prefix, int32_t length) {
  if (length < kClxKeySize) return true;
  if (length >= kWordSize) return false;
  char target[kWordSize];
  std::memcpy(target, prefix, static_cast<size_t>(length));
  target[length] = '\0';
  std::unique_lock<std::mutex> hold;
  if (lex->budget > 0) hold = std::unique_lock<std::mutex>(*lex->loadGuard);
  uint8_t key[kClxKeySize];
  MakeKey(target, key);
  return ForEachCaseKey(lex, key, [&](int32_t index) {
    if (length == kClxKeySize) return true;
    SegmentRecord* seg = lex->directory[index];
    const int16_t rc = loadSeg(lex, seg);
    if (rc == VELT_ERR_WORD_NOT_FOUND) return false;  // empty segment
    if (rc < 0) return true;
    return CmpLex_ScanSegment(seg, &lex->suffix1, &lex->suffix2, target,
                              PrefixCallback, nullptr) == 1;
  });
}

int32_t CmpLex_FindKey(const CmpLex* lex, const uint8_t key[kClxKeySize]) {
  // The first key not below the wanted one, over the packed key array.
  const uint32_t wanted = KeyValue(key);
  const uint32_t* keys = lex->keys;
  int32_t low = 0;
  int32_t n = lex->count;
  while (n > 1) {
    const int32_t half = n / 2;
    low = keys[low + half - 1] < wanted ? low + half : low;
    n -= half;
  }
  return n == 1 && keys[low] == wanted ? low : -1;
}

namespace {

// Reads the segment's bytes into memory: 0 or a load error (logged).
// Under loadGuard, or by the only thread using the lexicon. seg->data is
// stored once, last, with release order: a look-up that sees it sees the
// bytes and the index behind it.
int16_t LoadSegment(CmpLex* lex, SegmentRecord* seg) {
  if (lex->budget > 0) {
    while (lex->remaining < static_cast<int64_t>(seg->size)) {
      SegmentRecord* victim = LeastRecentlyUsed(lex);
      if (victim == nullptr) break;
      std::free(victim->data);
      victim->data = nullptr;
      lex->remaining += static_cast<int32_t>(victim->size);
    }
  }
  auto* data = static_cast<uint8_t*>(std::malloc(seg->size));
  if (data == nullptr) {
    DebugLog("loadSeg: out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  BufFile* file = BufFile_Open(lex->fileName, kBufFileRead);
  if (file == nullptr) {
    DebugLog("%s: can't open", lex->fileName);
    std::free(data);
    return VELT_ERR_CREATE;
  }
  const int64_t position = static_cast<int64_t>(lex->dataStart) + seg->offset;
  if (position > INT32_MAX ||
      BufFile_Seek(file, static_cast<int32_t>(position), 0) < 0) {
    DebugLog("%s: seek error", lex->fileName);
    std::free(data);
    BufFile_Close(file);
    return VELT_ERR_BAD_FORMAT;
  }
  if (BufFile_Read(file, data, static_cast<int32_t>(seg->size)) !=
      static_cast<int32_t>(seg->size)) {
    DebugLog("%s: read error", lex->fileName);
    std::free(data);
    BufFile_Close(file);
    return VELT_ERR_BAD_FORMAT;
  }
  BufFile_Close(file);
  uint8_t* kept = data;
  uint8_t indexed = 0;
  if (lex->budget <= 0) {
    // Never evicted: kept in the pool with its restart index, if it gets
    // one (outside the bytes a budget would count, so only here).
    SegmentRecord loaded = *seg;
    loaded.data = data;
    RestartPlan plan;
    CmpLex_PlanIndex(&loaded, &lex->suffix1, &lex->suffix2, &plan);
    auto* block = static_cast<uint8_t*>(
        Pool_Alloc(&lex->dataPool, CmpLex_IndexedSize(seg->size, plan)));
    if (block == nullptr) {
      DebugLog("loadSeg: out of memory");
      std::free(data);
      return VELT_ERR_NO_MEMORY;
    }
    std::memcpy(block, data, seg->size);
    std::free(data);
    if (plan.count > 0) CmpLex_WriteIndex(block, seg->size, plan);
    kept = block;
    indexed = plan.count > 0;
  } else {
    lex->remaining -= static_cast<int32_t>(seg->size);
  }
  seg->indexed = indexed;
  seg->lastUse = lex->clock;
  std::atomic_ref<uint8_t*>(seg->data).store(kept, std::memory_order_release);
  return 0;
}

}  // namespace

int16_t loadSeg(CmpLex* lex, SegmentRecord* seg) {
  if (lex->budget > 0) {
    // The caller holds loadGuard: the use stamps drive the eviction.
    ++lex->clock;
    if (seg->data != nullptr) {
      seg->lastUse = lex->clock;
      return 0;
    }
    if (seg->size == 0) return VELT_ERR_WORD_NOT_FOUND;
    return LoadSegment(lex, seg);
  }
  // Without a budget nothing reads the stamps, and a loaded segment stays.
  if (std::atomic_ref<uint8_t*>(seg->data).load(std::memory_order_acquire) !=
      nullptr) {
    return 0;
  }
  if (seg->size == 0) return VELT_ERR_WORD_NOT_FOUND;
  std::lock_guard<std::mutex> hold(*lex->loadGuard);
  if (seg->data != nullptr) return 0;  // loaded by another thread meanwhile
  return LoadSegment(lex, seg);
}

int CmpLex_ScanSegment(const SegmentRecord* seg, const SuffixTable* suffix1,
                       const SuffixTable* suffix2, const char* target,
                       ScanCallback callback, void* context) {
  char word[kWordSize];
  std::memcpy(word, seg->key, kClxKeySize);
  word[kClxKeySize] = '\0';
  int32_t length = kClxKeySize;  // of the previous word
  const uint8_t* p = seg->data;
  const uint8_t* const end = p + seg->size;
  while (p < end) {
    const int32_t shared = *p++;
    int32_t pos = kClxKeySize + shared;
    if (pos > length) return 0;  // shares more than the previous word has
    pos = CmpLex_DecodeTail(&p, end, word, pos, suffix1, suffix2);
    if (pos < 0) return 0;
    word[pos] = '\0';
    length = pos;
    if (callback != nullptr) {
      const int rc = callback(target, word, context);
      if (rc == 0) return 1;
      if (rc < 0) return 0;
    } else {
      const int c = std::strcmp(target, word);
      if (c == 0) return 1;
      if (c < 0) return 0;
    }
  }
  return 0;
}

}  // namespace velt
