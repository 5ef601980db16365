// Invariant: any suffix file and word lists either make the compressor fail
// with a negative code, or give a file that opens (unless no word was taken)
// and in which every word of the lists is found, exactly and ignoring case;
// lists it accepts are strictly ascending. Nothing reads or writes outside
// any buffer.
//
// Input layout: suffix file, NUL, first list, NUL, second list. Without a
// NUL the whole input is one list and there is no suffix file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon_compressor.h"
#include "velt.h"

namespace {

std::string Scratch(const char* name) {
  static const std::string dir =
      (std::filesystem::temp_directory_path() /
       ("compressor_fuzz_" + std::to_string(std::random_device{}())))
          .string();
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The words of a list as the compressor reads them: lines ended by LF (a CR
// right before it dropped), cut after 127 bytes, empty and '#' lines
// skipped; an unended last line is a line too.
std::vector<std::string> Words(const std::string& list) {
  std::vector<std::string> words;
  std::string line;
  auto take = [&]() {
    if (!line.empty() && line[0] != '#') words.push_back(line);
    line.clear();
  };
  for (char c : list) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      take();
      continue;
    }
    line += c;
    if (line.size() == 127) take();
  }
  take();
  return words;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velt;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t nul;
       (nul = input.find('\0', start)) != std::string::npos && parts.size() < 2;
       start = nul + 1) {
    parts.push_back(input.substr(start, nul - start));
  }
  parts.push_back(input.substr(start));
  const bool has_suffixes = parts.size() > 1;
  const std::string out = Scratch("out.clx");
  const std::string suffix_path = Scratch("suffixes.txt");
  if (has_suffixes) WriteFile(suffix_path, parts[0]);

  CompressorState* state = Compressor_New();
  if (state == nullptr) return 0;
  uint32_t lines = 0;
  int16_t rc =
      LexSq_Init(state, out.c_str(),
                 has_suffixes ? suffix_path.c_str() : nullptr, 0x616D, &lines);
  std::vector<std::string> all;
  for (size_t i = has_suffixes ? 1 : 0; rc == 0 && i < parts.size(); ++i) {
    const std::string path = Scratch(i == 1 ? "list1.txt" : "list0.txt");
    WriteFile(path, parts[i]);
    rc = LexSq_AddFile(state, path.c_str(), &lines);
    if (rc == 0) {
      const std::vector<std::string> words = Words(parts[i]);
      for (size_t w = 1; w < words.size(); ++w) {
        Check(std::strcmp(words[w - 1].c_str(), words[w].c_str()) < 0);
      }
      all.insert(all.end(), words.begin(), words.end());
    }
  }
  if (rc == 0) rc = LexSq_Finish(state);
  Compressor_Discard(state);
  if (rc < 0) return 0;

  CmpLex* lex = nullptr;
  const int16_t open_rc = CmpLex_Open(out.c_str(), 0, &lex);
  if (all.empty()) {
    Check(open_rc == VELT_ERR_BAD_FORMAT);
    return 0;
  }
  Check(open_rc == 0);
  for (const std::string& word : all) {
    Check(word.size() <= 63);
    Check(kCmpLexOps.find(lex, word.c_str(), true, nullptr, 0) ==
          kActionIgnore);
    Check(kCmpLexOps.find(lex, word.c_str(), false, nullptr, 0) ==
          kActionIgnore);
  }
  CmpLex_Close(lex);
  return 0;
}
