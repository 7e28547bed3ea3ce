#include "shell/facilities/settings_store.h"

#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "shell/runtime/async_runtime.h"
#include "shell/bridge/json_text.h"

namespace tessel::shell {
namespace {

struct StoreRegistry {
  std::mutex mutex;
  std::map<std::filesystem::path, std::shared_ptr<SettingsStore>> stores;
};

StoreRegistry& registry() {
  // Never destroyed: the exit save may run while static objects go away.
  static StoreRegistry* stores = new StoreRegistry();
  return *stores;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path path, std::chrono::milliseconds auto_save_delay)
    : path_(std::move(path)),
      auto_save_delay_(auto_save_delay),
      timer_(global_async_runtime().context()) {}

std::optional<SettingsEntries> SettingsStore::get(std::string_view key) const {
  std::lock_guard lock(entries_mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return *it;
}

bool SettingsStore::has(std::string_view key) const {
  std::lock_guard lock(entries_mutex_);
  return entries_.contains(key);
}

SettingsEntries SettingsStore::entries() const {
  std::lock_guard lock(entries_mutex_);
  return entries_;
}

void SettingsStore::set(std::string_view key, SettingsEntries value) {
  {
    std::lock_guard lock(entries_mutex_);
    entries_[std::string(key)] = std::move(value);
  }
  schedule_save();
}

bool SettingsStore::erase(std::string_view key) {
  bool erased;
  {
    std::lock_guard lock(entries_mutex_);
    erased = entries_.erase(std::string(key)) > 0;
  }
  if (erased) schedule_save();
  return erased;
}

void SettingsStore::load() {
  SettingsEntries loaded = SettingsEntries::object();
  std::ifstream in(path_, std::ios::binary);
  if (in) {
    // Read as it streams in, so that a large file is not held whole beside the entries built
    // from it. Too deep or cut short by a read error counts as unreadable: the store opens empty
    // and the next save rewrites it whole.
    auto parsed = read_json_text<SettingsEntries>(in);
    if (parsed && parsed->is_object() && !in.bad()) loaded = std::move(*parsed);
  }
  std::lock_guard lock(entries_mutex_);
  entries_ = std::move(loaded);
}

std::string settings_file_text(const SettingsEntries& entries) {
  return entries.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

Status<> SettingsStore::save() {
  std::lock_guard save_lock(save_mutex_);
  // Written from the entries themselves rather than from a copy of them: a large entry is then
  // held twice while saving (the entries and the text), not three times.
  const std::string text = [this] {
    std::lock_guard lock(entries_mutex_);
    return settings_file_text(entries_);
  }();
  if (path_.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    if (error) {
      return fail("cannot create " + path_.parent_path().string() + ": " + error.message());
    }
  }
  Status<> written = platform::replace_file_content(path_, text);
  if (written) ++saves_written_;
  return written;
}

std::uint64_t SettingsStore::saves_written() const {
  std::lock_guard lock(save_mutex_);
  return saves_written_;
}

void SettingsStore::schedule_save() {
  std::lock_guard lock(timer_mutex_);
  const std::uint64_t change = ++change_count_;
  timer_.expires_after(auto_save_delay_);  // cancels the wait already running
  timer_.async_wait([self = shared_from_this(), change](const std::error_code& error) {
    if (error) return;
    {
      std::lock_guard lock(self->timer_mutex_);
      // A later change re-armed the timer after this wait had already ended.
      if (change != self->change_count_) return;
    }
    (void)self->save();  // a failed auto-save is retried by the next change or the exit save
  });
}

Result<std::shared_ptr<SettingsStore>> open_settings_store(const std::filesystem::path& path) {
  if (path.empty() || !path.has_filename()) {
    return fail("invalid store path \"" + path.string() + "\"");
  }
  std::error_code error;
  std::filesystem::path key = std::filesystem::absolute(path, error).lexically_normal();
  if (error) return fail("invalid store path \"" + path.string() + "\": " + error.message());
  // A folder in the file's place could never be saved: every change would be lost unseen.
  if (std::filesystem::is_directory(key, error)) {
    return fail("invalid store path \"" + path.string() + "\": " +
                std::make_error_code(std::errc::is_a_directory).message());
  }

  StoreRegistry& stores = registry();
  std::lock_guard lock(stores.mutex);
  auto it = stores.stores.find(key);
  if (it != stores.stores.end()) return it->second;
  // What an earlier process killed during a save left beside the file.
  platform::remove_leftover_temporaries(key);
  auto store = std::make_shared<SettingsStore>(key, SettingsStore::kAutoSaveDelay);
  store->load();
  stores.stores.emplace(key, store);
  return store;
}

void save_all_stores() {
  std::vector<std::shared_ptr<SettingsStore>> open;
  {
    StoreRegistry& stores = registry();
    std::lock_guard lock(stores.mutex);
    for (auto& [path, store] : stores.stores) open.push_back(store);
  }
  for (auto& store : open) (void)store->save();
}

}  // namespace tessel::shell
