// The picture button: display states, focus groups, sizing and painting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form.h"
#include "ui/image_button.h"

namespace setup {
namespace {

// A single colour lets one sampled pixel tell which picture was painted.
TPicture Solid(int w, int h, TPixel p) {
  TPicture pic;
  pic.SetBitmap(TBitmap(w, h, p));
  return pic;
}

// Gives each test a button at (10, 10) on a 300 by 100 form, with a different pixel value for each
// of its four pictures.
class ImageButtonTest : public ::testing::Test {
 protected:
  ImageButtonTest() {
    form.SetClientSize(300, 100);
    // The size can be zero because the normal picture set next makes the button 40 by 20.
    btn.SetBounds(10, 10, 0, 0);
    btn.SetNormalPicture(Solid(40, 20, MakePixel(1, 1, 1)));
    btn.SetHotPicture(Solid(40, 20, MakePixel(2, 2, 2)));
    btn.SetDownPicture(Solid(40, 20, MakePixel(3, 3, 3)));
    btn.SetGrayPicture(Solid(40, 20, MakePixel(4, 4, 4)));
  }
  // GroupList is shared by all buttons of the program, so an entry left here would leak into the
  // next test. This body runs before btn is destroyed, so an entry of btn itself would be caught
  // too.
  ~ImageButtonTest() override { EXPECT_TRUE(TImageButton::GroupList.empty()); }
  // Declared before the button, so that the button is destroyed first, while its parent still
  // exists.
  TForm form;
  TImageButton btn{&form};
};

// One step applied to a button, by name.
void Apply(TImageButton& b, const std::string& step) {
  // The steps call the button's handlers directly, without going through the form. A misspelt step
  // fails the test instead of passing as a step without effect.
  if (step == "enter") b.DoMouseEnter();
  else if (step == "leave") b.DoMouseLeave();
  else if (step == "down") b.DoMouseDown(TMouseButton::mbLeft, 0, 0, 0);
  else if (step == "rdown") b.DoMouseDown(TMouseButton::mbRight, 0, 0, 0);
  else if (step == "up") b.DoMouseUp(TMouseButton::mbLeft, 0, 0, 0);
  else if (step == "mark") b.SetBtnFocus(true);
  else if (step == "unmark") b.SetBtnFocus(false);
  else if (step == "disable") b.SetEnabled(false);
  else if (step == "enable") b.SetEnabled(true);
  else ADD_FAILURE() << "unknown step " << step;
}

// A focus mark outranks the mouse: a marked button stays down through enter, leave and up.
// Disabling shows gray over both, and enabling brings back the mark but not the hover. So mark,
// disable, enable goes down, gray, down, while enter, disable, enable ends at normal.
TEST_F(ImageButtonTest, DisplayStateTransitions) {
  struct Case {
    std::vector<std::string> steps;
    IMGBTNSTATUS want;
  } cases[] = {
      {{}, ibsNormal},
      {{"enter"}, ibsHot},
      {{"enter", "leave"}, ibsNormal},
      {{"down"}, ibsDown},
      {{"rdown"}, ibsDown},
      {{"enter", "down", "up"}, ibsNormal},  // not hot again until the next enter
      {{"enter", "down", "up", "leave", "enter"}, ibsHot},
      {{"mark"}, ibsDown},
      {{"mark", "enter"}, ibsDown},
      {{"mark", "leave"}, ibsDown},
      {{"mark", "down", "up"}, ibsDown},
      {{"mark", "unmark"}, ibsNormal},
      {{"enter", "unmark"}, ibsHot},  // unmarking an unmarked button does nothing
      {{"disable"}, ibsGray},
      {{"disable", "enter"}, ibsGray},
      {{"disable", "down"}, ibsGray},
      {{"mark", "disable"}, ibsGray},
      {{"mark", "disable", "enable"}, ibsDown},
      {{"enter", "disable", "enable"}, ibsNormal},
      {{"disable", "mark"}, ibsDown},  // the mark still shows its picture state
  };
  for (const Case& c : cases) {
    // A new button for each row, so no hover, mark or disabled state carries over from the row
    // before.
    TImageButton b(&form);
    std::string trace;
    for (const std::string& s : c.steps) {
      Apply(b, s);
      trace += s + " ";
    }
    EXPECT_EQ(b.FStatus, c.want) << "after: " << trace;
    b.SetBtnFocus(false);
  }
  TImageButton::GroupList.clear();
}

TEST_F(ImageButtonTest, DisabledButtonCallsNoUserHandler) {
  std::vector<std::string> calls;
  btn.OnMouseEnter = [&](TControl*) { calls.push_back("enter"); };
  btn.OnMouseLeave = [&](TControl*) { calls.push_back("leave"); };
  btn.OnMouseDown = [&](TControl*, TMouseButton, TShiftState, int, int) { calls.push_back("down"); };
  btn.OnMouseUp = [&](TControl*, TMouseButton, TShiftState, int, int) { calls.push_back("up"); };
  btn.OnMouseMove = [&](TControl*, TShiftState, int, int) { calls.push_back("move"); };
  btn.OnClick = [&](TControl*) { calls.push_back("click"); };
  btn.SetEnabled(false);
  btn.DoMouseEnter();
  btn.DoMouseMove(0, 1, 1);
  btn.DoMouseDown(TMouseButton::mbLeft, 0, 1, 1);
  btn.DoMouseUp(TMouseButton::mbLeft, 0, 1, 1);
  btn.DoMouseLeave();
  // The form's own click path is tried as well as the direct calls above, since either could reach
  // a user handler.
  form.ClickControl(btn);
  EXPECT_TRUE(calls.empty());
  btn.SetEnabled(true);
  // One ClickControl call plays a whole click, from the pointer entering to the button being
  // released; no leave is among the five calls.
  form.ClickControl(btn);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "move", "down", "click", "up"}))
      << "user handlers run after the button's own handling; click before mouse-up";
}

// A mark is exclusive among buttons with the same nonzero GroupIndex, whatever form they are on.
// The buttons here are split over two forms and over groups 7, 8 and 0 to cover each side of that
// rule.
TEST_F(ImageButtonTest, FocusMarkIsSharedWithinAGroupProgramWide) {
  TForm other;
  TImageButton a(&form), b(&other), c(&form), none1(&form), none2(&form);
  a.GroupIndex = b.GroupIndex = 7;
  c.GroupIndex = 8;
  a.SetBtnFocus(true);
  c.SetBtnFocus(true);
  b.SetBtnFocus(true);  // on another form, same group: takes a's mark
  EXPECT_FALSE(a.Focused);
  EXPECT_EQ(a.FStatus, ibsNormal);
  EXPECT_TRUE(b.Focused);
  EXPECT_TRUE(c.Focused) << "other groups keep their mark";
  // The list went from {a} to {a, c}; when b took the mark, a's entry was removed and b was added
  // at the end.
  EXPECT_EQ(TImageButton::GroupList, (std::vector<TImageButton*>{&c, &b}));

  b.SetBtnFocus(true);
  EXPECT_EQ(TImageButton::GroupList.size(), 2u) << "taking the mark twice adds nothing";

  // Both keep the default GroupIndex of 0, so neither clears the other and the list grows from 2
  // to 4.
  none1.SetBtnFocus(true);
  none2.SetBtnFocus(true);
  EXPECT_TRUE(none1.Focused && none2.Focused) << "group 0 never takes a mark from another";
  EXPECT_EQ(TImageButton::GroupList.size(), 4u) << "but is listed";

  // The list is therefore not the set of marked buttons: an entry can belong to a button whose
  // Focused is false.
  b.SetBtnFocus(false);
  EXPECT_EQ(TImageButton::GroupList.size(), 4u) << "taking the mark away leaves the entry";
  TImageButton::GroupList.clear();
}

TEST_F(ImageButtonTest, DestroyedButtonLeavesNoEntryBehind) {
  auto grouped = std::make_unique<TImageButton>(&form);
  grouped->GroupIndex = 5;
  {
    TImageButton ungrouped(&form);
    ungrouped.SetBtnFocus(true);
    ungrouped.SetBtnFocus(false);
    // In group 0 unmarking keeps the old entry and marking again adds another, so the destructor
    // has to remove every match and not just the first.
    ungrouped.SetBtnFocus(true);  // listed twice now
    EXPECT_EQ(TImageButton::GroupList.size(), 2u);
  }
  EXPECT_TRUE(TImageButton::GroupList.empty()) << "every entry of a destroyed button goes";
  grouped->SetBtnFocus(true);  // would walk a dangling entry otherwise
  // Destroyed while still marked; the fixture's destructor then checks that this entry went as
  // well.
  grouped.reset();
}

TEST_F(ImageButtonTest, SizeFollowsTheNormalPicture) {
  EXPECT_EQ(btn.Width(), 40);
  EXPECT_EQ(btn.Height(), 20);
  btn.SetWidth(100);
  btn.SetHeight(5);
  // The requested 60 by 60 is ignored but the position is honoured: the edges become 10 + 40 = 50
  // and 10 + 20 = 30.
  btn.SetBounds(10, 10, 60, 60);
  EXPECT_EQ(btn.BoundsRect(), (TRect{10, 10, 50, 30})) << "a button with a normal picture keeps its size";
  btn.SetHotPicture(Solid(90, 90, 0));
  EXPECT_EQ(btn.Width(), 40) << "other pictures do not resize";
  // A new normal picture resizes at once and keeps the top left corner, giving 10 + 23 = 33 and 10
  // + 18 = 28.
  btn.SetNormalPicture(Solid(23, 18, 0));
  EXPECT_EQ(btn.BoundsRect(), (TRect{10, 10, 33, 28}));

  TImageButton bare(&form);
  EXPECT_EQ(bare.BoundsRect(), (TRect{0, 0, 75, 25}));
  bare.SetWidth(120);
  EXPECT_EQ(bare.Width(), 120) << "without a picture any size goes";
}

// Holds both results of one paint: the final pixels and the list of drawing operations that made
// them.
struct Painted {
  TBitmap pixels;
  std::vector<TCanvasOp> ops;
};

Painted PaintForm(TForm& form) {
  Painted p;
  form.PaintTo(p.pixels, true, &p.ops);
  return p;
}

// Returns the first text operation, or null if none was drawn. The pointer refers into p, so the
// caller has to keep the Painted object alive while using it.
const TCanvasOp* TextOp(const Painted& p) {
  for (const TCanvasOp& op : p.ops)
    if (op.kind == TCanvasOp::Text) return &op;
  return nullptr;
}

TEST_F(ImageButtonTest, PaintsThePictureOfItsState) {
  const struct {
    const char* step;
    TPixel want;
  } cases[] = {{"leave", MakePixel(1, 1, 1)}, {"enter", MakePixel(2, 2, 2)},
               {"down", MakePixel(3, 3, 3)}, {"disable", MakePixel(4, 4, 4)}};
  // The rows share one button and run in order, each step starting from the state the row before
  // left.
  for (const auto& c : cases) {
    btn.SetEnabled(true);
    Apply(btn, c.step);
    // The point (25, 15) on the form is (15, 5) inside the button, well within its 40 by 20
    // picture.
    EXPECT_EQ(PaintForm(form).pixels.Pixel(25, 15), c.want) << c.step;
  }
}

TEST_F(ImageButtonTest, CaptionIsCentredPlusLeftSpaceAndGrayWhenDisabled) {
  // At this font height the expected numbers take 6 pixels for a Latin letter or blank, 12 for a
  // Chinese character and 14 for the line. The fourth caption is 4 * 12 + 2 * 6 = 60 wide, so it
  // starts at (40 - 60) / 2 = -10.
  btn.Font = TFont{u"Tahoma", -12, clNavy, false, false, kGb2312Charset};
  struct Case {
    std::u16string caption;
    int leftSpace;
    bool enabled;
    int x, y;  // in button coordinates
    TColor color;
  } cases[] = {
      {u"ab", 0, true, (40 - 12) / 2, (20 - 14) / 2, clNavy},
      {u"ab", 5, true, (40 - 12) / 2 + 5, 3, clNavy},
      {u"abc", 0, true, (40 - 18) / 2, 3, clNavy},  // odd remainder rounds toward zero
      {u"完  成完成", 0, true, (40 - 60) / 2, 3, clNavy},  // wider than the button: negative
      {u"ab", 0, false, 14, 3, 0x808080},
  };
  for (const Case& c : cases) {
    btn.SetCaption(c.caption);
    btn.SetLeftSpace(c.leftSpace);
    btn.SetEnabled(c.enabled);
    Painted p = PaintForm(form);
    const TCanvasOp* text = TextOp(p);
    ASSERT_NE(text, nullptr);
    // The text may start left of the button: the centred position is not clamped to zero.
    // LeftSpace is added after centring, so 5 moves "ab" from 14 to 19.
    EXPECT_EQ(text->rect.left, c.x) << std::string(c.caption.begin(), c.caption.end());
    EXPECT_EQ(text->rect.top, c.y);
    EXPECT_EQ(text->color, c.color);
  }
}

TEST_F(ImageButtonTest, EmptyPictureIsFramedWhiteUntilACaptionWasDrawn) {
  TImageButton bare(&form);
  // Placed clear of btn, which ends at x = 50, so the corner pixel read below belongs to this
  // button alone.
  bare.SetBounds(100, 0, 30, 20);
  // Each call paints the whole form again and counts its frames. The fixture's button has a
  // picture and adds none, so the count is that of the bare button.
  auto frameOps = [&] {
    int n = 0;
    for (const TCanvasOp& op : PaintForm(form).ops) n += op.kind == TCanvasOp::Frame;
    return n;
  };
  EXPECT_EQ(PaintForm(form).pixels.Pixel(100, 0), MakePixel(255, 255, 255));
  EXPECT_EQ(frameOps(), 1);
  bare.SetCaption(u"x");
  // Painted only for its side effect: drawing the caption changes the brush, and it is the next
  // paint, inside frameOps, that is counted.
  PaintForm(form);
  EXPECT_EQ(frameOps(), 0) << "the brush stays clear after a caption";
}

}  // namespace
}  // namespace setup
