// A migrated tessel.db written ahead of a program start, holding a history of a chosen size.
#pragma once

#include <filesystem>

namespace tessel::test {

// `entries` rows one minute apart, newest now; the limit trigger raised so that all stay.
void write_history(const std::filesystem::path& file, int entries);

}  // namespace tessel::test
