// The clipboard read against a private Xvfb, and what an idle watcher pass costs.
//
// BM_ReadClipboardText: one read_clipboard_text round trip (connect, TARGETS, UTF8_STRING,
// INCR for the large text, disconnect), wall time per read; BM_ReaderRead: the same read on the
// connection a ClipboardReader keeps, as the watcher reads (8 MiB: in 1 MiB INCR pieces, as
// xclip sends them).
// BM_WatcherIdlePass: one watcher pass that finds the text it already saw (a short one, or
// 8 MiB held), or no owner at all, with the sleep left out; the CPU column is the watcher
// thread's own CPU time per pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "main/clipboard_watcher.h"
#include "platform/clipboard.h"
#include "selection_owner.h"
#include "xvfb.h"

namespace {

using tessel::test::SelectionOwner;

tessel::test::Xvfb* g_xvfb = nullptr;

constexpr std::size_t kLargeText = 8 << 20;

// The INCR piece size of the owner: xclip's 1 MiB for the large text, 256 KiB below it.
std::size_t incr_chunk(std::int64_t size) { return static_cast<std::size_t>(size) >= kLargeText ? 1 << 20 : 256 * 1024; }

void BM_ReadClipboardText(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  SelectionOwner owner(g_xvfb->display(), {.data = text, .incr_chunk = 256 * 1024});
  std::int64_t failures = 0;
  for (auto _ : state) {
    auto read = tessel::platform::read_clipboard_text();
    if (!read) ++failures;
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["failed_reads"] = static_cast<double>(failures);
}
BENCHMARK(BM_ReadClipboardText)->Arg(16)->Arg(64 * 1024)->Arg(2 * 1024 * 1024)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ReaderRead(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  SelectionOwner owner(g_xvfb->display(), {.data = text, .incr_chunk = incr_chunk(state.range(0))});
  tessel::platform::ClipboardReader reader;
  std::int64_t failures = 0;
  for (auto _ : state) {
    auto read = reader.read();
    if (!read) ++failures;
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["failed_reads"] = static_cast<double>(failures);
}
BENCHMARK(BM_ReaderRead)->Arg(16)->Arg(64 * 1024)->Arg(2 * 1024 * 1024)->Arg(8 * 1024 * 1024)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_WatcherIdlePass(benchmark::State& state) {
  const bool owned = state.range(0) != 0;
  const bool large = state.range(0) == 2;
  const std::string text = large ? std::string(kLargeText, 'x') : "the text the watcher already saw";
  std::unique_ptr<SelectionOwner> owner;
  if (owned) {
    owner = std::make_unique<SelectionOwner>(
        g_xvfb->display(), tessel::test::SelectionOwnerOptions{.data = text, .incr_chunk = incr_chunk(static_cast<std::int64_t>(text.size()))});
  }

  std::int64_t recordings = 0;
  auto deps = tessel::app::system_clipboard_watcher(
      [&](tessel::shell::AsyncRuntime&, const std::string&, const std::string&) -> tessel::Result<std::int64_t> {
        ++recordings;
        return 1;
      });
  deps.sleep = [](std::chrono::milliseconds) {};
  tessel::app::LastClipboardText last;
  last.text = std::make_shared<const std::string>(text);
  for (auto _ : state) tessel::app::watch_clipboard_pass(last, deps);
  state.counters["recordings"] = static_cast<double>(recordings);
  state.SetLabel(!owned ? "no owner" : large ? "same 8 MiB text on the clipboard" : "same text on the clipboard");
}
BENCHMARK(BM_WatcherIdlePass)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  tessel::test::Xvfb xvfb("640x480x24");
  g_xvfb = &xvfb;
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
