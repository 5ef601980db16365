// VELT_Suggest latency for common misspellings against a temporary lexicon
// of about 100,000 real words (the system word list, converted from UTF-8 to
// Windows-1252). A temporary lexicon's search scores every entry, so the
// figure that carries over to other sizes is the time per 100,000 entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cp1252.h"
#include "velt.h"

namespace {

const char* WordListPath() {
  const char* path = std::getenv("VELT_BENCH_WORDS");
  return path != nullptr ? path : "/usr/share/dict/american-english";
}

// The Windows-1252 form of a UTF-8 line; false when a character has none.
bool ToCp1252(const std::string& utf8, std::string* out) {
  if (!velt_tool::IsCp1252Representable(utf8)) return false;
  *out = velt_tool::Utf8ToCp1252(utf8);
  return true;
}

// One session with one temporary lexicon holding the whole word list, built
// on first use and kept for every benchmark of the run.
struct WordLexicon {
  int16_t session = -1;
  int16_t lex = -1;
  int64_t entries = 0;
  std::string error;
};

WordLexicon& SharedLexicon() {
  static WordLexicon shared = [] {
    WordLexicon l;
    std::ifstream in(WordListPath());
    if (!in) {
      l.error = std::string("cannot read ") + WordListPath();
      return l;
    }
    std::vector<std::string> words;
    std::string line, word;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.size() < 64 && ToCp1252(line, &word)) {
        words.push_back(word);
      }
    }
    // Byte order, as the lexicon keeps it, so that every add appends.
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) {
                return std::strcmp(a.c_str(), b.c_str()) < 0;
              });
    l.session = VELT_OpenSession();
    l.lex = VELT_CreateLex(l.session, nullptr, 0x656E);
    // Keep possessive forms as they are in the list.
    VELT_SetOption(l.session, VELT_OPT_STRIP_POSSESSIVES, 0);
    for (const std::string& w : words) {
      if (VELT_AddToLex(l.session, l.lex, w.c_str(), VELT_ACTION_IGNORE,
                        nullptr) == 0) {
        ++l.entries;
      }
    }
    VELT_SetOption(l.session, VELT_OPT_STRIP_POSSESSIVES, 1);
    return l;
  }();
  return shared;
}

const char* const kMisspellings[] = {
    "teh",      "wrold",   "acommodate", "recieve", "seperate",  "definately",
    "thier",    "occured", "becuase",    "untill",  "Goverment", "beleive",
    "tommorow", "wierd",   "neccessary", "thecat",
};
constexpr size_t kMisspellingCount =
    sizeof kMisspellings / sizeof kMisspellings[0];

// One VELT_Suggest per iteration, cycling through the misspellings, with
// the options of the benchmark's argument set on and the others off.
void BM_Suggest(benchmark::State& state, uint32_t options) {
  WordLexicon& l = SharedLexicon();
  if (!l.error.empty()) {
    state.SkipWithError(l.error.c_str());
    return;
  }
  const uint32_t kSearchOptions = VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS |
                                  VELT_OPT_PHONETIC_SUGGESTIONS |
                                  VELT_OPT_SUGGEST_SPLIT_WORDS;
  VELT_SetOption(l.session, kSearchOptions, 0);
  VELT_SetOption(l.session, options, 1);
  const int16_t count = static_cast<int16_t>(state.range(0));
  std::vector<int16_t> scores(static_cast<size_t>(count));
  char buffer[4096];
  size_t next = 0;
  for (auto _ : state) {
    const int16_t rc = VELT_Suggest(l.session, kMisspellings[next], 50, buffer,
                                    sizeof buffer, scores.data(), count);
    if (rc != 0) {
      state.SkipWithError("VELT_Suggest failed");
      break;
    }
    benchmark::DoNotOptimize(buffer[0]);
    next = (next + 1) % kMisspellingCount;
  }
  state.counters["entries"] = static_cast<double>(l.entries);
  // Seconds per call and per 100,000 entries searched.
  state.counters["per_100k_entries"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(l.entries) /
          100000.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  VELT_SetOption(l.session, kSearchOptions, 0);
}

BENCHMARK_CAPTURE(BM_Suggest, typo, VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, phonetic, VELT_OPT_PHONETIC_SUGGESTIONS)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, typo_phonetic,
                  VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS |
                      VELT_OPT_PHONETIC_SUGGESTIONS)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, typo_split,
                  VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS |
                      VELT_OPT_SUGGEST_SPLIT_WORDS)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
