// A burst of 1000 changes to one settings store: how many times the file is written.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "shell/facilities/settings_store.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

void BM_SettingsStoreBurstOf1000Sets(benchmark::State& state) {
  tessel::test::TempDir dir;
  auto store = *tessel::shell::open_settings_store(dir / "settings.json");
  std::uint64_t writes = 0;
  for (auto _ : state) {
    const std::uint64_t before = store->saves_written();
    for (int i = 1; i <= 1000; ++i) store->set("trigger_limit", {{"value", i}});
    // Wait for the debounced save, then long enough to see any later one.
    while (store->saves_written() == before) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(300ms);
    writes += store->saves_written() - before;
  }
  state.counters["file_writes_per_burst"] =
      benchmark::Counter(static_cast<double>(writes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SettingsStoreBurstOf1000Sets)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
