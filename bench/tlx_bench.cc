// Text lexicon costs at user-dictionary sizes: opening a .tlx file, and one
// change (an add and its delete), each of which rewrites the whole file and
// flushes it to disk before it replaces the dictionary.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "velt.h"

namespace {

// A scratch .tlx of count words with header, sorted as the engine writes
// them, removed with its folder.
class TlxFile {
 public:
  explicit TlxFile(int count) {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("velt-tlx-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "user.tlx").string();
    std::ofstream out(path_, std::ios::binary);
    out << "#LID 24941\r\n";
    char word[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(word, sizeof(word), "word%06d", i);
      out << word << (i % 50 == 0 ? "\tathe\r\n" : "\ti\r\n");
    }
  }
  ~TlxFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

void BM_OpenTlx(benchmark::State& state) {
  TlxFile file(static_cast<int>(state.range(0)));
  int16_t session = VELT_OpenSession();
  for (auto _ : state) {
    int16_t lex = VELT_OpenLex(session, file.path().c_str(), 0);
    if (lex < 0) state.SkipWithError("open failed");
    VELT_CloseLex(session, lex);
  }
  VELT_CloseSession(session);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenTlx)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// One iteration is two saves: the add and the delete that undoes it.
void BM_AddAndDelete(benchmark::State& state) {
  TlxFile file(static_cast<int>(state.range(0)));
  int16_t session = VELT_OpenSession();
  int16_t lex = VELT_OpenLex(session, file.path().c_str(), 0);
  if (lex < 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    if (VELT_AddToLex(session, lex, "benchword", 'i', nullptr) != 0 ||
        VELT_DelFromLex(session, lex, "benchword") != 0) {
      state.SkipWithError("change failed");
      break;
    }
  }
  VELT_CloseLex(session, lex);
  VELT_CloseSession(session);
}
BENCHMARK(BM_AddAndDelete)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
