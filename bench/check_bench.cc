// Checking throughput: VELT_CheckWord word by word and VELT_CheckBlock over
// a whole text, against a temporary lexicon holding the system word list,
// with CaseSensitive on and off; and the cost of the accent-variant search
// for a hostile all-capitals word.
//
// Inputs (converted from UTF-8 to Windows-1252; characters that code page
// lacks are dropped, words that hold one are left out of the list):
//   word list  /usr/share/dict/american-english (Debian's wamerican)
//   text       /usr/share/common-licenses/* then /usr/share/doc/*/copyright,
//              in name order, until at least 1 MB is read
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cp1252.h"
#include "velt.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;

// Windows-1252 from UTF-8, with characters the code page lacks dropped;
// *lossy tells whether anything was dropped.
std::string Utf8ToCp1252(const std::string& in, bool* lossy) {
  size_t unmapped = 0;
  std::string out = velt_tool::Utf8ToCp1252(in, &unmapped);
  *lossy = unmapped > 0;
  if (*lossy) std::erase(out, velt_tool::kUnmappable);
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<std::string> LoadWordList() {
  std::vector<std::string> words;
  std::istringstream lines(ReadFile("/usr/share/dict/american-english"));
  for (std::string line; std::getline(lines, line);) {
    bool lossy = false;
    std::string w = Utf8ToCp1252(line, &lossy);
    if (!lossy && !w.empty() && w.size() < 64) words.push_back(w);
  }
  return words;
}

std::string LoadText() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/share/common-licenses", ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<fs::path> copyrights;
  for (const auto& e : fs::directory_iterator("/usr/share/doc", ec)) {
    fs::path c = e.path() / "copyright";
    if (fs::is_regular_file(c, ec)) copyrights.push_back(c);
  }
  std::sort(copyrights.begin(), copyrights.end());
  files.insert(files.end(), copyrights.begin(), copyrights.end());
  std::string text;
  for (const fs::path& f : files) {
    if (text.size() >= kTextBytes) break;
    bool lossy = false;
    text += Utf8ToCp1252(ReadFile(f), &lossy);
    text += '\n';
  }
  return text;
}

// One session with the word list in a temporary lexicon, and the text's
// words as the engine's own scanner finds them.
struct Corpus {
  int16_t session = -1;
  std::string text;
  std::vector<std::string> words;
  size_t lexicon_words = 0;

  Corpus() {
    session = VELT_OpenSession();
    const int16_t lex =
        VELT_CreateLex(session, nullptr, VELT_LANGUAGE_UNSPECIFIED);
    // Possessives are stored as they are; the check strips them from words.
    VELT_SetOption(session, VELT_OPT_STRIP_POSSESSIVES, 0);
    for (const std::string& w : LoadWordList()) {
      if (VELT_AddToLex(session, lex, w.c_str(), VELT_ACTION_IGNORE, nullptr) ==
          0) {
        ++lexicon_words;
      }
    }
    VELT_SetOption(session, VELT_OPT_STRIP_POSSESSIVES, 1);
    text = LoadText();
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    const int16_t block =
        VELT_OpenBlock(session, copy.data(), static_cast<int32_t>(text.size()),
                       static_cast<int32_t>(copy.size()), 1);
    char word[64];
    do {
      if (VELT_GetBlockWord(session, block, word, sizeof word) < 0) break;
      words.emplace_back(word);
    } while (VELT_NextBlockWord(session, block) == 0);
    VELT_CloseBlock(session, block);
  }
  ~Corpus() { VELT_CloseSession(session); }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

void SetCounters(benchmark::State& state, const Corpus& c, int64_t words,
                 int64_t problems) {
  state.SetItemsProcessed(state.iterations() * words);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(c.text.size()));
  state.counters["lexicon_words"] = static_cast<double>(c.lexicon_words);
  state.counters["text_words"] = static_cast<double>(words);
  state.counters["text_bytes"] = static_cast<double>(c.text.size());
  state.counters["problems"] = static_cast<double>(problems);
}

void BM_CheckWord(benchmark::State& state) {
  Corpus& c = TheCorpus();
  VELT_SetOption(c.session, VELT_OPT_CASE_SENSITIVE, state.range(0));
  int64_t problems = 0;
  char other[64];
  for (auto _ : state) {
    problems = 0;
    for (const std::string& w : c.words) {
      if (VELT_CheckWord(c.session, w.c_str(), other, sizeof other) != 0) {
        ++problems;
      }
    }
  }
  SetCounters(state, c, static_cast<int64_t>(c.words.size()), problems);
  VELT_SetOption(c.session, VELT_OPT_CASE_SENSITIVE, 1);
}
BENCHMARK(BM_CheckWord)
    ->ArgName("case_sensitive")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// Checks the whole text as a host would: stop at each problem, step over it.
void BM_CheckBlock(benchmark::State& state) {
  Corpus& c = TheCorpus();
  VELT_SetOption(c.session, VELT_OPT_CASE_SENSITIVE, state.range(0));
  std::vector<char> copy(c.text.begin(), c.text.end());
  copy.push_back('\0');
  const int16_t block = VELT_OpenBlock(c.session, copy.data(),
                                       static_cast<int32_t>(c.text.size()),
                                       static_cast<int32_t>(copy.size()), 0);
  int32_t words = 0;
  VELT_GetBlockInfo(c.session, block, nullptr, nullptr, nullptr, &words);
  int64_t problems = 0;
  char word[64];
  char other[64];
  for (auto _ : state) {
    problems = 0;
    VELT_SetBlockCursor(c.session, block, 0);
    while (VELT_CheckBlock(c.session, block, word, sizeof word, other,
                           sizeof other) != VELT_RESULT_END_OF_BLOCK) {
      ++problems;
      if (VELT_NextBlockWord(c.session, block) != 0) break;
    }
  }
  VELT_CloseBlock(c.session, block);
  SetCounters(state, c, words, problems);
  VELT_SetOption(c.session, VELT_OPT_CASE_SENSITIVE, 1);
}
BENCHMARK(BM_CheckBlock)
    ->ArgName("case_sensitive")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// With AllowAccentedCaps off an unknown all-capitals word runs through its
// accent variants; a word of 63 A's has 16^63 of them, so the search stops
// at its look-up budget. Argument: the word's length.
void BM_AllCapitalsVariants(benchmark::State& state) {
  Corpus& c = TheCorpus();
  VELT_SetOption(c.session, VELT_OPT_ALLOW_ACCENTED_CAPS, 0);
  VELT_SetOption(c.session, VELT_OPT_CASE_SENSITIVE, state.range(1));
  const std::string word(static_cast<size_t>(state.range(0)), 'A');
  char other[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        VELT_CheckWord(c.session, word.c_str(), other, sizeof other));
  }
  VELT_SetOption(c.session, VELT_OPT_ALLOW_ACCENTED_CAPS, 1);
  VELT_SetOption(c.session, VELT_OPT_CASE_SENSITIVE, 1);
}
BENCHMARK(BM_AllCapitalsVariants)
    ->ArgNames({"length", "case_sensitive"})
    ->Args({4, 1})
    ->Args({63, 1})
    ->Args({63, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Accented words of the list written in plain capitals, as a text in
// capitals has them: found through their accent variants.
void BM_CapitalsOfAccentedWords(benchmark::State& state) {
  Corpus& c = TheCorpus();
  VELT_SetOption(c.session, VELT_OPT_ALLOW_ACCENTED_CAPS, 0);
  const char* const kWords[] = {"BOUTONNIERES", "GEWURZTRAMINER", "CHATELAINES",
                                "THESSALONIKI", "ECLAIR",         "FIANCEE"};
  int64_t found = 0;
  char other[64];
  for (auto _ : state) {
    found = 0;
    for (const char* w : kWords) {
      if (VELT_CheckWord(c.session, w, other, sizeof other) == 0) ++found;
    }
  }
  state.counters["found"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(std::size(kWords)));
  VELT_SetOption(c.session, VELT_OPT_ALLOW_ACCENTED_CAPS, 1);
}
BENCHMARK(BM_CapitalsOfAccentedWords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
