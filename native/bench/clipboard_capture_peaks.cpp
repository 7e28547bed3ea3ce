// The real program's peak memory while its watcher takes a big clipboard text in, measured from
// outside: the program's resident size at rest once it has recorded a first text (idle), then
// its highest resident size (VmHWM, restarted at idle) until the big text's row is in tessel.db,
// or until the watcher has given an endless INCR transfer up at its 256 MiB cap and recorded
// the text copied next. Each figure is printed beside the text's size, with their ratio.
#include <cstdio>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "db_file.h"
#include "eventually.h"
#include "process_memory.h"
#include "program_environment.h"
#include "selection_owner.h"
#include "temp_dir.h"
#include "x11_client.h"
#include "xvfb.h"

namespace {

using namespace std::chrono_literals;
using tessel::test::SelectionOwner;
using tessel::test::SelectionOwnerOptions;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1 << 20;

struct Case {
  const char* name;
  SelectionOwnerOptions owner;
  std::size_t text_size;          // the size the ratio is taken against
  std::size_t recorded_size = 0;  // the row's length in bytes once taken in; 0: the owner is endless
};

std::string utf8_text(std::size_t size) {
  const std::string pattern = "tessel \xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x8B line\n";
  std::string text;
  text.reserve(size);
  while (text.size() + pattern.size() <= size) text += pattern;
  text.append(size - text.size(), 'x');
  return text;
}

std::string latin1_text(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) text += i % 8 == 0 ? '\xE9' : 'a';
  return text;
}

bool measure(const Case& c) {
  tessel::test::Xvfb x;
  tessel::test::TempDir dir;
  const fs::path db_path = dir / "home/.local/share/com.tessel.dev/tessel.db";
  auto first = std::make_unique<SelectionOwner>(x.display(), SelectionOwnerOptions{.data = "the first text"});
  tessel::test::ChildProcess program({TESSEL_BINARY}, tessel::test::program_environment(dir, x), dir / "output.txt");
  tessel::test::X11Client client(x.display());
  if (!client.wait_for_window("tessel", 60s) || !tessel::test::eventually([&] { return fs::exists(db_path); }, 30s)) {
    std::printf("%-44s the program did not start\n", c.name);
    return false;
  }
  tessel::test::DbFile db(db_path);
  const auto rows = [&](const std::string& where) {
    return db.scalar("SELECT count(*) FROM clipboard WHERE " + where);
  };
  if (!tessel::test::eventually([&] { return rows("content = 'the first text'") == 1; }, 30s)) {
    std::printf("%-44s the first text was not recorded\n", c.name);
    return false;
  }
  first.reset();

  tessel::test::reset_peak_resident(program.pid());
  const std::size_t idle = tessel::test::resident_bytes(program.pid());
  bool taken_in;
  {
    SelectionOwner owner(x.display(), c.owner);
    if (c.recorded_size > 0) {
      taken_in = tessel::test::eventually(
          [&] { return rows("length(CAST(content AS BLOB)) = " + std::to_string(c.recorded_size)) == 1; }, 120s, 100ms);
    } else {
      // The read gives up at the cap; the text copied after that is recorded.
      tessel::test::eventually([&] { return owner.incr_bytes_sent() >= c.text_size; }, 120s, 100ms);
      SelectionOwner next(x.display(), {.data = "copied after the cap"});
      taken_in = tessel::test::eventually([&] { return rows("content = 'copied after the cap'") == 1; }, 120s, 100ms);
    }
  }
  const std::size_t peak = tessel::test::peak_resident_bytes(program.pid());
  const double above = peak > idle ? static_cast<double>(peak - idle) : 0.0;
  std::printf("%-44s text %6.1f MiB  peak above idle %7.1f MiB  ratio %5.2f%s\n", c.name,
              static_cast<double>(c.text_size) / kMiB, above / kMiB, above / static_cast<double>(c.text_size),
              taken_in ? "" : "  (not taken in)");
  return taken_in;
}

}  // namespace

int main() {
  const std::string utf8 = utf8_text(50 * kMiB);
  const std::string latin1 = latin1_text(50 * kMiB);
  const std::size_t latin1_as_utf8 = latin1.size() + latin1.size() / 8;
  const Case cases[] = {
      {"50 MiB UTF8_STRING by INCR (1 MiB pieces)", {.data = utf8, .incr_chunk = kMiB}, utf8.size(), utf8.size()},
      {"50 MiB UTF8_STRING, INCR size hint of 1 byte",
       {.data = utf8, .incr_chunk = kMiB, .incr_size_hint = 1}, utf8.size(), utf8.size()},
      {"50 MiB Latin-1 STRING by INCR", {.targets = {"STRING"}, .data = latin1, .incr_chunk = kMiB}, latin1.size(),
       latin1_as_utf8},
      {"endless INCR stopped at its 256 MiB cap",
       {.data = utf8_text(4 * kMiB), .incr_chunk = kMiB, .incr_endless = true}, 256 * kMiB},
  };
  bool all = true;
  for (const Case& c : cases) all = measure(c) && all;
  return all ? 0 : 1;
}
