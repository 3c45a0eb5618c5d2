// Forms in the headless backend: stacking order, mouse routing, painting, timers, messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/timer.h"

namespace setup {
namespace {

// A graphic control that records what reaches it.
class Probe : public TControl {
 public:
  // The log belongs to the test and is shared by its probes, so one vector shows the order of
  // events across controls.
  Probe(TControl* parent, std::vector<std::string>* log, const char* name)
      : TControl(parent), log_(log), name_(name) {}
  void DoMouseEnter() override { log_->push_back(name_ + " enter"); }
  void DoMouseLeave() override { log_->push_back(name_ + " leave"); }
  void DoMouseDown(TMouseButton, TShiftState, int x, int y) override {
    log_->push_back(name_ + " down " + std::to_string(x) + "," + std::to_string(y));
  }
  void DoMouseUp(TMouseButton, TShiftState, int, int) override { log_->push_back(name_ + " up"); }
  void Click() override { log_->push_back(name_ + " click"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Children stack in the order they are created, `back` lowest and `top` highest. In form
// coordinates the panel covers x 50 to 149 and y 10 to 89, `inner` x 60 to 79 and y 20 to 39,
// `top` x 0 to 99 and y 0 to 49. `log` and `form` are declared first because the controls take
// their addresses and must be destroyed before them.
class FormTest : public ::testing::Test {
 protected:
  FormTest() {
    form.SetClientSize(200, 100);
    back.SetBounds(0, 0, 200, 100);
    panel.SetBounds(50, 10, 100, 80);
    inner.SetBounds(10, 10, 20, 20);
    top.SetBounds(0, 0, 100, 50);
  }
  std::vector<std::string> log;
  TForm form;
  Probe back{&form, &log, "back"};
  TPanel panel{&form};
  Probe inner{&panel, &log, "inner"};
  Probe top{&form, &log, "top"};  // above the panel's left part
};

// The point 65,25 lies in `top`, the panel and `inner` at once, so hiding or disabling `top`
// uncovers `inner`. The point 65,55 is below `top`; moving `inner` to 40 within the panel puts it
// at y 50 to 69 of the form, under that point.
TEST_F(FormTest, MouseReachesTheTopMostVisibleEnabledControl) {
  struct Case {
    const char* what;
    int x, y;
    std::function<void()> setup;
    TControl* want;
  } cases[] = {
      {"top covers the panel's child", 65, 25, [] {}, &top},
      {"the panel's child", 65, 55, [this] { inner.SetTop(40); }, &inner},
      {"the panel itself where no child is", 140, 80, [] {}, &panel},
      {"hidden top lets the child through", 65, 25, [this] { top.Hide(); }, &inner},
      {"disabled top lets the child through", 65, 25, [this] { top.SetEnabled(false); }, &inner},
      {"a hidden panel hides its children", 65, 55, [this] { panel.Hide(); }, &back},
  };
  for (const Case& c : cases) {
    // The rows change the fixture's controls, so everything a row may have altered is put back
    // before the next one.
    top.Show();
    top.SetEnabled(true);
    panel.Show();
    inner.SetTop(10);
    c.setup();
    EXPECT_EQ(form.ControlAt(c.x, c.y), c.want) << c.what;
  }
}

// 20,70 is below `top` and left of the panel, so `back` alone is hit. The click has to be logged
// between the press and the release.
TEST_F(FormTest, PressAndReleaseOnOneControlIsAClickBeforeTheMouseUp) {
  form.DispatchMouseMove(20, 70);
  form.DispatchMouseDown(TMouseButton::mbLeft, 20, 70);
  form.DispatchMouseUp(TMouseButton::mbLeft, 20, 70);
  EXPECT_EQ(log, (std::vector<std::string>{"back enter", "back down 20,70", "back click", "back up"}));
}

// 150,90 is just past the panel's last pixel, so `back` is under the pointer at the release. It
// still hears nothing, because `top` holds the capture until then.
TEST_F(FormTest, CapturedControlGetsTheReleaseButNoClickOutsideIt) {
  form.DispatchMouseMove(10, 10);
  form.DispatchMouseDown(TMouseButton::mbLeft, 10, 10);
  form.DispatchMouseMove(150, 90);  // leaves top while captured
  form.DispatchMouseUp(TMouseButton::mbLeft, 150, 90);
  EXPECT_EQ(log, (std::vector<std::string>{"top enter", "top down 10,10", "top leave", "top up"}))
      << "while captured only the captured control hears of enter and leave";
}

// No move comes before the press, yet the enter is logged first: a press brings the hover state up
// to date by itself.
TEST_F(FormTest, RightButtonPressIsNoClick) {
  form.DispatchMouseDown(TMouseButton::mbRight, 10, 10);
  form.DispatchMouseUp(TMouseButton::mbRight, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"top enter", "top down 10,10", "top up"}));
}

TEST_F(FormTest, SystemMoveForgetsTheCapture) {
  top.OnMouseDownEvent = nullptr;
  form.DispatchMouseDown(TMouseButton::mbLeft, 10, 10);
  form.StartSystemMove();
  EXPECT_EQ(form.SystemMoveCount, 1);
  // Drops the entries of the press, so that only what follows the system move is compared.
  log.clear();
  form.DispatchMouseUp(TMouseButton::mbLeft, 150, 90);
  // The release is delivered before the hover changes, hence "back up" ahead of the leave and the
  // enter.
  EXPECT_EQ(log, (std::vector<std::string>{"back up", "top leave", "back enter"}))
      << "the release goes to the control under the pointer, without a click";
}

// `a` covers x 0 to 9 and `b` x 5 to 14. `b` is transparent but for its own pixel 0,0, which is
// 5,0 on the form. `hidden` spans the whole form and would show at each checked point if it were
// painted.
TEST(FormPaintTest, ControlsPaintInStackingOrderWithAlpha) {
  TForm form;
  form.Color = Rgb(0, 0, 255);
  form.SetClientSize(20, 10);
  TImage a(&form), b(&form), hidden(&form);
  a.Picture.SetBitmap(TBitmap(10, 10, MakePixel(255, 0, 0)));
  b.SetLeft(5);
  b.Picture.SetBitmap(TBitmap(10, 10, MakePixel(0, 255, 0, 0)));  // fully transparent
  b.Picture.Modify([](TBitmap& bmp) { bmp.SetPixel(0, 0, MakePixel(0, 255, 0)); });
  hidden.Picture.SetBitmap(TBitmap(20, 10, MakePixel(9, 9, 9)));
  hidden.Hide();
  EXPECT_EQ(b.Width(), 10) << "images take their picture's size";
  TBitmap out;
  form.PaintTo(out);
  EXPECT_EQ(out.Pixel(0, 0), MakePixel(255, 0, 0));
  EXPECT_EQ(out.Pixel(5, 0), MakePixel(0, 255, 0)) << "upper image's opaque pixel";
  EXPECT_EQ(out.Pixel(6, 0), MakePixel(255, 0, 0)) << "transparent pixel shows the lower image";
  // x = 12 is right of `a` and under a transparent part of `b`, so the form's own colour remains.
  EXPECT_EQ(out.Pixel(12, 5), MakePixel(0, 0, 255)) << "form colour";
}

// The caption mixes "\n" and "\r\n", and each counts as one break: three lines of 14 make 42. The
// width comes from the middle line, 3 * 12 = 36.
TEST(FormPaintTest, LabelSizesToItsLinesAndDrawsEach) {
  TForm form;
  form.SetClientSize(300, 100);
  TLabel label(&form);
  label.Font.Height = -12;
  label.SetCaption(u"ab\n中文字\r\nx");
  EXPECT_EQ(label.Width(), 36) << "longest line: three wide characters of 12";
  EXPECT_EQ(label.Height(), 42) << "three lines of 14";
  label.SetCaption(u"");
  EXPECT_EQ(label.Height(), 14) << "an empty caption is one line";
  label.SetCaption(u"a\nb");
  label.Transparent = true;
  std::vector<TCanvasOp> ops;
  TBitmap out;
  form.PaintTo(out, true, &ops);
  // Only the text operations are kept, so that indexes in `ops` match line numbers of the caption.
  std::erase_if(ops, [](const TCanvasOp& op) { return op.kind != TCanvasOp::Text; });
  ASSERT_EQ(ops.size(), 2u) << "no background for a transparent label, one text per line";
  EXPECT_EQ(ops[1].text, u"b");
  // The label sits at the form's top, so its second line starts one line height down.
  EXPECT_EQ(ops[1].rect.top, 14);
}

TEST(FormTimerTest, TimersTickOnTheVirtualClock) {
  TTimer timer;
  timer.SetEnabled(false);
  timer.SetInterval(100);
  int ticks = 0;
  timer.OnTimer = [&](TTimer*) { ++ticks; };
  Application().AdvanceTime(500);
  EXPECT_EQ(ticks, 0) << "disabled";
  timer.SetEnabled(true);
  // Ticks fall at 100 and 200; the remaining 50 is short of a third. The 500 that passed while the
  // timer was off are not made up for.
  Application().AdvanceTime(250);
  EXPECT_EQ(ticks, 2);
  timer.OnTimer = [&](TTimer* t) {
    ++ticks;
    t->SetEnabled(false);
  };
  // There is time for ten ticks, but the handler switches the timer off in the first, which brings
  // the total from 2 to 3.
  Application().AdvanceTime(1000);
  EXPECT_EQ(ticks, 3) << "a timer disabled in its own tick stops";
}

class MessageForm : public TForm {
 public:
  // Does not pass messages on to TForm: anything but the tested number is left with `handled` as
  // it came in.
  intptr_t HandleMessage(unsigned msg, uintptr_t w, intptr_t l, bool& handled) override {
    if (msg == kWmUser + 100) {
      received.push_back(static_cast<int>(w + l));
      handled = true;
    }
    return 0;
  }
  std::vector<int> received;
};

TEST(FormMessageTest, PostedMessagesArriveInOrderAndDieWithTheirForm) {
  MessageForm form;
  form.PostMessage(kWmUser + 100, 10, 5);
  form.PostMessage(kWmUser + 100, 1, 1);
  {
    // `gone` is destroyed with its message still queued. Processing the queue afterwards must not
    // deliver to the dead form, nor lose the two messages of the living one, recorded as 10 + 5
    // and 1 + 1.
    MessageForm gone;
    gone.PostMessage(kWmUser + 100, 1, 0);
  }
  Application().ProcessMessages();
  EXPECT_EQ(form.received, (std::vector<int>{15, 2}));
}

TEST(FormModalTest, ShowModalRunsUntilClosed) {
  TForm form;
  int iterations = 0;
  // The hook runs once per pass of the modal loop. The close message of the third pass ends the
  // loop, hides the form and gives `mrCancel`.
  Application().ModalHook = [&](TForm& f) {
    if (++iterations == 3) f.Perform(kWmClose, 0, 0);
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  // The hook refers to the local `iterations`, so it has to go before the test returns.
  Application().ModalHook = nullptr;
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(iterations, 3);
}

// Setting the text from code raises OnChange, while setting the check mark from code raises no
// OnClick. UserToggle turns the mark from true to false and does click.
TEST(WindowedControlTest, StateWithoutWindows) {
  TForm form;
  TPanel page(&form);
  TEdit edit(&page);
  TCheckBox box(&page);
  int changes = 0, clicks = 0;
  edit.OnChange = [&](TControl*) { ++changes; };
  box.OnClick = [&](TControl*) { ++clicks; };
  edit.SetText(u"C:\\Program Files");
  box.SetChecked(true);
  box.UserToggle();
  EXPECT_EQ(edit.Text(), u"C:\\Program Files");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 1) << "only the user's toggle clicks";
  // Only the parent is hidden; Showing also depends on the ancestors.
  page.Hide();
  EXPECT_FALSE(edit.Showing());
}

}  // namespace
}  // namespace setup
