// Layout tables: the order in which a row reaches its control, stacking order, and rows that ask
// a control for a property it does not have.
#include "ui/control_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace setup {
namespace {

// Glyphs as wide as the font is high: a measured width shows which font measured it.
class FontWideText : public TTextEngine {
 public:
  // The font height may be negative, so its absolute value is used. For "abc" at height -20 this
  // gives 3 * 20 = 60 wide and 20 + 2 = 22 high.
  TSize Measure(const TFont& font, std::u16string_view line) override {
    const int size = font.Height < 0 ? -font.Height : font.Height;
    return {static_cast<int>(line.size()) * size, size + 2};
  }
  void Draw(TBitmap&, const TRect&, int, int, const TFont&, std::u16string_view) override {}
};

class ControlLayoutTest : public ::testing::Test {
 protected:
  // The engine is installed as a pointer to a member of this fixture, so the destructor has to
  // take it out again before that member is gone.
  ControlLayoutTest() { SetTextEngine(&text); }
  ~ControlLayoutTest() override { SetTextEngine(nullptr); }
  FontWideText text;
  TPanel root{nullptr};
};

TEST_F(ControlLayoutTest, LabelIsMeasuredWithItsRowFontAtItsRowPosition) {
  TLabel measured{&root};
  TLabel fixed{&root};
  TLabel own{&root};
  const TFont big{u"Tahoma", -20, clNavy, true, false, kGb2312Charset};
  ApplyLayout({
      {.control = &measured, .bounds = {30, 40, 5, 5}, .font = &big, .caption = u"abc"},
      {.control = &fixed, .bounds = {1, 2, 300, 14}, .autoSize = false, .caption = u"abc"},
      {.control = &own, .bounds = {0, 0, 1, 1}, .font = &big, .parentFont = false},
  });
  // The row's own 5 by 5 size gives way to the measured 60 by 22: right is 30 + 60 = 90 and bottom
  // is 40 + 22 = 62.
  EXPECT_EQ(measured.BoundsRect(), (TRect{30, 40, 90, 62})) << "3 glyphs of 20 pixels, placed first";
  EXPECT_EQ(fixed.BoundsRect(), (TRect{1, 2, 301, 16})) << "not auto-sized: the row's size stays";

  // The parent's font is changed only after the layout has run, because that is what separates the
  // two labels: both got the same row font, and only the one with parentFont false may keep it.
  root.SetFont(TFont{u"Arial", -9, clBlack, false, false, 0});
  EXPECT_EQ(measured.Font.Name, u"Arial") << "a row font alone still follows the parent";
  EXPECT_EQ(own.Font, big) << "parentFont false keeps the row's font";
}

// The rows are listed in another order than the controls were created, so each of the two layout
// orders gives a different child list. Children run from back to front.
TEST_F(ControlLayoutTest, AsListedStacksControlsInRowOrder) {
  TImage back{&root};
  TLabel middle{&root};
  TImageButton front{&root};
  const std::vector<ControlLayout> rows = {
      {.control = &front},
      {.control = &back},
      {.control = &middle},
  };
  // Without an order argument the rows set properties only and leave the stacking alone.
  ApplyLayout(rows);
  EXPECT_EQ(root.Children(), (std::vector<TControl*>{&back, &middle, &front})) << "created order kept";
  ApplyLayout(rows, LayoutOrder::AsListed);
  EXPECT_EQ(root.Children(), (std::vector<TControl*>{&front, &back, &middle})) << "first row at the back";
}

TEST_F(ControlLayoutTest, PropertiesTheControlLacksAreRejected) {
  TImage image{&root};
  TLabel label{&root};
  TImageButton button{&root};
  TEdit edit{&root};
  const struct {
    const char* what;
    ControlLayout row;
  } cases[] = {
      {"caption on an image", {.control = &image, .caption = u"x"}},
      {"caption on an edit box", {.control = &edit, .caption = u"x"}},
      {"auto-size on a button", {.control = &button, .autoSize = true}},
      {"check state on a label", {.control = &label, .checked = true}},
      {"tab order on a label", {.control = &label, .tabOrder = 1}},
      {"focus group on an image", {.control = &image, .groupIndex = 7}},
  };
  // Each row is applied on its own, so one rejected property cannot hide another that is wrongly
  // accepted. A property left out of a row asks nothing of the control.
  for (const auto& c : cases) EXPECT_THROW(ApplyLayout({c.row}), std::logic_error) << c.what;
}

}  // namespace
}  // namespace setup
