/*
 * Saves a file on Windows by writing the bytes to a temporary beside it, flushing it and moving it
 * over the target, so the target changes by a single move rather than by rewriting in place. The
 * temporary is named after the target plus ".tmp-<process id>-<counter>". This keeps writers in
 * this and other processes apart. remove_leftover_temporaries parses the same name to find files
 * whose writer no longer runs. replace_file_content only forwards to the atomic path.
 */
#include "platform/atomic_file.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <string>

namespace tessel::platform {
namespace {

std::string error_text(const std::string& what, const std::filesystem::path& path, DWORD error) {
  auto name = path.u8string();
  return what + " " + std::string(name.begin(), name.end()) + ": error " + std::to_string(error);
}

}  // namespace

Status<> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  // Shared by every thread; being atomic, two saves in one process never draw the same number.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  // For example, a.json saved a third time by process 1234 writes a.json.tmp-1234-2.
  temp += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);

  // MoveFileEx refuses a read-only file; refuse it before a new file is made.
  if (const DWORD attributes = GetFileAttributesW(path.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return fail(error_text("cannot replace", path, ERROR_ACCESS_DENIED));
  }
  // CREATE_NEW fails on an existing name instead of writing into another file, and share mode 0
  // keeps others out while it is open.
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(error_text("cannot create", temp, GetLastError()));
  // The error code is read first, before CloseHandle and DeleteFileW can overwrite it.
  auto abandon = [&](const char* what) {
    DWORD error = GetLastError();
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    return fail(error_text(what, temp, error));
  };
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so at most 1 GiB goes per call, and the loop resumes after
    // however many bytes it reports written.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return abandon("cannot write");
    bytes.remove_prefix(written);
  }
  // Flushed before the move so the content is on disk before the name points to it.
  if (!FlushFileBuffers(file)) return abandon("cannot flush");
  CloseHandle(file);
  // MOVEFILE_WRITE_THROUGH makes the call return only once the move itself is on disk.
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return fail(error_text("cannot replace", path, error));
  }
  return ok_unit;
}

// No in-place fallback here: a folder that takes no new file fails the save.
Status<> replace_file_content(const std::filesystem::path& path, std::string_view bytes) {
  return replace_file_atomically(path, bytes);
}

void remove_leftover_temporaries(const std::filesystem::path& path) {
  const std::wstring prefix = path.filename().wstring() + L".tmp-";
  // A bare file name has no parent, so the current directory is searched.
  const std::filesystem::path folder = path.parent_path().empty() ? L"." : path.parent_path();
  std::error_code error;
  // A failure to open or advance the listing ends the sweep without a report.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::wstring name = it->path().filename().wstring();
    if (name.rfind(prefix, 0) != 0) continue;
    // The writer's process id follows the prefix; a writer that still runs keeps its file.
    const unsigned long pid = std::wcstoul(name.c_str() + prefix.size(), nullptr, 10);
    if (pid != 0) {
      // When OpenProcess fails, for whatever reason, the file counts as left over.
      if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
        // A zero wait only polls: WAIT_TIMEOUT means the process has not yet ended.
        const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        CloseHandle(process);
        if (running) continue;
      }
    }
    std::error_code ignored;
    // Directories with a matching name are kept. symlink_status makes a link count as a link, so
    // the link itself is removed, not followed.
    if (!std::filesystem::is_directory(it->symlink_status(ignored))) std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace tessel::platform

#endif  // _WIN32
