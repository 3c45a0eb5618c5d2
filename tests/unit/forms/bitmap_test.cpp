// Pixels, regions and PNG pictures of the form library.
#include <gtest/gtest.h>

#include "forms/bitmap.h"
#include "forms/canvas.h"
#include "forms/png_image.h"
#include "forms/region.h"

namespace setup {
namespace {

// The half-transparent row works out as 255 * 128 / 255 = 128 per channel, and the result is
// opaque because the target was. Over a fully transparent target the source comes through
// unchanged, its alpha of 128 included.
TEST(BitmapTest, BlendOverFollowsSourceAlpha) {
  struct Case {
    const char* what;
    TPixel dst, src, want;
  } cases[] = {
      {"opaque source replaces", MakePixel(1, 2, 3), MakePixel(9, 8, 7), MakePixel(9, 8, 7)},
      {"transparent source keeps", MakePixel(1, 2, 3), MakePixel(9, 8, 7, 0), MakePixel(1, 2, 3)},
      {"half over opaque mixes", MakePixel(0, 0, 0), MakePixel(255, 255, 255, 128),
       MakePixel(128, 128, 128)},
      {"over transparent takes source", 0, MakePixel(10, 20, 30, 128), MakePixel(10, 20, 30, 128)},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendOver(c.dst, c.src), c.want) << c.what;
}

// Two source pixels spread over four columns, so columns 0 and 1 repeat the first and columns 2
// and 3 the second. The target is five wide to leave one column outside the rectangle, which ends
// before x = 4.
TEST(BitmapTest, StretchCopyRepeatsPixelsWhenEnlarging) {
  TBitmap src(2, 1);
  src.SetPixel(0, 0, MakePixel(1, 0, 0));
  src.SetPixel(1, 0, MakePixel(2, 0, 0));
  TBitmap dst(5, 1);
  StretchCopy(dst, {0, 0, 4, 1}, src, {0, 0, 2, 1});
  EXPECT_EQ(dst.Pixel(0, 0), MakePixel(1, 0, 0));
  EXPECT_EQ(dst.Pixel(1, 0), MakePixel(1, 0, 0));
  EXPECT_EQ(dst.Pixel(2, 0), MakePixel(2, 0, 0));
  EXPECT_EQ(dst.Pixel(3, 0), MakePixel(2, 0, 0));
  EXPECT_EQ(dst.Pixel(4, 0), 0u) << "outside the target rectangle nothing is written";
}

TEST(BitmapTest, CanvasDrawsWithinOriginAndClip) {
  TBitmap target(10, 10, MakePixel(0, 0, 0));
  TBitmap red(4, 4, MakePixel(255, 0, 0));
  TCanvas& c = target.Canvas();
  c.SetOrigin(5, 5);
  // The clip is given in the bitmap's coordinates, not relative to the origin. The 4x4 picture
  // lands on 5 to 8 in both directions, and the clip leaves 5 and 6 of it.
  c.SetClip({5, 5, 7, 7});
  c.Draw(0, 0, red);
  EXPECT_EQ(target.Pixel(5, 5), MakePixel(255, 0, 0));
  EXPECT_EQ(target.Pixel(6, 6), MakePixel(255, 0, 0));
  EXPECT_EQ(target.Pixel(7, 7), MakePixel(0, 0, 0)) << "clipped";
  EXPECT_EQ(target.Pixel(4, 4), MakePixel(0, 0, 0));
}

// Each corner loses its own pixel and the neighbour along either edge: 4 * 3 = 12 pixels. Counting
// all members as well catches a region that cuts more than the listed points.
TEST(RegionTest, CutCornerRegionRemovesThreePixelsPerCorner) {
  const int w = 550, h = 400;
  TRegion rgn = CutCornerRegion(w, h);
  const TPoint outside[] = {{0, 0},     {1, 0},     {0, 1},         {548, 0},      {549, 0},  {549, 1},
                            {0, 399},   {1, 399},   {0, 398},       {548, 399},    {549, 399}, {549, 398}};
  for (TPoint p : outside) EXPECT_FALSE(rgn.Contains(p.x, p.y)) << p.x << "," << p.y;
  int members = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) members += rgn.Contains(x, y);
  EXPECT_EQ(members, w * h - 12) << "every other pixel is part of the window";
  // x = 550 is the first column past the width.
  EXPECT_FALSE(rgn.Contains(550, 5));
}

TEST(PngTest, EncodedPictureDecodesToTheSamePixels) {
  TBitmap b(3, 2);
  // Red with alpha 0: the colour has to survive although the pixel is invisible, so the round trip
  // may not drop colour where alpha is zero.
  b.SetPixel(0, 0, MakePixel(255, 0, 0, 0));
  b.SetPixel(2, 1, MakePixel(10, 20, 30, 128));
  b.SetPixel(1, 0, MakePixel(1, 2, 3));
  std::vector<uint8_t> png = EncodePng(b);
  TBitmap back = LoadPngMemory(png.data(), png.size());
  // The sizes are asserted first, so the loop reads only pixels that exist.
  ASSERT_EQ(back.Width(), 3);
  ASSERT_EQ(back.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(PngTest, DamagedDataGivesAnEmptyPicture) {
  std::vector<uint8_t> png = EncodePng(TBitmap(4, 4, MakePixel(1, 2, 3)));
  // Nothing at all, the 8-byte PNG signature alone, a cut inside the header chunk, and half the
  // data. Each must give an empty picture instead of an exception, as must a file that does not
  // exist.
  const size_t cuts[] = {0, 8, 20, png.size() / 2};
  for (size_t cut : cuts) EXPECT_TRUE(LoadPngMemory(png.data(), cut).Empty()) << "cut at " << cut;
  EXPECT_TRUE(LoadPngFile("/nonexistent/picture.png").Empty());
}

}  // namespace
}  // namespace setup
