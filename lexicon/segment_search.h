// Looking a word up in one loaded segment of a compressed lexicon without
// rebuilding every word: the front coding tells which words cannot match.
#ifndef VELT_LEXICON_SEGMENT_SEARCH_H_
#define VELT_LEXICON_SEGMENT_SEARCH_H_

#include "lexicon/compressed_lexicon.h"

namespace velt {

// 1 when the segment holds target, else 0: the same answer as
// CmpLex_ScanSegment without a callback (case_sensitive) or with a callback
// that matches under Str_CompareNoCase, damaged entries included.
int CmpLex_SearchSegment(const SegmentRecord* seg, const SuffixTable* suffix1,
                         const SuffixTable* suffix2, const char* target,
                         bool case_sensitive);

// Segments of at least this many bytes get a restart index when loaded.
constexpr uint32_t kRestartIndexMinSize = 128;

// A restart index: the offsets of the entries that share nothing with
// their predecessor, one per fourth byte (the first entry with each). An
// exact search then starts at the first word with the target's fourth byte,
// or knows at once that there is none; a case-insensitive one walks only
// the runs of the target's fourth byte in either case.
constexpr uint32_t kMaxRestarts = 224;  // fourth bytes are 32..255
struct RestartPlan {
  uint32_t count;  // 0: the segment gets no index
  uint32_t offsets[kMaxRestarts];
  uint8_t fourth[kMaxRestarts];
};

// Plans the index of a loaded segment of kRestartIndexMinSize bytes or
// more. Only segments whose every entry decodes and whose words ascend
// strictly get one, so the answers stay those of the full scan.
void CmpLex_PlanIndex(const SegmentRecord* seg, const SuffixTable* suffix1,
                      const SuffixTable* suffix2, RestartPlan* plan);
// Bytes a block needs for a segment of size bytes and its index.
uint32_t CmpLex_IndexedSize(uint32_t size, const RestartPlan& plan);
// Writes the index after the segment's bytes in block (of IndexedSize
// bytes); the segment is then marked indexed by its owner.
void CmpLex_WriteIndex(uint8_t* block, uint32_t size, const RestartPlan& plan);

// The callback of a case-insensitive scan: 0 (stop, found) when the words
// are equal under Str_CompareNoCase, else 1.
int CmpLex_MatchNoCase(const char* target, const char* word, void* context);

}  // namespace velt

#endif  // VELT_LEXICON_SEGMENT_SEARCH_H_
