/*
 * Builds, skins and runs a modal message box whose size follows its text. MsgBoxEx creates the
 * form; InitMsgBox measures the message, moves the controls, wires the buttons and reshapes the
 * window; ShowModal then runs until a click, a key or the countdown stores iResult and calls
 * Close. InitMsgBox expects a freshly built form, because it shifts the buttons from where the
 * constructor put them. The three hidden icon images only hold pictures, one of which InitMsgBox
 * copies into the visible icon.
 */
#include "ui/msg_box.h"

#include "forms/png_image.h"
#include "platform/text.h"
#include "texts/texts.h"
#include "ui/control_layout.h"

namespace setup {

namespace {
constexpr int kBoxWidth = 388;       // the background picture's size, the smallest box
constexpr int kBoxHeight = 156;
constexpr int kMsgMargin = 24;       // right of the message
constexpr int kLineHeight = 14;      // one line of the message font
constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 20;
// Corners of this size are copied unscaled, so they keep their shape at any box size.
constexpr int kSliceBorder = 40;
constexpr uint16_t kButtonGroup = 34463;

TPicture PictureOf(const TBitmap& b) {
  TPicture p;
  if (!b.Empty()) p.SetBitmap(b);
  return p;
}
}  // namespace

const std::u16string& MsgBoxButtonCaption(MsgBoxButton button) {
  switch (button) {
    case MsgBoxButton::Ok: return Text(TextId::OkButton);
    case MsgBoxButton::Cancel: return Text(TextId::CancelButton);
    case MsgBoxButton::Yes: return Text(TextId::YesButton);
    case MsgBoxButton::No: break;
  }
  // Reached for No, and for a value outside the enum, so every path returns a caption.
  return Text(TextId::NoButton);
}

TMsgBoxPictures TMsgBoxPictures::FromResources() {
  TMsgBoxPictures p;
  p.Background = LoadPngResource(u"MSGBOX_BK");
  p.BtnNormal = LoadPngResource(u"MSGBOX_BTN_NORMAL");
  p.BtnHot = LoadPngResource(u"MSGBOX_BTN_HOT");
  p.BtnDown = LoadPngResource(u"MSGBOX_BTN_DOWN");
  p.CloseNormal = LoadPngResource(u"BTN_CLOSE_NORMAL");
  p.CloseHot = LoadPngResource(u"BTN_CLOSE_HOT");
  p.CloseDown = LoadPngResource(u"BTN_CLOSE_DOWN");
  p.IconInfo = LoadPngResource(u"ICON_INFO");
  p.IconWarning = LoadPngResource(u"ICON_WARNING");
  p.IconQuestion = LoadPngResource(u"ICON_QUESTION");
  return p;
}

// Starts from the full rectangle and cuts out the key-coloured runs row by row. XOR works as a
// subtraction here only because each run lies inside the rectangle and no two runs overlap; a
// pixel hit twice would come back.
TRegion BitmapToRgn(const TBitmap& picture, TColor key) {
  const int w = picture.Width(), h = picture.Height();
  // Drawing over the key colour turns fully transparent pixels into exact key pixels, so they are
  // cut out as well.
  TBitmap flat(w, h, PixelOf(key));
  flat.Canvas().Draw(0, 0, picture);
  TRegion rgn(TRect{0, 0, w, h});
  // The mask drops the top byte, so only red, green and blue decide the match.
  const TPixel keyRgb = PixelOf(key) & 0xFFFFFF;
  for (int y = 0; y < h; ++y) {
    const TPixel* row = flat.Row(y);
    int x = 0;
    while (x < w) {
      if ((row[x] & 0xFFFFFF) != keyRgb) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < w && (row[x] & 0xFFFFFF) == keyRgb) ++x;
      // Right and bottom are exclusive: key pixels 0 to 2 of row 5 give {0, 5, 3, 6}.
      rgn.Xor({x0, y, x, y + 1});
    }
  }
  return rgn;
}

void SkinWindow(const TSkinParam& param) {
  if (!param.BackgroundImage) return;
  TImage& image = *param.BackgroundImage;
  const TPixel key = PixelOf(param.KeyColor);
  const int w = param.Width, h = param.Height, b = kSliceBorder;

  // Source: the picture flattened over the key colour, so fully transparent pixels become key.
  const TBitmap& current = image.Picture.Bitmap();
  const int w0 = current.Width(), h0 = current.Height();
  TBitmap src(w0, h0, key);
  src.Canvas().Draw(0, 0, current);

  TBitmap dst(w, h, key);
  // Corners keep their size, the top and bottom strips stretch only in width, and the side strips
  // only in height. Going from 388 to 500 pixels wide, the top strip grows from 308 to 420.
  const struct {
    TRect from, to;
  } slices[] = {
      {{0, 0, b, b}, {0, 0, b, b}},
      {{b, 0, w0 - b, b}, {b, 0, w - b, b}},
      {{w0 - b, 0, w0, b}, {w - b, 0, w, b}},
      {{0, h0 - b, b, h0}, {0, h - b, b, h}},
      {{b, h0 - b, w0 - b, h0}, {b, h - b, w - b, h}},
      {{w0 - b, h0 - b, w0, h0}, {w - b, h - b, w, h}},
      {{0, b, b, h0 - b}, {0, b, b, h - b}},
      {{w0 - b, b, w0, h0 - b}, {w - b, b, w, h - b}},
  };
  for (const auto& s : slices) StretchCopy(dst, s.to, src, s.from);
  // One colour fills the whole middle, so any detail in the source's centre is lost. An empty
  // source has no middle pixel to read, hence the key colour.
  TPixel centre = src.Empty() ? key : src.Pixel(w0 / 2, h0 / 2);
  for (int y = b; y < h - b; ++y)
    for (int x = b; x < w - b; ++x) dst.Row(y)[x] = centre;

  // `current` refers to this picture's bitmap and must not be read from here on; src and dst hold
  // their own pixels.
  image.Picture.Clear();
  image.Picture.SetBitmap(std::move(dst));
  // The region comes from the rebuilt picture, not the source, so the window's outline fits the
  // new size.
  if (param.Window) param.Window->SetWindowRegion(BitmapToRgn(image.Picture.Bitmap(), param.KeyColor));
}

TMsgBoxForm::TMsgBoxForm(const TMsgBoxPictures* pictures)
    : ImgBK(this), ImgIcon(this), LMsg(this), myBtn1(this), myBtn2(this), btnClose(this),
      LTitle(this), Img1(this), Img2(this), Img3(this) {
  countdown_.SetEnabled(false);  // runs only for a box that closes by itself
  // Must live until the constructor ends: `pictures` may point to it, and the tables below hold
  // references to its bitmaps.
  TMsgBoxPictures loaded;
  if (!pictures) {
    loaded = TMsgBoxPictures::FromResources();
    pictures = &loaded;
  }
  Caption = u"MsgBoxForm";
  Color = clBtnFace;
  SetFont(TFont{u"Tahoma", -12, clWindowText, false, false, kGb2312Charset});
  // The form sees key presses before the focused control does; FormKeyPress depends on it.
  KeyPreview = true;
  Position = TFormPosition::poScreenCenter;
  // Only a starting size; InitMsgBox sets the final one.
  SetClientSize(397, 174);
  OnKeyPress = [this](TControl* s, char16_t& k) { FormKeyPress(s, k); };

  const TFont titleFont{u"Tahoma", -12, clWhite, true, false, kGb2312Charset};
  constexpr TCursor hand = TCursor::crHandPoint;
  // Back to front.
  ApplyLayout(
      {
          {.control = &ImgBK, .bounds = {0, 0, kBoxWidth, kBoxHeight}},
          {.control = &LMsg, .bounds = {72, 58, 27, 14}, .caption = u"LMsg"},
          {.control = &ImgIcon, .bounds = {23, 47, 40, 40}},
          {.control = &LTitle, .bounds = {24, 8, 0, 0}, .font = &titleFont, .parentFont = false,
           .caption = u"LTitle"},
          {.control = &btnClose, .bounds = {354, 0, 34, 18}, .cursor = hand},
          {.control = &myBtn2, .bounds = {209, 102, kButtonWidth, 26}, .caption = u"btn2", .visible = false,
           .cursor = hand, .groupIndex = kButtonGroup},
          {.control = &myBtn1, .bounds = {102, 102, kButtonWidth, 26}, .caption = u"btn1", .cursor = hand,
           .groupIndex = kButtonGroup},
          {.control = &Img1, .bounds = {229, 41, 40, 40}, .visible = false},
          {.control = &Img2, .bounds = {275, 40, 40, 40}, .visible = false},
          {.control = &Img3, .bounds = {321, 40, 40, 40}, .visible = false},
      },
      LayoutOrder::AsListed);

  // Pictures, after the bounds: an image takes its picture's size, a button its normal picture's.
  const struct {
    TImage* image;
    const TBitmap& picture;
  } images[] = {
      {&ImgBK, pictures->Background},
      {&Img1, pictures->IconInfo},
      {&Img2, pictures->IconWarning},
      {&Img3, pictures->IconQuestion},
  };
  for (const auto& i : images) i.image->Picture.SetBitmap(i.picture);
  const struct {
    TImageButton* button;
    const TBitmap& normal;
    const TBitmap& hot;
    const TBitmap& down;
  } buttons[] = {
      {&btnClose, pictures->CloseNormal, pictures->CloseHot, pictures->CloseDown},
      {&myBtn2, pictures->BtnNormal, pictures->BtnHot, pictures->BtnDown},
      {&myBtn1, pictures->BtnNormal, pictures->BtnHot, pictures->BtnDown},
  };
  for (const auto& b : buttons) {
    b.button->SetNormalPicture(PictureOf(b.normal));
    b.button->SetHotPicture(PictureOf(b.hot));
    b.button->SetDownPicture(PictureOf(b.down));
  }

  // Events.
  ImgBK.OnMouseDownEvent = [this](TControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    ImgBKMouseDown(s, b, sh, x, y);
  };
  // The title lies over the background and would swallow the mouse press, so it shares the drag
  // handler.
  LTitle.OnMouseDownEvent = ImgBK.OnMouseDownEvent;
  // The close button answers Cancel whatever buttons are shown, so a Yes/No box can return Cancel
  // too.
  btnClose.OnClick = [this](TControl* s) { ImgBtnCancelClick(s); };
  myBtn2.OnMouseDown = [this](TControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    myBtn2MouseDown(s, b, sh, x, y);
  };
  myBtn1.OnMouseDown = [this](TControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    myBtn1MouseDown(s, b, sh, x, y);
  };

  FormCreate(this);
}

TMsgBoxForm::~TMsgBoxForm() = default;

void TMsgBoxForm::FormCreate(TControl*) {
  btnClose.OnClick = [this](TControl* s) { ImgBtnCancelClick(s); };
}

MsgBoxAnswer AnswerOnTimeout(MsgBoxKind kind) {
  switch (kind) {
    case MB_ID1:
    case MB_ID2: return MsgBoxAnswer::Ok;
    case MB_ID3:
    case MB_ID4: return MsgBoxAnswer::Cancel;
    case MB_ID5: return MsgBoxAnswer::No;
  }
  // A number outside the five kinds ends up here.
  return MsgBoxAnswer::None;
}

std::u16string AutoCloseLine(uint32_t secondsLeft) {
  std::u16string line = Text(TextId::AutoCloseNotice);
  const size_t at = line.find(u"%1");
  // Only the first mark is replaced, and a text without one is shown as it stands. The wider
  // signed type holds every uint32_t value without turning negative.
  if (at != std::u16string::npos) line.replace(at, 2, IntToText(static_cast<int64_t>(secondsLeft)));
  return line;
}

void TMsgBoxForm::InitMsgBox(const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                             std::optional<uint32_t> closeAfterSeconds) {
  LTitle.SetCaption(caption);
  // Kept without the countdown line, so that CountDown can build each new caption from the bare
  // message.
  message_ = text;
  countdown_.SetEnabled(false);
  if (closeAfterSeconds) {
    secondsLeft_ = *closeAfterSeconds;
    timeoutAnswer_ = AnswerOnTimeout(kind);
    // The countdown line goes in before the label is measured, so the box has room for it; later
    // ticks do not resize anything.
    LMsg.SetCaption(text + u"\n" + AutoCloseLine(secondsLeft_));
  } else {
    LMsg.SetCaption(text);
  }

  // The box widens for a long message but never shrinks below the background picture. With the
  // label at 72, a width of 400 gives 72 + 400 + 24 = 496, while 200 gives 296 and so 388.
  const int w = std::max(LMsg.Left() + LMsg.Width() + kMsgMargin, kBoxWidth);
  SetBounds(Left(), Top(), w, Height());
  ImgBK.SetWidth(w);
  btnClose.SetBounds(w - btnClose.Width(), 0, btnClose.Width(), btnClose.Height());

  // Height beyond a single line, added to both the buttons and the box. A label 42 pixels high
  // gives 28: the buttons move from 102 to 130 and the box becomes 184 high.
  const int d = LMsg.Height() - kLineHeight;
  myBtn1.SetTop(myBtn1.Top() + d);
  myBtn2.SetTop(myBtn1.Top());

  const int h = kBoxHeight + d;
  SetBounds(Left(), Top(), w, h);
  ImgBK.SetHeight(h);

  // Icon and buttons by kind; one button is centred, two are centred as a pair. Other kinds keep
  // the first button as built, without an answer.
  const struct {
    MsgBoxKind kind;
    const TPicture& icon;
    MsgBoxButton first;
    std::optional<MsgBoxButton> second;  // empty: one button
  } kinds[] = {
      {MB_ID1, Img1.Picture, MsgBoxButton::Ok, std::nullopt},
      {MB_ID2, Img2.Picture, MsgBoxButton::Ok, std::nullopt},
      {MB_ID3, Img1.Picture, MsgBoxButton::Ok, MsgBoxButton::Cancel},
      {MB_ID4, Img2.Picture, MsgBoxButton::Ok, MsgBoxButton::Cancel},
      {MB_ID5, Img3.Picture, MsgBoxButton::Yes, MsgBoxButton::No},
  };
  for (const auto& k : kinds) {
    if (k.kind != kind) continue;
    ImgIcon.Picture.Assign(k.icon);
    if (k.second) {
      // Centres both buttons and the gap as one block: at width 388 the first starts at (388 - 150
      // - 20) / 2 = 109 and the second at 204, which leaves 109 on the right.
      myBtn1.SetLeft((w - 2 * kButtonWidth - kButtonGap) / 2);
      SetButton(myBtn1, btn1Kind, k.first);
      myBtn2.SetLeft(myBtn1.Left() + kButtonWidth + kButtonGap);
      SetButton(myBtn2, btn2Kind, *k.second);
      myBtn2.SetVisible(true);
    } else {
      myBtn1.SetLeft((w - kButtonWidth) / 2);
      SetButton(myBtn1, btn1Kind, k.first);
    }
  }

  LTitle.Transparent = true;
  LMsg.Transparent = true;

  // A region is set on an existing window, so the handle has to be there before SkinWindow runs.
  HandleNeeded();
  SkinWindow({this, &ImgBK, w, h, clRed});

  if (closeAfterSeconds) {
    countdown_.OnTimer = [this](TTimer*) { CountDown(); };
    countdown_.SetInterval(1000);
    countdown_.SetEnabled(true);
  }
}

// Runs once a second. Starting from 3, the ticks show 2, then 1, and the third closes the box. A
// start value of 0 does not wrap round: the first tick closes the box.
void TMsgBoxForm::CountDown() {
  if (secondsLeft_ > 0) --secondsLeft_;
  if (secondsLeft_ > 0) {
    LMsg.SetCaption(message_ + u"\n" + AutoCloseLine(secondsLeft_));
    return;
  }
  // Stopped before closing, so that no further tick can run this again.
  countdown_.SetEnabled(false);
  iResult = timeoutAnswer_;
  Close();
}

void TMsgBoxForm::SetButton(TImageButton& button, std::optional<MsgBoxButton>& noted, MsgBoxButton kind) {
  using Answer = void (TMsgBoxForm::*)(TControl*);
  // The handler for No is the default, which is why its case below only breaks.
  Answer answer = &TMsgBoxForm::ImgBtnNoClick;
  switch (kind) {
    case MsgBoxButton::Ok: answer = &TMsgBoxForm::ImgBtnOKClick; break;
    case MsgBoxButton::Cancel: answer = &TMsgBoxForm::ImgBtnCancelClick; break;
    case MsgBoxButton::Yes: answer = &TMsgBoxForm::ImgBtnYesClick; break;
    case MsgBoxButton::No: break;
  }
  button.SetCaption(MsgBoxButtonCaption(kind));
  // The handler is captured by value because the local is gone by the time of a click.
  button.OnClick = [this, answer](TControl* s) { (this->*answer)(s); };
  noted = kind;
}

// Letter keys count only when the button noted by SetButton matches, so Y does nothing in an OK
// box.
void TMsgBoxForm::FormKeyPress(TControl*, char16_t& key) {
  switch (key) {
    case 13:
    case 32:
      // Enter and Space go through the first button's own click handler, so they answer OK or Yes
      // depending on the kind.
      myBtn1.Click();
      break;
    case 27:
      // Escape gives the same answer as the close button, even where no Cancel button is shown.
      ImgBtnCancelClick(this);
      break;
    case u'Y':
    case u'y':
      if (btn1Kind == MsgBoxButton::Yes) ImgBtnYesClick(this);
      break;
    case u'N':
    case u'n':
      if (btn2Kind == MsgBoxButton::No) ImgBtnNoClick(this);
      break;
    default:
      break;
  }
  // Also runs after a key that has just closed the box; the form still exists then, since MsgBoxEx
  // holds it on its stack.
  myBtn1.SetBtnFocus(true);
}

void TMsgBoxForm::ImgBKMouseDown(TControl*, TMouseButton, TShiftState, int, int) {
  // The pressed control holds the mouse; unless it lets go, the system's move loop, which drags
  // the window as if by its caption, would not get the mouse.
  ReleaseMouseCapture();
  Perform(kWmSysCommand, kScDragMove, 0);
}

void TMsgBoxForm::myBtn1MouseDown(TControl*, TMouseButton, TShiftState, int, int) {}

void TMsgBoxForm::myBtn2MouseDown(TControl*, TMouseButton, TShiftState, int, int) {
  myBtn2.SetBtnFocus(true);
}

void TMsgBoxForm::ImgBtnOKClick(TControl*) {
  iResult = MsgBoxAnswer::Ok;
  Close();
}
void TMsgBoxForm::ImgBtnCancelClick(TControl*) {
  iResult = MsgBoxAnswer::Cancel;
  Close();
}
void TMsgBoxForm::ImgBtnYesClick(TControl*) {
  iResult = MsgBoxAnswer::Yes;
  Close();
}
void TMsgBoxForm::ImgBtnNoClick(TControl*) {
  iResult = MsgBoxAnswer::No;
  Close();
}

MsgBoxAnswer MsgBoxEx(const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                      std::optional<uint32_t> closeAfterSeconds) {
  TMsgBoxForm box;
  box.InitMsgBox(text, caption, kind, closeAfterSeconds);
  box.ShowModal();
  // Still None if no handler or countdown stored an answer, so callers have to cope with that
  // value.
  return box.iResult;
}

}  // namespace setup
