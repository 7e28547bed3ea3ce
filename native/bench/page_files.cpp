// Look-up and decompression of the largest embedded page file, as each request of the page does.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/page_files/embedded_page_files.h"

namespace {

using tessel::shell::EmbeddedPageFiles;
using tessel::shell::PageFileKey;

// Calls get on every key from iter() and keeps the one whose returned content is longest; a strict
// comparison keeps the first of equal sizes, and the result is empty if get returns nothing for
// every key.
std::string largest_file(const EmbeddedPageFiles& files) {
  std::string largest;
  std::size_t largest_size = 0;
  for (const auto& [key, block] : files.iter()) {
    const auto content = files.get(PageFileKey(key));
    if (content && content->size() > largest_size) {
      largest_size = content->size();
      largest = std::string(key);
    }
  }
  return largest;
}

void BM_GetLargestFile(benchmark::State& state) {
  const EmbeddedPageFiles files;
  const PageFileKey key(largest_file(files));
  std::size_t size = 0;
  for (auto _ : state) {
    auto content = files.get(key);
    // Keeps the last content's size, so the throughput below counts bytes returned.
    size = content ? content->size() : 0;
    benchmark::DoNotOptimize(content);
  }
  state.SetLabel(key.str());
  // For example, 1000 iterations of a 50,000-byte file report 50,000,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_GetLargestFile);

void BM_GetAbsentFile(benchmark::State& state) {
  const EmbeddedPageFiles files;
  // Times a lookup that finds nothing.
  const PageFileKey key("/_app/static/chunks/missing.js");
  for (auto _ : state) benchmark::DoNotOptimize(files.get(key));
}
BENCHMARK(BM_GetAbsentFile);

}  // namespace

BENCHMARK_MAIN();
