// The lexicon compressor: streams sorted word lists into a .clx file,
// front-coding each word against the previous one of its segment and
// replacing whole word tails by suffix-table codes.
#include "lexicon/lexicon_compressor.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lexicon/buf_file.h"
#include "lexicon/compressed_lexicon.h"
#include "text/char_class.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

constexpr int kLineSize = 128;  // input lines of at most 127 bytes
constexpr int kMaxWord = 63;

int CompareKeys(const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a, b, kClxKeySize);
}

void PutBE32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

// Writes bytes to the output, remembering a short write for the end step.
bool WriteOut(CompressorState* state, const void* data, int32_t n) {
  if (BufFile_Write(state->output, data, n) != n) {
    state->writeFailed = true;
    return false;
  }
  return true;
}

bool WriteBE32(CompressorState* state, uint32_t value) {
  uint8_t bytes[4];
  PutBE32(bytes, value);
  return WriteOut(state, bytes, 4);
}

void FreeSegments(CompressorState* state) {
  SegmentNode* node = state->segments;
  while (node != nullptr) {
    SegmentNode* next = node->next;
    std::free(node);
    node = next;
  }
  state->segments = nullptr;
  state->tail = nullptr;
  state->segmentCount = 0;
}

// Closes and removes an unfinished output and drops the segment list; the
// state itself stays.
void DiscardOutput(CompressorState* state) {
  if (state->outputOpen) {
    BufFile_Close(state->output);
    state->output = nullptr;
    state->outputOpen = 0;
    ActiveFileLayer().remove(state->tempName);
  }
  FreeSegments(state);
}

int16_t addSegment(CompressorState* state, const uint8_t key[kClxKeySize],
                   uint32_t start, uint32_t size) {
  if (state->segmentCount == 0xFFFF) {
    DebugLog("addSegment: too many segments");
    return VELT_ERR_UNSUPPORTED;
  }
  auto* node = static_cast<SegmentNode*>(std::malloc(sizeof(SegmentNode)));
  if (node == nullptr) {
    DebugLog("addSegment: out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  node->start = start;
  node->size = size;
  node->next = nullptr;
  std::memcpy(node->key, key, kClxKeySize);
  // Sorted input appends at the tail: no walk over the whole list.
  SegmentNode** link = &state->segments;
  if (state->tail != nullptr && CompareKeys(state->tail->key, key) < 0) {
    link = &state->tail->next;
  } else {
    while (*link != nullptr && CompareKeys((*link)->key, key) < 0) {
      link = &(*link)->next;
    }
    if (*link != nullptr && CompareKeys((*link)->key, key) == 0) {
      DebugLog("addSegment: duplicate segment");
      std::free(node);
      return VELT_ERR_SEQUENCE;
    }
  }
  node->next = *link;
  *link = node;
  if (node->next == nullptr) state->tail = node;
  ++state->segmentCount;
  return 0;
}

// Fills table with up to max texts read from file; a '#' line is skipped,
// any other line (an empty one too) becomes a text cut to 8 bytes.
int16_t ReadSuffixTable(BufFile* file, char (*table)[kSuffixTextMax + 1],
                        int max, int16_t* count, uint32_t* lines) {
  char line[kLineSize];
  *count = 0;
  while (*count < max) {
    if (BufFile_ReadTextLine(file, line, kLineSize) < 0) break;
    if (lines != nullptr) ++*lines;
    if (line[0] == '#') continue;
    Str_Copy(table[*count], kSuffixTextMax + 1, line);
    ++*count;
  }
  return 0;
}

int16_t ReadSuffixFile(CompressorState* state, const char* suffix_name,
                       uint32_t* lines) {
  if (lines != nullptr) *lines = 0;
  BufFile* file = BufFile_Open(suffix_name, kBufFileRead);
  if (file == nullptr) {
    DebugLog("can't open %s", suffix_name);
    return VELT_ERR_CREATE;
  }
  ReadSuffixTable(file, state->suffix1, kSuffix1Max, &state->suffix1Count,
                  lines);
  ReadSuffixTable(file, state->suffix2, kSuffix2Max, &state->suffix2Count,
                  nullptr);
  BufFile_Close(file);
  return 0;
}

int32_t TableBytes(const char (*table)[kSuffixTextMax + 1], int16_t count) {
  int32_t total = 0;
  for (int i = 0; i < count; ++i) total += Str_Len(table[i]) + 1;
  return total;
}

bool WriteTable(CompressorState* state, const char (*table)[kSuffixTextMax + 1],
                int16_t count) {
  bool ok = WriteBE32(state, static_cast<uint32_t>(TableBytes(table, count)));
  for (int i = 0; i < count; ++i) {
    ok = WriteOut(state, table[i], Str_Len(table[i]) + 1) && ok;
  }
  return ok;
}

// True when every byte of word may appear in a stored word.
bool IsStorableWord(const char* word, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    uint8_t c = static_cast<uint8_t>(word[i]);
    if (c < 31) return false;
    if ((CharClass[c] & (CC_LETTER | CC_DIGIT | CC_PUNCT | CC_SPACE)) == 0) {
      return false;
    }
  }
  return true;
}

// Encodes word (length >= 3) after prev (prev_length, or 0 at the start of
// a segment) into out; returns the entry's length.
int32_t EncodeEntry(const CompressorState* state, const char* word,
                    int32_t length, const char* prev, int32_t prev_length,
                    uint8_t* out) {
  int32_t k = 0;
  while (kClxKeySize + k < length && kClxKeySize + k < prev_length &&
         word[kClxKeySize + k] == prev[kClxKeySize + k]) {
    ++k;
  }
  int32_t n = 0;
  out[n++] = static_cast<uint8_t>(k);
  for (int32_t pos = kClxKeySize + k; pos < length; ++pos) {
    const char* tail = word + pos;
    for (int i = 0; i < state->suffix1Count; ++i) {
      if (Str_Compare(tail, state->suffix1[i]) == 0) {
        out[n++] = static_cast<uint8_t>(2 + i);
        return n;
      }
    }
    for (int i = 0; i < state->suffix2Count; ++i) {
      if (Str_Compare(tail, state->suffix2[i]) == 0) {
        out[n++] = 1;
        out[n++] = static_cast<uint8_t>(i);
        return n;
      }
    }
    out[n++] = static_cast<uint8_t>(word[pos]);
  }
  out[n++] = 0;
  return n;
}

}  // namespace

CompressorState* Compressor_New() {
  auto* state =
      static_cast<CompressorState*>(std::calloc(1, sizeof(CompressorState)));
  return state;
}

void Compressor_Discard(CompressorState* state) {
  if (state == nullptr) return;
  DiscardOutput(state);
  std::free(state);
}

int16_t LexSq_Init(CompressorState* state, const char* output_name,
                   const char* suffix_name, int16_t language, uint32_t* lines) {
  DiscardOutput(state);
  Str_Copy(state->outputName, kPathSize, output_name);
  state->suffix1Count = 0;
  state->suffix2Count = 0;
  state->writeFailed = false;
  state->dataStart = 0;

  // The temporary file sits beside the output so that the final move stays
  // on one volume.
  char dir[kPathSize];
  Str_Copy(dir, kPathSize, state->outputName);
  int32_t cut = Str_Len(dir);
  while (cut > 0 && !IsPathSeparator(dir[cut - 1])) --cut;
  dir[cut] = '\0';
  state->output = BufFile_CreateTemp(
      dir, state->tempName, static_cast<int32_t>(sizeof state->tempName));
  if (state->output == nullptr) {
    DebugLog("can't open %s", state->outputName);
    return VELT_ERR_CREATE;
  }
  state->outputOpen = 1;
  if (!WriteBE32(state, kClxMagic)) {
    DebugLog("can't write to %s", state->outputName);
    DiscardOutput(state);
    return VELT_ERR_WRITE;
  }
  WriteBE32(state, kClxLanguage);
  WriteBE32(state, 4);
  WriteBE32(state, static_cast<uint32_t>(static_cast<int32_t>(language)));
  WriteBE32(state, kClxCharFormat);
  WriteBE32(state, 4);
  WriteBE32(state, kClxOneBytePerChar);

  if (suffix_name != nullptr && suffix_name[0] != '\0') {
    int16_t rc = ReadSuffixFile(state, suffix_name, lines);
    if (rc < 0) {
      DiscardOutput(state);
      return rc;
    }
  }
  if (!WriteBE32(state, kClxSuffixTables)) {
    DebugLog("error writing to %s", state->outputName);
    DiscardOutput(state);
    return VELT_ERR_WRITE;
  }
  int32_t l1 = TableBytes(state->suffix1, state->suffix1Count);
  int32_t l2 = TableBytes(state->suffix2, state->suffix2Count);
  WriteBE32(state, static_cast<uint32_t>(l1 + l2 + 8));
  WriteTable(state, state->suffix1, state->suffix1Count);
  WriteTable(state, state->suffix2, state->suffix2Count);

  WriteBE32(state, kClxSegmentData);
  WriteBE32(state, 5);  // the end step writes the real length here
  state->dataStart = static_cast<uint32_t>(BufFile_Tell(state->output));
  return 0;
}

int16_t LexSq_AddFile(CompressorState* state, const char* input_name,
                      uint32_t* lines) {
  uint32_t local_lines = 0;
  if (lines == nullptr) lines = &local_lines;
  *lines = 0;
  if (!state->outputOpen) {
    DebugLog("LexSq_Init not called");
    return VELT_ERR_UNSUPPORTED;
  }
  BufFile* input = BufFile_Open(input_name, kBufFileRead);
  if (input == nullptr) {
    DebugLog("can't open %s", input_name);
    return VELT_ERR_CREATE;
  }
  char word[kLineSize];
  char prev[kLineSize] = "";
  int32_t prev_length = 0;   // for the order check
  int32_t front_length = 0;  // previous word of this segment, or 0
  uint8_t key[kClxKeySize] = {0, 0, 0};
  bool segment_open = false;
  uint32_t segment_start = 0;
  uint8_t entry[kLineSize + 4];
  int16_t rc = 0;

  for (;;) {
    // Word lists come from people and other tools: Unix line ends and a
    // last line without its end hold words too.
    int32_t length = BufFile_ReadTextLine(input, word, kLineSize);
    if (length < 0) {
      // A read that failed part-way must not pass for the end of the list:
      // the lexicon would be written without the rest of its words.
      if (input->failed) {
        DebugLog("%s: read error", input_name);
        rc = VELT_ERR_READ;
      }
      break;
    }
    ++*lines;
    if (length == 0 || word[0] == '#') continue;
    if (length > kMaxWord) {
      DebugLog("word at line %lu in %s too long",
               static_cast<unsigned long>(*lines), input_name);
      rc = VELT_ERR_BAD_WORD;
      break;
    }
    if (Str_Compare(word, prev) <= 0) {
      DebugLog("word at line %lu in %s out of sequence ",
               static_cast<unsigned long>(*lines), input_name);
      rc = VELT_ERR_SEQUENCE;
      break;
    }
    // A NUL inside the line would silently cut the word short.
    if (Str_Len(word) != length || !IsStorableWord(word, length)) {
      DebugLog("invalid word at line %lu in %s",
               static_cast<unsigned long>(*lines), input_name);
      rc = VELT_ERR_BAD_WORD;
      break;
    }
    uint8_t word_key[kClxKeySize] = {0, 0, 0};
    std::memcpy(word_key, word, length < kClxKeySize ? length : kClxKeySize);
    if (!segment_open || CompareKeys(word_key, key) != 0) {
      uint32_t here = static_cast<uint32_t>(BufFile_Tell(state->output));
      if (segment_open) {
        rc = addSegment(state, key, segment_start, here - segment_start);
        if (rc < 0) break;
      }
      segment_open = true;
      segment_start = here;
      std::memcpy(key, word_key, kClxKeySize);
      front_length = 0;
    }
    if (length < kClxKeySize) {
      entry[0] = 0;
      entry[1] = 0;
      WriteOut(state, entry, 2);
    } else {
      WriteOut(state, entry,
               EncodeEntry(state, word, length, prev, front_length, entry));
    }
    std::memcpy(prev, word, static_cast<size_t>(length) + 1);
    prev_length = length;
    front_length = length;
  }
  if (rc == 0 && segment_open) {
    uint32_t here = static_cast<uint32_t>(BufFile_Tell(state->output));
    rc = addSegment(state, key, segment_start, here - segment_start);
  }
  (void)prev_length;
  BufFile_Close(input);
  return rc;
}

int16_t LexSq_Finish(CompressorState* state) {
  if (!state->outputOpen) {
    DebugLog("LexSq_Init not called");
    return VELT_ERR_UNSUPPORTED;
  }
  uint32_t end = static_cast<uint32_t>(BufFile_Tell(state->output));
  if (BufFile_Seek(state->output, static_cast<int32_t>(state->dataStart - 4),
                   0) < 0) {
    state->writeFailed = true;
  }
  WriteBE32(state, end - state->dataStart);
  if (BufFile_Seek(state->output, static_cast<int32_t>(end), 0) < 0) {
    state->writeFailed = true;
  }
  WriteBE32(state, kClxDirectory);
  WriteBE32(state,
            static_cast<uint32_t>(kClxDirEntrySize) * state->segmentCount + 4);
  WriteBE32(state, state->segmentCount);
  uint8_t record[kClxDirEntrySize];
  for (const SegmentNode* node = state->segments; node != nullptr;
       node = node->next) {
    std::memcpy(record, node->key, kClxKeySize);
    PutBE32(record + 3, node->start - state->dataStart);
    PutBE32(record + 7, node->size);
    WriteOut(state, record, kClxDirEntrySize);
  }
  // The last buffer's write is checked here: a full disk must not pass for
  // a finished lexicon.
  if (BufFile_Flush(state->output) < 0) state->writeFailed = true;
  BufFile_Close(state->output);
  state->output = nullptr;
  state->outputOpen = 0;
  FreeSegments(state);
  if (state->writeFailed) {
    DebugLog("error writing to %s", state->outputName);
    ActiveFileLayer().remove(state->tempName);
    return VELT_ERR_WRITE;
  }
  if (ActiveFileLayer().replace(state->tempName, state->outputName) != 0) {
    DebugLog("can't write to %s", state->outputName);
    ActiveFileLayer().remove(state->tempName);
    return VELT_ERR_WRITE;
  }
  return 0;
}

}  // namespace velt
