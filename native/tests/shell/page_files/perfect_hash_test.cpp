/*
 * Checks the build-time layout from tools::build_perfect_hash against the run-time PerfectHashMap.
 * Every laid-out key must be found with its own index as value, and other strings must miss. The
 * same keys must give the same layout, and an empty key set must give an empty layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "perfect_hash_builder.h"
#include "shell/page_files/perfect_hash.h"

namespace tessel::shell {
namespace {

// Builds a layout for `count` keys and checks that the run-time look-up finds each key in its
// own slot and nothing else.
void check_layout(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back("/_app/static/chunks/" + std::to_string(i) + ".js");
  const auto layout = tools::build_perfect_hash(keys);
  ASSERT_EQ(layout.slots.size(), count);
  // There is one displacement for each group of up to five keys, rounded up: 6 keys give 2 and 300
  // give 60.
  EXPECT_EQ(layout.displacements.size(), (count + 4) / 5);

  std::vector<PerfectHashEntry<std::size_t>> entries;
  // slots[i] holds the index of the key placed in slot i, so the entries are built in slot order
  // with that index as the value.
  for (std::size_t index : layout.slots) entries.push_back({keys[index], index});
  const PerfectHashMap<std::size_t> map{layout.key, layout.displacements, entries};
  for (std::size_t i = 0; i < count; ++i) {
    const auto* entry = map.find(keys[i]);
    ASSERT_NE(entry, nullptr) << keys[i];
    EXPECT_EQ(entry->value, i);
  }
  // The near misses include the empty string and strings one character away from real keys. They
  // must give nullptr, so find compares the stored key and not only the slot.
  for (const char* other : {"", "/", "/_app/static/chunks/.js", "/_app/static/chunks/0.j"}) {
    EXPECT_EQ(map.find(other), nullptr) << other;
  }
}

TEST(PerfectHash, EveryKeyFindsItsOwnSlot) {
  // The counts include a single key and the values 5 and 6 on either side of one displacement
  // group.
  for (std::size_t count : {1, 2, 5, 6, 37, 300}) {
    SCOPED_TRACE(count);
    check_layout(count);
  }
}

TEST(PerfectHash, SameKeysGiveTheSameLayout) {
  const std::vector<std::string> keys = {"/index.html", "/404.html", "/icon.png", "/favicon.ico"};
  const auto a = tools::build_perfect_hash(keys);
  const auto b = tools::build_perfect_hash(keys);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.slots, b.slots);
}

TEST(PerfectHash, AnEmptyMapFindsNothing) {
  const PerfectHashMap<int> empty{};
  EXPECT_EQ(empty.find("/index.html"), nullptr);
  EXPECT_TRUE(tools::build_perfect_hash({}).slots.empty());
}

}  // namespace
}  // namespace tessel::shell
