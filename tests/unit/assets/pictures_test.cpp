// The drawn pictures: sizes, transparent corners that match the window regions, opaque
// elsewhere, no key red in the message box, and edges that survive the box's stretching.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asset_names.h"

namespace {

using namespace setup_assets;

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
  Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Load(const char* name) {
  const std::string path = std::string(SETUP_PICTURE_DIR) + "/" + PictureFileName(name);
  Picture p;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load(path.c_str(), &p.width, &p.height, &channels, 4), stbi_image_free);
  if (!data) {
    ADD_FAILURE() << "cannot load " << path << ": " << stbi_failure_reason();
    return Picture{};
  }
  const auto* bytes = data.get();
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
  return p;
}

using Points = std::set<std::pair<int, int>>;

// The three pixels of a corner that the cut-corner regions remove.
Points TopCorners(int w) { return {{0, 0}, {1, 0}, {0, 1}, {w - 2, 0}, {w - 1, 0}, {w - 1, 1}}; }
Points AllCorners(int w, int h) {
  Points p = TopCorners(w);
  p.insert({{0, h - 1}, {1, h - 1}, {0, h - 2}, {w - 2, h - 1}, {w - 1, h - 1}, {w - 1, h - 2}});
  return p;
}

TEST(Pictures, EveryPictureHasItsSize) {
  for (const PictureInfo& info : kPictures) {
    const Picture p = Load(info.name);
    EXPECT_EQ(p.width, info.width) << info.name;
    EXPECT_EQ(p.height, info.height) << info.name;
  }
}

// Pictures that fill a window or an area completely: exactly the listed pixels are fully
// transparent, every other pixel is fully opaque.
TEST(Pictures, TransparentExactlyWhereTheRegionsCut) {
  const struct {
    const char* name;
    Points transparent;
  } cases[] = {
      {kBkOptions, TopCorners(550)},
      {kBkFinish, TopCorners(550)},
      {kBkProgress, {}},
      {kMsgBoxBk, {{0, 0}, {387, 0}}},
      {kWaitBk, AllCorners(234, 55)},
      {kWaitAnim, {}},
      {kSlide1, {}},
      {kSlide2, {}},
      {kSlide3, {}},
  };
  for (const auto& c : cases) {
    const Picture p = Load(c.name);
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t want = c.transparent.count({x, y}) ? 0 : 255;
        if (p.at(x, y).a != want && wrong++ < 3)
          ADD_FAILURE() << c.name << " alpha at (" << x << "," << y << ") is "
                        << int(p.at(x, y).a) << ", expected " << int(want);
      }
  }
}

// The message box cuts every pure red pixel of its background out of its window; none of
// its pictures may show one.
TEST(Pictures, MessageBoxShowsNoKeyRed) {
  const Rgba red{255, 0, 0, 0};
  for (const char* name : {kMsgBoxBk, kMsgBoxBtnNormal, kMsgBoxBtnHot, kMsgBoxBtnDown,
                           kIconInfo, kIconWarning, kIconQuestion, kBtnCloseNormal,
                           kBtnCloseHot, kBtnCloseDown}) {
    const Picture p = Load(name);
    for (const Rgba& px : p.pixels)
      if (px.a != 0 && px.r == red.r && px.g == red.g && px.b == red.b) {
        ADD_FAILURE() << name << " has a pure red pixel";
        break;
      }
  }
}

// The message box grows by repeating the 40-pixel edge slices and fills its centre with
// the middle pixel's colour: the body must be white and the slices uniform along the
// stretched direction, or a taller or wider box would show seams.
TEST(Pictures, MessageBoxBackgroundStretchesWithoutSeams) {
  const Picture p = Load(kMsgBoxBk);
  ASSERT_EQ(p.width, 388);
  EXPECT_EQ(p.at(p.width / 2, p.height / 2), (Rgba{255, 255, 255, 255}));
  const int b = 40;
  for (int y = b; y < p.height - b; ++y)
    for (int x : {0, 1, 2, b - 1, p.width - b, p.width - 2, p.width - 1})
      ASSERT_EQ(p.at(x, y), p.at(x, b)) << "left/right edge differs at (" << x << "," << y << ")";
  for (int x = b; x < p.width - b; ++x)
    for (int y : {0, 1, 10, 29, 30, 31, b - 1, p.height - b, p.height - 2, p.height - 1})
      ASSERT_EQ(p.at(x, y), p.at(b, y)) << "top/bottom edge differs at (" << x << "," << y << ")";
  for (int y = b; y < p.height - b; ++y)
    for (int x = b; x < p.width - b; ++x)
      ASSERT_EQ(p.at(x, y), p.at(p.width / 2, p.height / 2)) << "body not plain at (" << x << "," << y << ")";
}

// Rounded buttons: see-through outside the rounding, solid inside, so they sit cleanly on any
// background.
TEST(Pictures, RoundedButtonsHaveClearCornersAndSolidFaces) {
  for (const char* name : {kBtnInstallNormal, kBtnInstallHot, kBtnInstallDown, kBtnInstallGray,
                           kBtnBrowseNormal, kBtnBrowseHot, kBtnBrowseDown, kBtnCaptionNormal,
                           kBtnCaptionHot, kBtnCaptionDown, kBtnCaptionGray, kMsgBoxBtnNormal,
                           kMsgBoxBtnHot, kMsgBoxBtnDown}) {
    const Picture p = Load(name);
    if (p.pixels.empty()) continue;
    const int w = p.width, h = p.height;
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      EXPECT_EQ(p.at(x, y).a, 0) << name << " corner (" << x << "," << y << ")";
    for (auto [x, y] : {std::pair{w / 2, 0}, {0, h / 2}, {w / 2, h / 2}, {w - 1, h / 2}})
      EXPECT_EQ(p.at(x, y).a, 255) << name << " face (" << x << "," << y << ")";
  }
}

// Twelve distinct frames side by side: the spinner actually turns.
TEST(Pictures, AnimationStripHoldsTwelveDifferentFrames) {
  const Picture p = Load(kWaitAnim);
  ASSERT_EQ(p.width, 12 * 24);
  std::set<std::vector<std::uint32_t>> frames;
  for (int f = 0; f < 12; ++f) {
    std::vector<std::uint32_t> frame;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const Rgba c = p.at(24 * f + x, y);
        frame.push_back(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
      }
    frames.insert(frame);
  }
  EXPECT_EQ(frames.size(), 12u);
}

}  // namespace
