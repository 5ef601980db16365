// Invariant: any byte string opened as a compressed lexicon is either refused
// with a negative code and nothing left allocated, or gives a lexicon whose
// look-ups return 105 or -3 (the front-coded segment search agreeing with
// the full scan) and whose candidate search returns 0 or an error, without
// reading or writing outside any buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/segment_search.h"
#include "text/suggestion_list.h"
#include "velt.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("clx_reader_fuzz_" + std::to_string(std::random_device{}()) + ".clx"))
          .string();
  return path;
}

// A cheap scorer that still lets every depth decision go both ways.
int16_t FirstBytesScore(const char* word, const char* candidate) {
  int16_t score = 100;
  for (int i = 0; i < 3; ++i) {
    if (word[i] != candidate[i]) score -= 30;
    if (word[i] == '\0' || candidate[i] == '\0') break;
  }
  return score;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velt;
  const std::string& path = ScratchFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data),
              static_cast<std::streamsize>(size));
  }
  // The last byte picks a budget, so eviction runs too.
  const int32_t budget = size > 0 && (data[size - 1] & 1) ? data[size - 1] : 0;
  CmpLex* lex = nullptr;
  const int16_t rc = CmpLex_Open(path.c_str(), budget, &lex);
  if (rc < 0) {
    Check(lex == nullptr);
    return 0;
  }
  Check(rc == 0 && lex != nullptr && lex->count > 0);
  static const char* const kWords[] = {
      "a",       "ab",   "abc",    "abcd", "abcde",
      "walking", "ABCD", "Walked", "",     "zzzzzzzzzzzzzzzz"};
  char word[kWordSize];
  for (int32_t i = 0; i < lex->count && i < 64; ++i) {
    // Words that reach each segment: its key plus a byte of the input.
    std::memcpy(word, lex->directory[i]->key, kClxKeySize);
    word[3] = size > 0 ? static_cast<char>(data[i % size] | 0x20) : 'a';
    word[4] = '\0';
    for (bool exact : {true, false}) {
      const int16_t found = kCmpLexOps.find(lex, word, exact, nullptr, 0);
      Check(found == kActionIgnore || found == VELT_ERR_WORD_NOT_FOUND);
      // The front-coded search answers as the scan that rebuilds every word.
      SegmentRecord* seg = lex->directory[i];
      if (loadSeg(lex, seg) == 0) {
        Check(CmpLex_SearchSegment(seg, &lex->suffix1, &lex->suffix2, word,
                                   exact) ==
              CmpLex_ScanSegment(seg, &lex->suffix1, &lex->suffix2, word,
                                 exact ? nullptr : CmpLex_MatchNoCase,
                                 nullptr));
      }
    }
  }
  for (const char* w : kWords) {
    for (bool exact : {true, false}) {
      const int16_t found = kCmpLexOps.find(lex, w, exact, nullptr, 0);
      Check(found == kActionIgnore || found == VELT_ERR_WORD_NOT_FOUND);
    }
  }
  SuggestionList list;
  if (SuggestionList_Init(&list, 10) == 0) {
    Check(kCmpLexOps.suggest(lex, "abcd", 100, FirstBytesScore, &list) <= 0);
    Check(list.count <= 10);
    SuggestionList_Free(&list);
  }
  Check(lex->budget <= 0 || lex->remaining >= 0);
  CmpLex_Close(lex);
  return 0;
}
