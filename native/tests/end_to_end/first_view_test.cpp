// The real window's first frames, in each colour scheme: from the moment the window is viewable it
// shows the page's background and nothing lighter or darker, and the first view's header (logo,
// word mark, heading) is painted whole the first time it shows, with the settled view's pixels:
// nothing arrives late, moves or changes font. Early and settled frames go to
// artifacts/end-to-end-screenshots/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_environment.h"
#include "temp_dir.h"
#include "x11_client.h"
#include "x_clipboard.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kHeaderRows = 64;  // the sidebar header and the page header, 4rem high
// A frame may shade a rounded corner's edge pixel differently; a late logo, a word mark or heading
// in another font, or anything moved, changes hundreds.
constexpr int kMaxDiffering = 16;
// Background points that every frame must show in the page's own colours: the sidebar's foot and
// the main area's bottom right, empty in the first view and in the settled one.
constexpr int kSidebarFoot = (kHeight - 10) * kWidth + 128;
constexpr int kMainFoot = (kHeight - 10) * kWidth + 700;
// Beside the trash icon of the first card: red once the history view has replaced the first view.
constexpr int kFirstCardDelete = 393 * kWidth + 431;

bool reddish(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  return r > static_cast<int>((rgb >> 8) & 0xFF) + 60 && r > static_cast<int>(rgb & 0xFF) + 60;
}

const fs::path kScreenshots = fs::path(TESSEL_SOURCE_DIR) / "artifacts/end-to-end-screenshots";

using Frame = std::vector<std::uint32_t>;

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(channel(a, shift) - channel(b, shift)) > 8) return false;
  }
  return true;
}

Frame header_of(const Frame& frame) { return Frame(frame.begin(), frame.begin() + kHeaderRows * kWidth); }

int differing_pixels(const Frame& a, const Frame& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += near(a[i], b[i]) ? 0 : 1;
  return count;
}

void save_png(const Frame& pixels, int rows, const fs::path& file) {
  fs::create_directories(file.parent_path());
  const fs::path ppm = fs::path(file).replace_extension(".ppm");
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kWidth << " " << rows << "\n255\n";
    for (std::uint32_t rgb : pixels) {
      const char bytes[3] = {static_cast<char>(channel(rgb, 16)), static_cast<char>(channel(rgb, 8)),
                             static_cast<char>(channel(rgb, 0))};
      out.write(bytes, 3);
    }
  }
  const std::string command = "convert '" + ppm.string() + "' '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove(ppm);
}

struct Scheme {
  const char* name;
  const char* gtk_theme;
  bool dark;
};

void PrintTo(const Scheme& scheme, std::ostream* out) { *out << scheme.name; }

class FirstView : public testing::TestWithParam<Scheme> {};

TEST_P(FirstView, PaintsWholeFromTheWindowsFirstFrame) {
  const Scheme& scheme = GetParam();
  Xvfb x;
  TempDir dir;
  auto env = program_environment(dir, x);
  env["GTK_THEME"] = scheme.gtk_theme;
  put_on_x_clipboard(x.display(), "a text for one card");
  ChildProcess program({TESSEL_BINARY}, env, dir / "output.txt");
  X11Client client(x.display());
  const auto window = client.wait_for_window("tessel", 60s);
  ASSERT_TRUE(window) << read_file(dir / "output.txt");

  // Frames from the window's first one until the history view with its card has stood still for a
  // while. Only header strips that differ from the one before are kept.
  std::vector<Frame> headers;
  std::vector<std::string> wrong_background;
  Frame last;
  Frame first_whole;
  int still = 0;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (still < 40 && std::chrono::steady_clock::now() < deadline) {
    Frame frame = client.capture(*window);
    if (frame.size() != static_cast<std::size_t>(kWidth) * kHeight) continue;
    for (int point : {kSidebarFoot, kMainFoot}) {
      const std::uint32_t rgb = frame[point];
      const bool fits = scheme.dark ? channel(rgb, 0) <= 0x28 && channel(rgb, 8) <= 0x28 && channel(rgb, 16) <= 0x28
                                    : channel(rgb, 0) >= 0xF8 && channel(rgb, 8) >= 0xF8 && channel(rgb, 16) >= 0xF8;
      if (!fits && wrong_background.size() < 5) {
        char text[64];
        std::snprintf(text, sizeof text, "frame %zu, point %d: %06X", headers.size(), point, rgb);
        wrong_background.emplace_back(text);
      }
    }
    Frame header = header_of(frame);
    if (headers.empty() || header != headers.back()) {
      if (first_whole.empty() && has_content(header)) first_whole = frame;
      headers.push_back(std::move(header));
    }
    still = reddish(frame[kFirstCardDelete]) && frame == last ? still + 1 : 0;
    last = std::move(frame);
  }
  ASSERT_EQ(still, 40) << "the page did not settle";
  ASSERT_FALSE(first_whole.empty());
  save_png(first_whole, kHeight, kScreenshots / (std::string("first-view-early-") + scheme.name + ".png"));
  save_png(last, kHeight, kScreenshots / (std::string("first-view-settled-") + scheme.name + ".png"));

  EXPECT_EQ(wrong_background, std::vector<std::string>{}) << "a frame showed another background";
  const Frame settled = header_of(last);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (!has_content(headers[i])) continue;  // the page's background alone, before its first frame
    const int differing = differing_pixels(headers[i], settled);
    EXPECT_LE(differing, kMaxDiffering) << "header strip " << i << " of " << headers.size() << " is not the settled one";
    if (differing > kMaxDiffering) {
      save_png(headers[i], kHeaderRows,
               kScreenshots / ("first-view-header-" + std::string(scheme.name) + "-" + std::to_string(i) + ".png"));
    }
  }

  client.request_close(*window);
  EXPECT_EQ(program.wait(30s), std::optional<int>(0)) << read_file(dir / "output.txt");
}

INSTANTIATE_TEST_SUITE_P(Schemes, FirstView,
                         testing::Values(Scheme{"dark", "Adwaita:dark", true}, Scheme{"light", "Adwaita", false}),
                         [](const testing::TestParamInfo<Scheme>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel::test
