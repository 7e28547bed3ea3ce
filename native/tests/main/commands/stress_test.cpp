// The watcher and the page's command tasks on one database at once. Run under ThreadSanitizer by
// `make test-tsan`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "command_fixture.h"
#include "fake_clipboard.h"
#include "main/clipboard_watcher.h"

namespace tessel::test {
namespace {

using json = nlohmann::json;

class CommandStress : public CommandTest {};

TEST_F(CommandStress, WatcherAndPageCommandsAtOnce) {
  // The default limit (100 in the migration's trigger) would prune rows during this test. Raising
  // it first keeps all 320 rows that the end of the test counts.
  ASSERT_EQ(call_text("update_trigger_limit", {{"newLimit", 1000}}), "null");
  constexpr int kWatcherTexts = 200, kPages = 4, kRounds = 40;

  FakeClipboard clipboard;
  // All 200 distinct texts are queued before the watcher thread starts, and the thread runs
  // exactly 200 passes. No two consecutive reads are equal, so each pass should record a new row.
  for (int i = 0; i < kWatcherTexts; ++i) clipboard.push(FakeClipboard::text("watched " + std::to_string(i)));
  app::LastClipboardText last;
  const app::ClipboardWatcherDeps deps{
      .read_text = [&] { return clipboard.read(); },
      .record = app::record_in_history(),
      .sleep = [](std::chrono::milliseconds) {},
  };
  std::thread watcher([&] {
    for (int i = 0; i < kWatcherTexts; ++i) app::watch_clipboard_pass(last, deps);
  });

  // Each page thread writes only its own slot of failures and kept, so these vectors need no lock.
  // They are read only after every thread has been joined.
  std::vector<std::vector<std::string>> failures(kPages);
  std::vector<std::set<std::string>> kept(kPages);
  std::vector<std::thread> pages;
  for (int p = 0; p < kPages; ++p) {
    pages.emplace_back([&, p] {
      // Mismatches are collected as text instead of being asserted inside the thread, and are
      // checked on the main thread after the joins.
      auto expect = [&](const std::string& what, const std::string& reply, bool ok) {
        if (ok) return;
        failures[p].push_back(what + " -> " + reply);
      };
      for (int i = 0; i < kRounds; ++i) {
        const std::string content = "page " + std::to_string(p) + " text " + std::to_string(i);
        const std::string id = call_text("add_clipboard_item", {{"content", content}});
        expect("add", id, !id.starts_with("error"));
        // Rounds 3, 7, 11 and so on delete the row they just added. That removes 10 of each page's
        // 40 texts and keeps 30.
        if (i % 4 == 3) {
          // A successful add replies with the new row's id as plain digits, which std::stoll turns
          // back into the integer argument.
          const std::string deleted = call_text("delete_clipboard_item", {{"id", std::stoll(id)}});
          expect("delete", deleted, deleted == "1");
        } else {
          kept[p].insert(content);
        }
        const std::string history = call_text("get_clipboard_history", {{"filter", {{"search_query", "page"}}}});
        expect("history", history, json::parse(history, nullptr, false).is_array());
        // Pages alternate between 1000 and 999 independently, so a read at any moment may see
        // either value. The next check therefore accepts both.
        const std::string limit = call_text("update_trigger_limit", {{"newLimit", 1000 - (i % 2)}});
        expect("limit", limit, limit == "null");
        const std::string stored = call_text("get_trigger_limit_from_store");
        expect("stored limit", stored, stored == "999" || stored == "1000");
      }
    });
  }
  for (auto& page : pages) page.join();
  watcher.join();

  for (int p = 0; p < kPages; ++p) EXPECT_EQ(failures[p], std::vector<std::string>{}) << "page " << p;
  std::set<std::string> rows;
  // With no filter, this lists every remaining row once all threads have ended.
  for (const auto& item : json::parse(call_text("get_clipboard_history"))) rows.insert(item["content"].get<std::string>());
  for (int i = 0; i < kWatcherTexts; ++i) EXPECT_TRUE(rows.contains("watched " + std::to_string(i))) << i;
  for (int p = 0; p < kPages; ++p) {
    for (const std::string& content : kept[p]) EXPECT_TRUE(rows.contains(content)) << content;
  }
  // Worked: 200 + 4 * 40 * 3 / 4u = 200 + 120 = 320. An exact count also shows that no row was
  // duplicated or pruned, since 320 stays below the 999 floor.
  EXPECT_EQ(rows.size(), kWatcherTexts + kPages * kRounds * 3 / 4u);
}

}  // namespace
}  // namespace tessel::test
