// Cost of the export frame: the engine lock, id validation and release, as
// paid by every locked call (measured through VELT_GetOption), alone and
// with threads contending; and VELT_OpenSession + VELT_CloseSession.
#include <benchmark/benchmark.h>

#include "velt.h"

namespace {

int16_t g_session = -1;

void BM_GetOption(benchmark::State& state) {
  if (state.thread_index() == 0) g_session = VELT_OpenSession();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        VELT_GetOption(g_session, VELT_OPT_CASE_SENSITIVE));
  }
  if (state.thread_index() == 0) VELT_CloseSession(g_session);
}
BENCHMARK(BM_GetOption)->Threads(1)->Threads(4)->UseRealTime();

void BM_BadSessionId(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(VELT_GetOption(-1, VELT_OPT_CASE_SENSITIVE));
  }
}
BENCHMARK(BM_BadSessionId);

void BM_OpenCloseSession(benchmark::State& state) {
  for (auto _ : state) {
    int16_t session = VELT_OpenSession();
    benchmark::DoNotOptimize(session);
    VELT_CloseSession(session);
  }
}
BENCHMARK(BM_OpenCloseSession);

}  // namespace

BENCHMARK_MAIN();
