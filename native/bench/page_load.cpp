// Process start to the page's first paint: the real program under a private X server, from
// fork to the first frame in its window that holds more than one colour.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "child_process.h"
#include "program_environment.h"
#include "x11_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tessel::test::ChildProcess;

// Arg 0: a fresh profile each time (a new user's first start); 1: the profile of the run before.
void BM_PageLoad(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  tessel::test::Xvfb x;
  auto shared = std::make_unique<tessel::test::TempDir>();
  tessel::test::X11Client client(x.display());
  double window_ms = 0;
  for (auto _ : state) {
    if (!warm) shared = std::make_unique<tessel::test::TempDir>();
    const tessel::test::TempDir& dir = *shared;
    const auto start = Clock::now();
    ChildProcess program({TESSEL_BINARY}, tessel::test::program_environment(dir, x), dir / "output.txt");
    auto window = client.wait_for_window("tessel", 60s);
    if (!window) {
      state.SkipWithError("no window");
      break;
    }
    const auto mapped = Clock::now();
    bool painted = false;
    while (!painted && Clock::now() - start < 60s) {
      painted = tessel::test::has_content(client.capture(*window));
      if (!painted) std::this_thread::sleep_for(2ms);
    }
    const auto done = Clock::now();
    if (!painted) {
      state.SkipWithError("the page never painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    window_ms += std::chrono::duration<double, std::milli>(mapped - start).count();
    client.request_close(*window);
    program.wait(30s);
  }
  state.counters["window_shown_ms"] = benchmark::Counter(window_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PageLoad)->ArgName("warm_profile")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(1);

}  // namespace

BENCHMARK_MAIN();
