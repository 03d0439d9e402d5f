// The game thread's cost of the advertising service's hand-off when nothing waits: draining the
// empty event queue once per frame, beside an empty function call that cannot be inlined.
#include <benchmark/benchmark.h>

#include "platform/services/VideoAdService.h"

namespace {

[[gnu::noinline]] void EmptyCall() { benchmark::ClobberMemory(); }

void BM_EmptyFunctionCall(benchmark::State& state) {
  for (auto _ : state) EmptyCall();
}
BENCHMARK(BM_EmptyFunctionCall);

void BM_AdEventsDrainEmpty(benchmark::State& state) {
  bombard::platform::VideoAdService service(bombard::platform::AdSettings{});
  for (auto _ : state) {
    service.DeliverEvents();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AdEventsDrainEmpty);

}  // namespace
