// The shell's WebView2 engine under wine: its own helpers, the whole shell run against the
// stand-in loader (page served through the resource handler, bridge calls and their replies,
// window queries, close), and the start without a runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_cases.h"
#include "registry_values.h"
#include "shell/webview2/main_window.h"
#include "shell/webview2/web_view.h"

namespace fs = std::filesystem;
using namespace tessel::shell;
using namespace tessel::shell::webview2;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

fs::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  SHGetKnownFolderPath(id, 0, nullptr, &path);
  fs::path folder(path ? path : L"");
  CoTaskMemFree(path);
  return folder;
}

fs::path local_app_dir() { return known_folder(FOLDERID_LocalAppData) / "com.tessel.dev"; }
fs::path roaming_app_dir() { return known_folder(FOLDERID_RoamingAppData) / "com.tessel.dev"; }

fs::path test_dir() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ProgramRun {
  DWORD exit_code = 0;
  std::string error_output;
};

// Runs the program with the environment given (set for the child only) and waits for its end.
// The cap only keeps a hung program from hanging the suite.
ProgramRun run_program(const fs::path& program, const std::map<std::wstring, std::wstring>& environment, const fs::path& work) {
  // A file of its own each run: wine's desktop process may still hold the last one open.
  static int runs = 0;
  const fs::path error_file = work / ("stderr-" + std::to_string(++runs) + ".txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE error = CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(error, INVALID_HANDLE_VALUE);
  for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), value.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + program.wstring() + L"\"";
  const BOOL started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      work.c_str(), &startup, &process);
  for (const auto& entry : environment) SetEnvironmentVariableW(entry.first.c_str(), nullptr);
  CloseHandle(error);
  ProgramRun run;
  EXPECT_TRUE(started) << "cannot start " << program.string();
  if (!started) return run;
  if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << program.string() << " did not end";
  }
  GetExitCodeProcess(process.hProcess, &run.exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  run.error_output = read_file(error_file);
  return run;
}

class ShellRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(local_app_dir());
    fs::remove_all(roaming_app_dir());
    static int runs = 0;
    work_ = fs::temp_directory_path() /
            ("tessel-webview2-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs));
    fs::create_directories(work_);
  }
  // Wine's desktop process, started by the program's first window, keeps the inherited error
  // file open: what cannot be removed yet stays in the test's temporary folder.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  // Runs the shell (or the program) on the stand-in with these steps; the record's lines come back in `record`.
  ProgramRun run_with_stand_in(const std::string& steps, const char* program = "tessel_shell_run.exe") {
    std::ofstream(work_ / "steps.txt", std::ios::binary) << steps;
    ProgramRun run = run_program(test_dir() / "stand_in" / program,
                          {{L"TESSEL_STAND_IN_SCRIPT", (work_ / "steps.txt").wstring()},
                           {L"TESSEL_STAND_IN_RECORD", (work_ / "record.txt").wstring()}},
                          work_);
    record_ = lines_of(read_file(work_ / "record.txt"));
    return run;
  }

  std::vector<std::string> lines_starting(std::string_view head) const {
    std::vector<std::string> found;
    for (const std::string& line : record_) {
      if (line.starts_with(head)) found.push_back(line.substr(head.size()));
    }
    return found;
  }

  // The last reply with this id, or nothing.
  std::optional<std::string> reply(std::string_view id) const {
    const std::string head = std::string(id) + " ";
    std::optional<std::string> found;
    for (const std::string& line : lines_starting("reply ")) {
      if (line.starts_with(head)) found = line.substr(head.size());
    }
    return found;
  }

  fs::path work_;
  std::vector<std::string> record_;
};

TEST(WebView2Helpers, RequestPathsOnlyForTheAppsOrigin) {
  const struct {
    std::string uri;
    std::optional<std::string> path;
  } cases[] = {
      {"tessel://localhost/index.html", "/index.html"},
      {"tessel://localhost", "/"},
      {"tessel://localhost/", "/"},
      {"tessel://localhost/settings?x=1#top", "/settings"},
      {"tessel://localhost/a%2Eb", "/a%2Eb"},  // decoded by the shared serving rules
      {"tessel://localhost.evil/index.html", std::nullopt},
      {"tessel://other/index.html", std::nullopt},
      {"https://localhost/index.html", std::nullopt},
      {"about:blank", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(app_request_path(c.uri), c.path) << c.uri;
}

TEST(WebView2Helpers, BridgeMessagesCarryAnIdBeforeTheFirstSpace) {
  const struct {
    std::string text;
    std::optional<std::pair<std::string, std::string>> parts;
  } cases[] = {
      {"7 {\"cmd\":\"x\"}", std::pair<std::string, std::string>{"7", "{\"cmd\":\"x\"}"}},
      {"12 a b", std::pair<std::string, std::string>{"12", "a b"}},
      {"3 ", std::pair<std::string, std::string>{"3", ""}},
      {"noid", std::nullopt},
      {" leading", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(split_bridge_message(c.text), c.parts) << c.text;
}

TEST(WebView2Helpers, BridgeScriptRunsOnlyInTheTopDocumentOfTheAppsOrigin) {
  const std::string script = bridge_script();
  EXPECT_THAT(script, StartsWith("if (window === window.top && window.location.origin === \"tessel://localhost\""));
  EXPECT_THAT(script, HasSubstr("__TESSEL_IPC__"));
  EXPECT_THAT(script, HasSubstr("webview.postMessage("));
}

TEST(WebView2Helpers, FixedSizeWindowHasNoSizingFrameNorMaximiseBox) {
  MainWindowConfig fixed;
  fixed.width = 800;
  fixed.height = 600;
  fixed.resizable = false;
  const DWORD style = window_style(fixed);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  MainWindowConfig sizable = fixed;
  sizable.resizable = true;
  EXPECT_TRUE(window_style(sizable) & WS_THICKFRAME);
  EXPECT_TRUE(window_style(sizable) & WS_MAXIMIZEBOX);
  // The outer size grows with the DPI: the client area is 800 x 600 logical pixels.
  const SIZE at_96 = window_size_for(fixed, 96);
  const SIZE at_144 = window_size_for(fixed, 144);
  EXPECT_GT(at_96.cx, 800);
  EXPECT_GT(at_144.cx, 1200);
  EXPECT_GT(at_144.cy, 900);
}

TEST_F(ShellRunTest, ServesThePageAndAnswersBridgeCallsThenClosesWithCodeZero) {
  const ProgramRun run = run_with_stand_in(
      "post 1 {\"cmd\":\"echo\",\"args\":{\"text\":\"h\xC3\xA9llo\"}}\n"
      "post 2 {\"cmd\":\"echo_later\",\"args\":{\"n\":2}}\n"
      "post 3 {\"cmd\":\"plugin:window|inner_size\",\"args\":{}}\n"
      "post 4 {\"cmd\":\"plugin:window|title\"}\n"
      "post 5 {\"cmd\":\"nope\"}\n"
      "post 6 not json\n"
      "post-from https://example.com/ 7 {\"cmd\":\"echo\",\"args\":{}}\n"
      "post-from tessel://localhost.evil/ 8 {\"cmd\":\"echo\",\"args\":{}}\n"
      "post without-an-id\n"
      "post 9 {\"cmd\":\"plugin:log|log\",\"args\":{}}\n"
      "post 10 {\"cmd\":\"plugin:window|is_resizable\"}\n"
      "post 11 {\"cmd\":\"set_setting\",\"args\":{\"key\":\"trigger_limit\",\"value\":{\"value\":7}}}\n"
      "post 12 {\"cmd\":\"plugin:webview|webview_size\"}\n"
      "post 13 {\"cmd\":\"plugin:webview|webview_position\"}\n"
      "post 14 {\"cmd\":\"plugin:window|is_minimizable\"}\n"
      "await 12\n"
      "close\n");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.error_output, "");

  // The environment: the profile in the identifier's local folder, the app's secure scheme.
  EXPECT_THAT(lines_starting("environment "), ::testing::ElementsAre(local_app_dir().string()));
  EXPECT_THAT(lines_starting("scheme "), ::testing::ElementsAre("tessel secure=1 authority=1"));
  EXPECT_THAT(lines_starting("filter "), ::testing::ElementsAre("tessel://localhost/*"));
  EXPECT_THAT(lines_starting("navigate "), ::testing::ElementsAre("tessel://localhost/index.html"));
  const auto scripts = lines_starting("script ");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_THAT(scripts[0], HasSubstr("window === window.top"));

  // The page and what it names, served by the shared rules with their types.
  const auto served = lines_starting("served ");
  ASSERT_FALSE(served.empty());
  EXPECT_THAT(served[0], StartsWith("tessel://localhost/index.html 200 text/html "));
  auto served_as = [&](std::string_view ending) {
    return std::count_if(served.begin(), served.end(),
                         [&](const std::string& line) { return line.find(ending) != std::string::npos; });
  };
  EXPECT_GT(served_as(".js 200 text/javascript "), 0);
  EXPECT_GT(served_as(".css 200 text/css "), 0);
  EXPECT_EQ(served_as("/favicon.ico 200 image/vnd.microsoft.icon "), 1);
  EXPECT_THAT(lines_starting("unserved "), ::testing::IsEmpty());

  EXPECT_EQ(reply("1"), R"({"ok":true,"value":{"text":"héllo"}})");
  EXPECT_EQ(reply("2"), R"({"ok":true,"value":{"n":2}})");
  EXPECT_EQ(reply("3"), R"({"ok":true,"value":{"width":800,"height":600}})");
  EXPECT_EQ(reply("4"), R"({"ok":true,"value":"tessel"})");
  EXPECT_EQ(reply("5"), R"({"ok":false,"error":"Command nope not found"})");
  ASSERT_TRUE(reply("6"));
  EXPECT_THAT(*reply("6"), StartsWith(R"({"ok":false,"error":"invalid command message: )"));
  EXPECT_EQ(reply("7"), std::nullopt);  // other origins get nothing
  EXPECT_EQ(reply("8"), std::nullopt);
  EXPECT_EQ(reply("9"), R"({"ok":false,"error":"Command plugin:log|log not allowed by ACL"})");
  EXPECT_EQ(reply("10"), R"({"ok":true,"value":false})");
  EXPECT_EQ(reply("11"), R"({"ok":true,"value":null})");
  // The web view fills the client area.
  EXPECT_EQ(reply("12"), R"({"ok":true,"value":{"width":800,"height":600}})");
  EXPECT_EQ(reply("13"), R"({"ok":true,"value":{"x":0,"y":0}})");
  EXPECT_EQ(reply("14"), R"({"ok":true,"value":true})");
  EXPECT_EQ(lines_starting("reply ").size(), 12u);

  // Closing saved the store once more, and the log facility left its empty file.
  EXPECT_EQ(nlohmann::json::parse(read_file(roaming_app_dir() / "settings.json")),
            nlohmann::json::parse(R"({"trigger_limit":{"value":7}})"));
  EXPECT_TRUE(fs::exists(local_app_dir() / "logs" / "tessel.log"));
  EXPECT_EQ(fs::file_size(local_app_dir() / "logs" / "tessel.log"), 0u);
}

TEST_F(ShellRunTest, RepliesGoOnlyToTheDocumentThatAsked) {
  // Both replies leave the program after the page has moved on; only the new page's comes back.
  const ProgramRun run = run_with_stand_in(
      "post 1 {\"cmd\":\"echo\",\"args\":{\"page\":\"old\"}}\n"
      "navigate tessel://localhost/index.html\n"
      "post 2 {\"cmd\":\"echo\",\"args\":{\"page\":\"new\"}}\n"
      "await 1\n"
      "close\n");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_THAT(lines_starting("reply "), ::testing::ElementsAre(R"(2 {"ok":true,"value":{"page":"new"}})"));
}

TEST_F(ShellRunTest, WindowThemeFollowsTheSystemsAppMode) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  const struct {
    DWORD apps_use_light_theme;
    const char* theme;
  } cases[] = {{0, "dark"}, {1, "light"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &c.apps_use_light_theme,
                              sizeof c.apps_use_light_theme),
              ERROR_SUCCESS);
    run_with_stand_in("post 1 {\"cmd\":\"plugin:window|theme\"}\nawait 1\nclose\n");
    EXPECT_EQ(reply("1"), "{\"ok\":true,\"value\":\"" + std::string(c.theme) + "\"}");
  }
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
}

// Wine takes the system DPI from the user's LogPixels at the program's start; the lane's screen
// (scripts/test-windows) is large enough for the window at 1.5 times, which the system would
// otherwise clamp.
TEST_F(ShellRunTest, WindowSizeIsScaledForTheDpi) {
  const wchar_t* key = L"Control Panel\\Desktop";
  const DWORD dpi = 144;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi), ERROR_SUCCESS);
  run_with_stand_in(
      "post 1 {\"cmd\":\"plugin:window|inner_size\"}\n"
      "post 2 {\"cmd\":\"plugin:window|scale_factor\"}\n"
      "await 2\nclose\n");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels");
  EXPECT_EQ(reply("1"), R"({"ok":true,"value":{"width":1200,"height":900}})");
  EXPECT_EQ(reply("2"), R"({"ok":true,"value":1.5})");
}

TEST_F(ShellRunTest, ServesRequestsByTheSharedPathRules) {
  run_with_stand_in(
      "request tessel://localhost/\n"
      "request tessel://localhost/settings\n"
      "request tessel://localhost/404/\n"
      "request tessel://localhost/missing-chunk.js\n"
      "request tessel://localhost/icon.png\n"
      "request tessel://localhost/index%2Ehtml\n"
      "request https://example.com/index.html\n"
      "close\n");
  const auto served = lines_starting("served ");
  auto find = [&](std::string_view uri) -> std::string {
    for (const std::string& line : served) {
      if (line.starts_with(std::string(uri) + " ")) return line.substr(uri.size() + 1);
    }
    return "(not served)";
  };
  const std::string page_size = served.empty() ? "" : served[0].substr(served[0].rfind(' ') + 1);
  EXPECT_EQ(find("tessel://localhost/"), "200 text/html " + page_size);
  EXPECT_EQ(find("tessel://localhost/settings"), "200 text/html " + page_size);
  EXPECT_EQ(find("tessel://localhost/missing-chunk.js"), "200 text/javascript " + page_size);
  EXPECT_EQ(find("tessel://localhost/index%2Ehtml"), "200 text/html " + page_size);
  EXPECT_THAT(find("tessel://localhost/icon.png"), StartsWith("200 image/png "));
  EXPECT_THAT(find("tessel://localhost/404/"), StartsWith("200 text/html "));
  EXPECT_NE(find("tessel://localhost/404/"), "200 text/html " + page_size);
  // Another origin is left to the web view: the program answers nothing.
  EXPECT_THAT(lines_starting("unserved "), ::testing::ElementsAre("https://example.com/index.html"));
}

TEST_F(ShellRunTest, WithoutARuntimeSaysSoInOneLineAndWritesNothing) {
  const struct {
    const char* program;  // beside the package's real loader, or with none
    const char* names;
  } cases[] = {
      {"real_loader/tessel_shell_run.exe", "WebView2 Runtime"},
      {"no_loader/tessel_shell_run.exe", "WebView2Loader.dll"},
      {"tessel.exe", "WebView2 Runtime"},  // the program as built, the package's loader beside it
      {"no_loader/tessel.exe", "WebView2Loader.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, tessel::test::kRunKey, L"tessel");
    const ProgramRun run = run_program(test_dir() / c.program, {}, work_);
    EXPECT_NE(run.exit_code, 0u);
    const auto lines = lines_of(run.error_output);
    ASSERT_EQ(lines.size(), 1u) << run.error_output;
    EXPECT_THAT(lines[0], HasSubstr(c.names));
    EXPECT_TRUE(run.error_output.ends_with("\n"));
    EXPECT_FALSE(fs::exists(local_app_dir()));
    EXPECT_FALSE(fs::exists(roaming_app_dir()));
    EXPECT_FALSE(tessel::test::raw_value(tessel::test::kRunKey, L"tessel"));
  }
}

TEST(ProgramFile, IsAGuiProgramWithItsIconAndManifest) {
  const fs::path program = test_dir() / "tessel.exe";
  const std::string bytes = read_file(program);
  ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, bytes.data(), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  ASSERT_GT(bytes.size(), static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64));
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);  // no console window of its own

  HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr);
  EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
  FreeLibrary(image);
}

// The program itself on the stand-in: its first start, the commands through the bridge, a text
// this test put on the clipboard, a limit that outlives a restart, and a close with code 0.
class ProgramRunTest : public ShellRunTest {
 protected:
  void SetUp() override {
    ShellRunTest::SetUp();
    tessel::test::create_key(tessel::test::kRunKey);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, tessel::test::kRunKey, L"tessel");
    tessel::test::delete_tree(tessel::test::kApprovedParentKey);
  }
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, tessel::test::kRunKey, L"tessel");
    tessel::test::delete_tree(tessel::test::kApprovedParentKey);
    ShellRunTest::TearDown();
  }

  // A reply as the command suites read it: the value's JSON, or "error: " and the error's text.
  std::string reply_text(std::string_view id) const {
    const auto text = reply(id);
    if (!text) return "(no reply)";
    const auto answer = nlohmann::json::parse(*text);
    return answer.value("ok", false) ? answer["value"].dump() : "error: " + answer.value("error", std::string());
  }
};

// Puts a text on the clipboard as another program would, from a window of this test.
void put_on_clipboard(const std::wstring& text) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  ASSERT_TRUE(CloseClipboard());
}

std::string call(const std::string& id, const tessel::test::CommandCase& c) {
  return "post " + id + " {\"cmd\":\"" + c.command + "\",\"args\":" + c.args + "}";
}

TEST_F(ProgramRunTest, FirstStartCommandsAndALimitThatOutlivesARestart) {
  namespace t = tessel::test;
  // A start-at-login entry switched off by the user: the start switches it on again.
  t::create_key(t::kApprovedKey);
  t::put_value(t::kApprovedKey, L"tessel", REG_BINARY, {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  put_on_clipboard(L"copied-before-start");

  // The first history call waits for the database and for the watcher's first pass. The
  // commands that touch the history run as tasks side by side: each waits for the ones before.
  std::size_t replies = 0;
  std::string steps;
  auto then = [&](std::initializer_list<std::string> posts) {
    for (const std::string& post : posts) steps += post + "\n";
    replies += posts.size();
    steps += "await " + std::to_string(replies) + "\n";
  };
  then({"post-until copied-before-start h {\"cmd\":\"get_clipboard_history\"}"});
  then({"post dir {\"cmd\":\"get_app_data_dir\"}", "post now {\"cmd\":\"get_current_clipboard\"}",
        "post add {\"cmd\":\"add_clipboard_item\",\"args\":{\"content\":\"h\xC3\xA9llo\"}}"});
  then({"post again {\"cmd\":\"add_clipboard_item\",\"args\":{\"content\":\"copied-before-start\"}}"});
  then({"post found {\"cmd\":\"get_clipboard_history\",\"args\":{\"filter\":{\"search_query\":\"llo\"}}}",
        "post limit {\"cmd\":\"get_trigger_limit\"}", "post stored {\"cmd\":\"get_trigger_limit_from_store\"}"});
  for (std::size_t i = 0; i < std::size(t::kDeleteItemCases); ++i) then({call("d" + std::to_string(i), t::kDeleteItemCases[i])});
  for (std::size_t i = 0; i < std::size(t::kRefusedLimitCases); ++i) then({call("l" + std::to_string(i), t::kRefusedLimitCases[i])});
  then({"post set {\"cmd\":\"update_trigger_limit\",\"args\":{\"newLimit\":7}}"});
  then({"post limit2 {\"cmd\":\"get_trigger_limit\"}", "post stored2 {\"cmd\":\"get_trigger_limit_from_store\"}",
        "post del {\"cmd\":\"delete_clipboard_item\",\"args\":{\"id\":2}}"});
  then({"post clear {\"cmd\":\"clear_clipboard_history\"}"});
  then({"post empty {\"cmd\":\"get_clipboard_history\"}"});
  steps += "close\n";

  ProgramRun run = run_with_stand_in(steps, "tessel.exe");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.error_output, "");

  // The watcher recorded the text that was on the clipboard at start.
  const auto history = nlohmann::json::parse(reply_text("h"));
  ASSERT_EQ(history.size(), 1u) << history;
  EXPECT_EQ(history[0]["id"], 1);
  EXPECT_EQ(history[0]["content"], "copied-before-start");
  EXPECT_EQ(history[0]["content_type"], "text");
  EXPECT_EQ(reply_text("dir"), nlohmann::json(roaming_app_dir().string()).dump());
  EXPECT_EQ(reply_text("now"), "\"copied-before-start\"");
  EXPECT_EQ(reply_text("add"), "2");
  EXPECT_EQ(reply_text("again"), "1");  // a known text is touched
  const auto found = nlohmann::json::parse(reply_text("found"));
  ASSERT_EQ(found.size(), 1u) << found;
  EXPECT_EQ(found[0]["content"], "h\xC3\xA9llo");
  // No settings table holds a limit: the trigger alone keeps it.
  const std::string kNoSettingsTable = "error: error returned from database: (code: 1) no such table: settings";
  EXPECT_EQ(reply_text("limit"), kNoSettingsTable);
  EXPECT_EQ(reply_text("stored"), "100");
  for (std::size_t i = 0; i < std::size(t::kDeleteItemCases); ++i) {
    EXPECT_EQ(reply_text("d" + std::to_string(i)), t::kDeleteItemCases[i].reply) << t::kDeleteItemCases[i].args;
  }
  for (std::size_t i = 0; i < std::size(t::kRefusedLimitCases); ++i) {
    EXPECT_EQ(reply_text("l" + std::to_string(i)), t::kRefusedLimitCases[i].reply) << t::kRefusedLimitCases[i].args;
  }
  EXPECT_EQ(reply_text("set"), "null");
  EXPECT_EQ(reply_text("limit2"), kNoSettingsTable);
  EXPECT_EQ(reply_text("stored2"), "7");
  EXPECT_EQ(reply_text("del"), "1");
  EXPECT_EQ(reply_text("clear"), "1");
  EXPECT_EQ(reply_text("empty"), "[]");

  // The files of a first start: the database and the settings in the roaming folder (the limit
  // saved at close), the empty log in the local one.
  EXPECT_TRUE(fs::exists(roaming_app_dir() / "tessel.db"));
  EXPECT_EQ(nlohmann::json::parse(read_file(roaming_app_dir() / "settings.json")),
            nlohmann::json::parse(R"({"trigger_limit":{"value":7}})"));
  EXPECT_EQ(fs::file_size(local_app_dir() / "logs" / "tessel.log"), 0u);

  // Start at login: the program and its two arguments, and the entry switched on.
  const fs::path program = test_dir() / "stand_in" / "tessel.exe";
  const auto run_value = t::raw_value(t::kRunKey, L"tessel");
  ASSERT_TRUE(run_value);
  EXPECT_EQ(run_value->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(run_value->bytes, t::utf16_bytes_with_nul(L"\"" + program.wstring() + L"\" --flag1 --flag2"));
  const auto approved = t::raw_value(t::kApprovedKey, L"tessel");
  ASSERT_TRUE(approved);
  EXPECT_EQ(approved->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(approved->bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // A restart keeps the limit in the database's trigger, and the start copies it into the store
  // over whatever the file says.
  std::ofstream(roaming_app_dir() / "settings.json", std::ios::binary) << R"({"trigger_limit":{"value":55}})";
  run = run_with_stand_in(
      "post-until copied-before-start h {\"cmd\":\"get_clipboard_history\"}\n"
      "post stored {\"cmd\":\"get_trigger_limit_from_store\"}\nawait 2\nclose\n",
      "tessel.exe");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.error_output, "");
  EXPECT_EQ(reply_text("stored"), "7");
  EXPECT_EQ(nlohmann::json::parse(read_file(roaming_app_dir() / "settings.json")),
            nlohmann::json::parse(R"({"trigger_limit":{"value":7}})"));
}

}  // namespace
