// Building compressed lexicons from sorted word lists (the VELT_CompressLex*
// exports). A session holds at most one compression under way.
#ifndef VELT_LEXICON_LEXICON_COMPRESSOR_H_
#define VELT_LEXICON_LEXICON_COMPRESSOR_H_

#include <cstdint>

#include "engine/debug_log.h"

namespace velt {

struct BufFile;

constexpr int kSuffix1Max = 30;
constexpr int kSuffix2Max = 255;
constexpr int kSuffixTextMax = 8;

// A finished segment of the file being written.
struct SegmentNode {
  uint32_t start;  // absolute file position of its first byte
  uint32_t size;
  SegmentNode* next;
  uint8_t key[3];
};

// The file is written under tempName and moved over outputName only when
// the directory has been written completely, so an existing lexicon of that
// name survives an aborted or failed run.
struct CompressorState {
  char outputName[kPathSize];
  char tempName[kPathSize + 32];
  SegmentNode* segments;  // ascending keys
  SegmentNode* tail;      // last node, for appending sorted input cheaply
  uint16_t segmentCount;
  uint32_t dataStart;  // file position of the segment data
  char suffix1[kSuffix1Max][kSuffixTextMax + 1];
  int16_t suffix1Count;
  char suffix2[kSuffix2Max][kSuffixTextMax + 1];
  int16_t suffix2Count;
  int16_t outputOpen;
  bool writeFailed;  // some write of the output came up short
  BufFile* output;
};

// A new state with no output open; null when memory is short.
CompressorState* Compressor_New();
// Discards a compression under way: closes and removes its unfinished
// output, frees the segment list and the state. Null is allowed.
void Compressor_Discard(CompressorState* state);

// Sets state up afresh for output_name: writes the header sections and the
// suffix tables read from suffix_name (may be null). *lines counts the
// suffix-file lines read. 0 or an error (logged).
int16_t LexSq_Init(CompressorState* state, const char* output_name,
                   const char* suffix_name, int16_t language, uint32_t* lines);
// Appends the words of one sorted list; *lines is the number of the last
// line read, so it names the rejected line on an error.
int16_t LexSq_AddFile(CompressorState* state, const char* input_name,
                      uint32_t* lines);
// Writes the directory and completes the file. The caller then frees state
// with Compressor_Discard whatever the outcome.
int16_t LexSq_Finish(CompressorState* state);

}  // namespace velt

#endif  // VELT_LEXICON_LEXICON_COMPRESSOR_H_
