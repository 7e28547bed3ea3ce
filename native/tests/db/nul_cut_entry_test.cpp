// Telling an entry cut at its first NUL byte from a text of its own.
#include "db/nul_cut_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_db.h"

namespace tessel::db {
namespace {

using namespace std::string_literals;

// A text counts as cut only when it equals the bytes before the first NUL of some stored entry and
// is not itself a stored entry.
TEST(IsNulCutOfEntry, OnlyTheBytesBeforeTheFirstNulOfAnEntryThatIsNotItselfAnEntry) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::string text;
    bool cut;
  };
  // The s suffix keeps embedded NULs in the literals; the other cases miss one condition each,
  // such as a prefix that is too short, a later NUL, or a matching whole entry.
  const Case cases[] = {
      {"cut at the NUL", {"before\0after"s}, "before", true},
      {"cut at the first of two NULs", {"a\0b\0c"s}, "a", true},
      {"nothing before the NUL", {"\0tail"s}, "", true},
      {"the cut text is an entry too", {"before\0after"s, "before"}, "before", false},
      {"shorter than the part before the NUL", {"before\0after"s}, "befor", false},
      {"the part after the NUL", {"before\0after"s}, "after", false},
      {"up to a later NUL", {"a\0b\0c"s}, "a\0b"s, false},
      {"an entry without a NUL", {"before and after"}, "before", false},
      {"the whole entry", {"before\0after"s}, "before\0after"s, false},
      {"empty history", {}, "before", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh database per case, so no case sees another's entries.
    test::HistoryDb db;
    for (const std::string& entry : c.entries) db.insert(entry, "2024-01-01 00:00:00");
    // An entry starting with NUL makes the empty text a cut.
    auto cut = is_nul_cut_of_entry(db.pool(), c.text);
    ASSERT_TRUE(cut) << cut.error().text();
    EXPECT_EQ(*cut, c.cut);
  }
}

}  // namespace
}  // namespace tessel::db
