// The Win32 clipboard reader against wine's clipboard: what a test puts there is read back, and
// every failure has its text.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace tessel::platform {
namespace {

HWND message_window() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Keeps the clipboard open on a thread of its own, for a window of its own, until destroyed.
class ClipboardHolder {
 public:
  ClipboardHolder()
      : thread_([this] {
          HWND window = message_window();
          const bool opened = OpenClipboard(window);
          opened_ = opened;
          held_ = true;
          while (!release_) Sleep(1);
          if (opened) CloseClipboard();
          DestroyWindow(window);
        }) {
    while (!held_) Sleep(1);
  }
  ~ClipboardHolder() {
    release_ = true;
    thread_.join();
  }
  bool opened() const { return opened_; }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> opened_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// Owns the clipboard through a message-only window, so the test can put data there.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = message_window();
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // Whatever the reader did, it must have closed the clipboard again.
    EXPECT_TRUE(can_open_from_another_thread()) << "the clipboard was left open";
    if (OpenClipboard(owner_)) {
      EmptyClipboard();
      CloseClipboard();
    }
    DestroyWindow(owner_);
  }

  // Empties the clipboard and puts one block of the format there (none for format 0).
  void put(UINT format, HANDLE data) {
    ASSERT_TRUE(OpenClipboard(owner_));
    ASSERT_TRUE(EmptyClipboard());
    if (format != 0) {
      ASSERT_NE(SetClipboardData(format, data), nullptr);
    }
    ASSERT_TRUE(CloseClipboard());
  }

  // CF_UNICODETEXT with the units as given (the terminating zero included by the caller).
  void put_units(const std::u16string& units) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(char16_t));
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), units.data(), units.size() * sizeof(char16_t));
    GlobalUnlock(block);
    put(CF_UNICODETEXT, block);
  }

  // Another thread opens the clipboard for a window of its own, as another program would.
  static bool can_open_from_another_thread() {
    bool opened = false;
    std::thread([&] {
      HWND window = message_window();
      opened = OpenClipboard(window);
      if (opened) CloseClipboard();
      DestroyWindow(window);
    }).join();
    return opened;
  }

  HWND owner_ = nullptr;
};

std::string error_text(const ClipboardText& result) { return result ? "(text)" : result.error().text(); }

TEST_F(ClipboardTest, ReadsUnicodeTextBackAsUtf8) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", u"copied text", "copied text"},
      {"outside Latin-1", u"Gr\u00FC\u00DFe \u20AC \u65E5\u672C", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC"},
      {"outside the BMP", u"\U0001F4CB clip \U00010348", "\xF0\x9F\x93\x8B clip \xF0\x90\x8D\x88"},
      {"line breaks kept", u"a\r\nb", "a\r\nb"},
      {"empty text", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_units(c.text + u'\0');
    const ClipboardText read = read_clipboard_text();
    ASSERT_TRUE(read.ok()) << error_text(read);
    EXPECT_EQ(*read, c.utf8);
  }
}

TEST_F(ClipboardTest, EmptyClipboardHasNoText) {
  put(0, nullptr);
  const ClipboardText read = read_clipboard_text();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text(),
            "The clipboard contents were not available in the requested format or the clipboard is empty.");
}

TEST_F(ClipboardTest, BitmapOnlyHasNoText) {
  const std::uint32_t pixel = 0x00FF0000;
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, &pixel);
  ASSERT_NE(bitmap, nullptr);
  put(CF_BITMAP, bitmap);  // the clipboard owns it now
  const ClipboardText read = read_clipboard_text();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), ClipboardError::not_available());
  EXPECT_EQ(read.error().text(),
            "The clipboard contents were not available in the requested format or the clipboard is empty.");
}

TEST_F(ClipboardTest, UnpairedSurrogateIsAConversionError) {
  put_units({u'a', char16_t(0xD800), u'b', u'\0'});
  const ClipboardText read = read_clipboard_text();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text(),
            "The image or the text that was about the be transferred to/from the clipboard could not be "
            "converted to the appropriate format.");
}

TEST_F(ClipboardTest, ClipboardHeldOpenByAnotherThreadIsOccupied) {
  put_units(std::u16string(u"held") + u'\0');
  ClipboardText read = fail(ClipboardError::unknown("not read"));
  {
    ClipboardHolder holder;
    ASSERT_TRUE(holder.opened());
    read = read_clipboard_text();  // six attempts while the holder keeps it
  }
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text(),
            "The native clipboard is not accessible due to being held by an other party.");

  // Once it is free the text is there again.
  const ClipboardText again = read_clipboard_text();
  ASSERT_TRUE(again.ok()) << error_text(again);
  EXPECT_EQ(*again, "held");
}

}  // namespace
}  // namespace tessel::platform
