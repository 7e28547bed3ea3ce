// The real program beside a clipboard owner that floods an INCR transfer without end: the watcher
// gives that read up and records the text another program copies afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "db_file.h"
#include "eventually.h"
#include "program_environment.h"
#include "selection_owner.h"
#include "temp_dir.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(HostileClipboardOwner, AnEndlessTransferDoesNotHoldTheWatcher) {
  Xvfb x;
  TempDir dir;
  const fs::path db_path = dir / "home/.local/share/com.tessel.dev/tessel.db";
  SelectionOwner hostile(x.display(), {.data = std::string(3 << 20, 'h'), .incr_chunk = 1 << 20, .incr_endless = true});
  ChildProcess program({TESSEL_BINARY}, program_environment(dir, x), dir / "output.txt");
  ASSERT_TRUE(eventually([&] { return hostile.incr_bytes_sent() > 0; }, 30s)) << read_file(dir / "output.txt");

  SelectionOwner next(x.display(), {.data = "copied after the flood began"});
  ASSERT_TRUE(eventually([&] { return fs::exists(db_path); }, 30s));
  DbFile db(db_path);
  EXPECT_TRUE(eventually(
      [&] { return db.scalar("SELECT count(*) FROM clipboard WHERE content = 'copied after the flood began'") == 1; },
      30s));
  EXPECT_EQ(db.scalar("SELECT count(*) FROM clipboard"), 1)
      << db.text("SELECT group_concat(length(content) || ':' || substr(content, 1, 20), ' | ') FROM clipboard");
}

}  // namespace
}  // namespace tessel::test
