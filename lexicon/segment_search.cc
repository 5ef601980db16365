// Segment look-up by front coding. The search keeps how many leading bytes
// of the current word equal the target's (after case folding when case does
// not count). A word that keeps its predecessor's byte at that position
// differs from the target there as its predecessor did, so it is only
// checked for damage, never rebuilt or compared.
#include "lexicon/segment_search.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "text/char_class.h"
#include "text/string_util.h"

namespace velt {
namespace {

inline bool SameByte(uint8_t a, uint8_t b, bool fold) {
  return fold ? ToLower(static_cast<char>(a)) == ToLower(static_cast<char>(b))
              : a == b;
}

// Index of the lowest byte whose top bit is set in mask (little-endian
// byte order, as the memcpy above loads them).
inline int LowestByteIndex(uint64_t mask) { return std::countr_zero(mask) / 8; }

// The restart index follows a segment's bytes at the next multiple of 4:
// count (4 bytes), count offsets (4 bytes each), then the fourth byte of the
// word at each offset, strictly ascending.

uint32_t IndexStart(uint32_t size) { return (size + 3) & ~3u; }

// The run of words whose fourth byte is b: its first entry, or null when no
// word has that byte; *run_end becomes the next run's first entry when there
// is one. The first word with a given fourth byte shares nothing with its
// predecessor (sharing would copy the predecessor's other fourth byte), so
// in an indexed segment, whose words ascend, it is the restart recorded for
// that byte, and the words of the run lie between it and the next restart.
const uint8_t* RunOf(const SegmentRecord* seg, uint8_t b,
                     const uint8_t** run_end) {
  const uint8_t* index = seg->data + IndexStart(seg->size);
  uint32_t count;
  std::memcpy(&count, index, 4);
  const uint8_t* fourth = index + 4 + 4 * count;
  uint32_t low = 0, high = count;  // first restart whose byte is >= b
  while (low < high) {
    const uint32_t mid = (low + high) / 2;
    if (fourth[mid] < b) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == count || fourth[low] != b) return nullptr;
  uint32_t offset;
  if (low + 1 < count) {
    std::memcpy(&offset, index + 4 + 4 * (low + 1), 4);
    *run_end = seg->data + offset;
  }
  std::memcpy(&offset, index + 4 + 4 * low, 4);
  return seg->data + offset;
}

// Searches the entries in [p, end), the first of which shares nothing with
// its predecessor, for target, whose first three bytes are the key's.
int ScanRange(const uint8_t* p, const uint8_t* const end,
              const SuffixTable* suffix1, const SuffixTable* suffix2,
              const uint8_t* t, bool fold) {
  int32_t match = kClxKeySize;   // leading bytes the word shares with target
  int32_t length = kClxKeySize;  // of the current word
  while (p < end) {
    int32_t pos = kClxKeySize + *p++;
    if (pos > length) return 0;  // as the full scan: damage ends the search
    // 0: equal so far; -1: differs (exact: sorts before the target).
    int order = pos <= match ? 0 : -1;
    int32_t new_match = order == 0 ? pos : match;
    if (order != 0) {
      // Known to differ: only the end of the word matters. Eight bytes at a
      // time while the segment has them: the first byte below 32 is exact.
      while (end - p >= 8) {
        uint64_t bytes;
        std::memcpy(&bytes, p, 8);
        const uint64_t low =
            (bytes - 0x2020202020202020ull) & ~bytes & 0x8080808080808080ull;
        if (low != 0) {
          const int run = LowestByteIndex(low);
          p += run;
          pos += run;
          break;
        }
        p += 8;
        pos += 8;
      }
      if (pos > kMaxWordLength) return 0;
    }
    for (;;) {
      if (p >= end) return 0;
      const uint8_t unit = *p++;
      if (unit >= 32) {
        if (pos >= kMaxWordLength) return 0;
        if (order == 0) {
          if (SameByte(unit, t[pos], fold)) {
            ++new_match;
          } else if (fold || unit < t[pos]) {
            order = -1;
          } else {
            return 0;  // sorts after the target: no later word can match
          }
        }
        ++pos;
        continue;
      }
      if (unit != 0) {
        const char* suffix = CmpLex_SuffixText(unit, &p, end, suffix1, suffix2);
        if (suffix == nullptr) return 0;
        const auto* text = reinterpret_cast<const uint8_t*>(suffix);
        const int32_t text_length = static_cast<int32_t>(std::strlen(suffix));
        if (pos + text_length > kMaxWordLength) return 0;
        for (int32_t i = 0; order == 0 && i < text_length; ++i) {
          if (SameByte(text[i], t[pos + i], fold)) {
            ++new_match;
          } else if (fold || text[i] < t[pos + i]) {
            order = -1;
          } else {
            return 0;
          }
        }
        pos += text_length;
      }
      break;
    }
    length = pos;
    if (order == 0 && t[pos] == '\0') return 1;
    match = new_match;
  }
  return 0;
}

}  // namespace

void CmpLex_PlanIndex(const SegmentRecord* seg, const SuffixTable* suffix1,
                      const SuffixTable* suffix2, RestartPlan* plan) {
  plan->count = 0;
  if (seg->data == nullptr || seg->size < kRestartIndexMinSize) return;
  uint32_t* offsets = plan->offsets;
  uint8_t* fourth = plan->fourth;
  uint32_t count = 0;
  char word[kMaxWordLength + 1];
  char prev[kMaxWordLength + 1] = "";
  std::memcpy(word, seg->key, kClxKeySize);
  int32_t length = kClxKeySize;
  const uint8_t* const begin = seg->data;
  const uint8_t* p = begin;
  const uint8_t* const end = p + seg->size;
  // The same decoding as the full scan; any entry it would stop at means no
  // index.
  while (p < end) {
    const uint8_t* entry = p;
    const int32_t shared = *p++;
    int32_t pos = kClxKeySize + shared;
    if (pos > length) return;
    pos = CmpLex_DecodeTail(&p, end, word, pos, suffix1, suffix2);
    if (pos < 0) return;
    word[pos] = '\0';
    length = pos;
    if (entry != begin && std::strcmp(prev, word) >= 0) return;
    std::memcpy(prev, word, static_cast<size_t>(length) + 1);
    const uint8_t b = static_cast<uint8_t>(word[kClxKeySize]);
    if (shared == 0 && length > kClxKeySize &&
        (count == 0 || b > fourth[count - 1])) {
      offsets[count] = static_cast<uint32_t>(entry - begin);
      fourth[count++] = b;
    }
  }
  if (count >= 2) plan->count = count;
}

uint32_t CmpLex_IndexedSize(uint32_t size, const RestartPlan& plan) {
  return plan.count == 0 ? size : IndexStart(size) + 4 + 5 * plan.count;
}

void CmpLex_WriteIndex(uint8_t* block, uint32_t size, const RestartPlan& plan) {
  const uint32_t start = IndexStart(size);
  std::memcpy(block + start, &plan.count, 4);
  std::memcpy(block + start + 4, plan.offsets, 4 * plan.count);
  std::memcpy(block + start + 4 + 4 * plan.count, plan.fourth, plan.count);
}

int CmpLex_MatchNoCase(const char* target, const char* word, void* /*ctx*/) {
  return Str_CompareNoCase(target, word) == 0 ? 0 : 1;
}

int CmpLex_SearchSegment(const SegmentRecord* seg, const SuffixTable* suffix1,
                         const SuffixTable* suffix2, const char* target,
                         bool case_sensitive) {
  const bool fold = !case_sensitive;
  const auto* t = reinterpret_cast<const uint8_t*>(target);
  // The shortcut needs a target that begins with the segment's key.
  bool key_matches = Str_Len(target) >= kClxKeySize;
  for (int i = 0; key_matches && i < kClxKeySize; ++i) {
    key_matches = SameByte(seg->key[i], t[i], fold);
  }
  if (!key_matches) {
    return CmpLex_ScanSegment(seg, suffix1, suffix2, target,
                              fold ? CmpLex_MatchNoCase : nullptr, nullptr);
  }
  const uint8_t* const end = seg->data + seg->size;
  const uint8_t t3 = t[kClxKeySize];
  if (!seg->indexed || t3 == 0) {
    return ScanRange(seg->data, end, suffix1, suffix2, t, fold);
  }
  if (!fold) {
    const uint8_t* run_end = end;
    const uint8_t* start = RunOf(seg, t3, &run_end);
    return start != nullptr &&
           ScanRange(start, run_end, suffix1, suffix2, t, fold) == 1;
  }
  // Ignoring case, only the runs of words whose fourth byte folds to the
  // target's can hold it: at most the lower- and the upper-case byte.
  const uint8_t lower = static_cast<uint8_t>(ToLower(static_cast<char>(t3)));
  const uint8_t upper = static_cast<uint8_t>(lower - 0x20);
  for (uint8_t b : {lower, upper}) {
    const char c = static_cast<char>(b);
    if (b != lower && !(IsUpper(c) && ToLower(c) == static_cast<char>(lower))) {
      continue;
    }
    const uint8_t* run_end = end;
    const uint8_t* start = RunOf(seg, b, &run_end);
    if (start != nullptr &&
        ScanRange(start, run_end, suffix1, suffix2, t, fold) == 1) {
      return 1;
    }
  }
  return 0;
}

}  // namespace velt
