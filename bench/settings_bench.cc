// Cost of loading the configuration: each iteration switches between two
// identical profiles (VELT_SetIniFile saves and drops the shared context) and
// asks for the shared session, which loads it again. Measured with an empty
// profile and with the American English configuration: a session, its
// temporary lexicon, one .tlx user lexicon and the .clx main lexicon.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "velt.h"

namespace {

namespace fs = std::filesystem;

std::string MainLexicon() {
  const char* path = std::getenv("VELT_BENCH_CLX");
  return path != nullptr ? path : VELT_BENCH_DEFAULT_CLX;
}

// Writes the two profiles; returns false when the main lexicon is missing.
bool WriteProfiles(const fs::path& dir, bool american, std::string* a,
                   std::string* b) {
  fs::create_directories(dir);
  std::string body = "[VELT User]\n";
  if (american) {
    const std::string clx = MainLexicon();
    if (!fs::exists(clx)) return false;
    std::ofstream(dir / "user.tlx", std::ios::binary)
        << "#LID 24941\r\nzork\r\n";
    body += "MainLexFiles=" + clx +
            "\nUserLexFiles=" + (dir / "user.tlx").string() + "\n";
  }
  *a = (dir / "a.ini").string();
  *b = (dir / "b.ini").string();
  std::ofstream(*a) << body;
  std::ofstream(*b) << body;
  return true;
}

void LoadSettingsLoop(benchmark::State& state, bool american) {
  const fs::path dir = fs::temp_directory_path() /
                       ("velt_settings_bench_" + std::to_string(american));
  std::string a, b;
  if (!WriteProfiles(dir, american, &a, &b)) {
    state.SkipWithError("no main lexicon: set VELT_BENCH_CLX");
    return;
  }
  bool flip = false;
  for (auto _ : state) {
    VELT_SetIniFile((flip ? a : b).c_str());
    flip = !flip;
    benchmark::DoNotOptimize(VELT_GetSid());
  }
  VELT_SetIniFile("");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void BM_LoadSettingsEmptyProfile(benchmark::State& state) {
  LoadSettingsLoop(state, false);
}
BENCHMARK(BM_LoadSettingsEmptyProfile)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsAmericanEnglish(benchmark::State& state) {
  LoadSettingsLoop(state, true);
}
BENCHMARK(BM_LoadSettingsAmericanEnglish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
