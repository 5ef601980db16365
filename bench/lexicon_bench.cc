// Temporary-lexicon costs at dictionary size: loading 100,000 words in
// sorted order, look-ups with and without case sensitivity (capitalised
// words are the case-insensitive path), and adding words between look-ups.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "velt.h"

namespace {

// Lowercase words of 3 to 10 letters, one in ten capitalised, sorted the
// way a lexicon sorts them (unsigned bytes), without repeats.
std::vector<std::string> MakeWords(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(3, 10);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> words;
  words.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string w;
    for (int n = length(rng); n > 0; --n) w += static_cast<char>(letter(rng));
    if (i % 10 == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

std::string Capitalised(std::string w) {
  if (w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

class LexFixture {
 public:
  LexFixture() : session_(VELT_OpenSession()) {
    lex_ = VELT_CreateLex(session_, nullptr, VELT_LANGUAGE_UNSPECIFIED);
  }
  ~LexFixture() { VELT_CloseSession(session_); }
  void Fill(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
      VELT_AddToLex(session_, lex_, w.c_str(), VELT_ACTION_IGNORE, nullptr);
    }
  }
  void SetCaseSensitive(bool on) {
    VELT_SetOption(session_, VELT_OPT_CASE_SENSITIVE, on ? 1 : 0);
  }
  int16_t Find(const std::string& w) {
    return VELT_FindLexWord(session_, lex_, w.c_str(), nullptr, 0);
  }
  int16_t session() const { return session_; }
  int16_t lex() const { return lex_; }

 private:
  int16_t session_;
  int16_t lex_;
};

void BM_LoadSortedWords(benchmark::State& state) {
  const auto words = MakeWords(static_cast<size_t>(state.range(0)), 1);
  for (auto _ : state) {
    LexFixture lex;
    lex.Fill(words);
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(words.size()));
}
BENCHMARK(BM_LoadSortedWords)->Arg(100000)->Unit(benchmark::kMillisecond);

// Looks up capitalised forms of stored words (as the checker does for a
// word at the start of a sentence) and words that are not there.
void BM_Find(benchmark::State& state) {
  const bool case_sensitive = state.range(0) != 0;
  const auto words = MakeWords(100000, 2);
  const auto absent = MakeWords(1000, 3);
  LexFixture lex;
  lex.Fill(words);
  lex.SetCaseSensitive(case_sensitive);
  std::vector<std::string> queries;
  for (size_t i = 0; i < words.size(); i += 97) {
    queries.push_back(case_sensitive ? words[i] : Capitalised(words[i]));
  }
  queries.insert(queries.end(), absent.begin(), absent.end());
  size_t next = 0;
  int64_t found = 0;
  for (auto _ : state) {
    found += lex.Find(queries[next]) > 0;
    next = next + 1 == queries.size() ? 0 : next + 1;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find)->ArgName("case_sensitive")->Arg(0)->Arg(1);

// Adds words in random order between case-insensitive look-ups, so the
// folded index has to follow every change.
void BM_AddBetweenLookups(benchmark::State& state) {
  const auto words = MakeWords(100000, 4);
  auto extra = MakeWords(20000, 5);
  std::shuffle(extra.begin(), extra.end(), std::mt19937(6));
  LexFixture lex;
  lex.Fill(words);
  lex.SetCaseSensitive(false);
  lex.Find("Warmup");
  size_t next = 0;
  for (auto _ : state) {
    const std::string& w = extra[next];
    VELT_AddToLex(lex.session(), lex.lex(), w.c_str(), VELT_ACTION_IGNORE,
                  nullptr);
    benchmark::DoNotOptimize(lex.Find(Capitalised(w)));
    if (++next == extra.size()) {
      state.PauseTiming();
      for (const std::string& e : extra) {
        VELT_DelFromLex(lex.session(), lex.lex(), e.c_str());
      }
      next = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddBetweenLookups);

}  // namespace

BENCHMARK_MAIN();
