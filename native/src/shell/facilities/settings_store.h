// Settings stores: a JSON object per file, kept in memory, saved 100 ms after the last change
// and once more at exit.
#pragma once

#include <nlohmann/json.hpp>

#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessel::shell {

// Entries keep the order they were read or added in, so hand-written files keep their shape.
using SettingsEntries = nlohmann::ordered_json;

class SettingsStore : public std::enable_shared_from_this<SettingsStore> {
 public:
  static constexpr std::chrono::milliseconds kAutoSaveDelay{100};

  // Use open_settings_store; public only for std::make_shared.
  SettingsStore(std::filesystem::path path, std::chrono::milliseconds auto_save_delay);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A copy of the entry, nothing when it is absent.
  std::optional<SettingsEntries> get(std::string_view key) const;
  bool has(std::string_view key) const;
  // A copy of every entry, as one JSON object.
  SettingsEntries entries() const;

  // Each change schedules a save after the auto-save delay, starting the wait again.
  void set(std::string_view key, SettingsEntries value);
  // Whether there was such an entry.
  bool erase(std::string_view key);

  // Replaces the entries with what the file holds; a missing, unreadable or non-object file
  // reads as an empty store.
  void load();
  // Writes the whole store now: creates the folder, then replaces the file in one step (the
  // target of a link; rewritten in place when its folder takes no new file).
  Status<> save();
  // How many saves reached the disk since the store was opened.
  std::uint64_t saves_written() const;

 private:
  void schedule_save();

  const std::filesystem::path path_;
  const std::chrono::milliseconds auto_save_delay_;

  mutable std::mutex entries_mutex_;
  SettingsEntries entries_ = SettingsEntries::object();

  std::mutex timer_mutex_;
  asio::steady_timer timer_;
  std::uint64_t change_count_ = 0;  // the auto-save that fires only saves for the latest change

  mutable std::mutex save_mutex_;  // one save at a time, in the order they were asked for
  std::uint64_t saves_written_ = 0;
};

// The store of that file: the one already open, else a new one loaded from the file and
// registered under the path; a new one first removes what saves killed midway left beside the
// file. Fails only for a path that names no file, a folder included.
Result<std::shared_ptr<SettingsStore>> open_settings_store(const std::filesystem::path& path);

// The text a save writes: pretty-printed with two blanks per level, no line end after the last brace.
std::string settings_file_text(const SettingsEntries& entries);

// Saves every open store once more; for the application's exit. Failed saves are skipped.
void save_all_stores();

}  // namespace tessel::shell
