// make_frequencies: writes the word-frequency side file of a dictionary
// (veltam2.frq beside veltam2.clx) at build time. Every word of the
// dictionary's list gets the smallest SCOWL size level (10..95) of the lists
// that hold it, or 100 when none does.
//
//   make_frequencies -o OUT.frq --words LIST --scowl DIR --variant american
//
// LIST is the UTF-8 word list the .clx is compressed from; DIR holds SCOWL's
// lists (english-words.10, american-words.35, ...); --variant picks the
// regional lists read besides the english-* ones. Exit 0, or 2 with a
// message.
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cp1252.h"
#include "rank/frequency_table.h"
#include "rank/scowl_levels.h"

namespace {

constexpr size_t kMaxWord = 63;

// The word of a line in the engine's encoding, or "" when it has none.
std::string EngineWord(const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' ||
                           line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
  if (line.empty() || !velt_tool::IsValidUtf8(line) ||
      !velt_tool::IsCp1252Representable(line)) {
    return "";
  }
  std::string word = velt_tool::Utf8ToCp1252(line);
  if (word.size() > kMaxWord || word.find('\0') != std::string::npos) {
    return "";
  }
  return word;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, words_path, scowl_dir, variant;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "-o") {
      out = argv[i + 1];
    } else if (arg == "--words") {
      words_path = argv[i + 1];
    } else if (arg == "--scowl") {
      scowl_dir = argv[i + 1];
    } else if (arg == "--variant") {
      variant = argv[i + 1];
    } else {
      std::fprintf(stderr, "make_frequencies: unknown argument '%s'\n",
                   arg.c_str());
      return 2;
    }
  }
  if (out.empty() || words_path.empty() || scowl_dir.empty() ||
      variant.empty() || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: make_frequencies -o OUT.frq --words LIST "
                 "--scowl DIR --variant american|british|...\n");
    return 2;
  }
  std::unordered_map<std::string, int> levels;
  const size_t lists =
      velt::ReadScowlLevels(scowl_dir, variant, EngineWord, &levels);
  if (lists == 0) {
    std::fprintf(stderr, "make_frequencies: no SCOWL lists for '%s' in %s\n",
                 variant.c_str(), scowl_dir.c_str());
    return 2;
  }
  std::ifstream in(words_path);
  if (!in) {
    std::fprintf(stderr, "make_frequencies: %s: can't open\n",
                 words_path.c_str());
    return 2;
  }
  std::vector<std::pair<std::string, uint8_t>> words;
  size_t listed = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::string word = EngineWord(line);
    if (word.empty()) continue;
    const auto it = levels.find(word);
    uint8_t level = velt::kUnlistedLevel;
    if (it != levels.end()) {
      level = static_cast<uint8_t>(it->second);
      ++listed;
    }
    words.emplace_back(std::move(word), level);
  }
  const size_t count = words.size();
  std::string message;
  if (velt::WriteFrequencyFile(out, std::move(words), &message) != 0) {
    std::fprintf(stderr, "make_frequencies: %s\n", message.c_str());
    return 2;
  }
  std::printf(
      "make_frequencies: %s: %zu words, %zu with a level from %zu "
      "lists\n",
      out.c_str(), count, listed, lists);
  return 0;
}
