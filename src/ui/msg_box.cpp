#include "ui/msg_box.h"

#include "forms/png_image.h"

namespace setup {

const int32_t MB_ID1 = 0x40;
const int32_t MB_ID2 = 0x30;
const int32_t MB_ID3 = 0x41;
const int32_t MB_ID4 = 0x31;
const int32_t MB_ID5 = 0x24;

TMsgBoxForm* MsgBoxForm = nullptr;

namespace {
constexpr int kBoxWidth = 388;       // the background picture's size, the smallest box
constexpr int kBoxHeight = 156;
constexpr int kMsgMargin = 24;       // right of the message
constexpr int kLineHeight = 14;      // one line of the message font
constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 20;
constexpr int kSliceBorder = 40;
constexpr uint16_t kButtonGroup = 34463;

const char16_t kOkCaption[] = u"确 定";
const char16_t kCancelCaption[] = u"取 消";
const char16_t kYesCaption[] = u"是[Y]";
const char16_t kNoCaption[] = u"否[N]";

TPicture PictureOf(const TBitmap& b) {
  TPicture p;
  if (!b.Empty()) p.SetBitmap(b);
  return p;
}
}  // namespace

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

TRegion BitmapToRgn(const TBitmap& picture, TColor key) {
  const int w = picture.Width(), h = picture.Height();
  TBitmap flat(w, h, PixelOf(key));
  flat.Canvas().Draw(0, 0, picture);
  TRegion rgn(TRect{0, 0, w, h});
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
  TPixel centre = src.Empty() ? key : src.Pixel(w0 / 2, h0 / 2);
  for (int y = b; y < h - b; ++y)
    for (int x = b; x < w - b; ++x) dst.Row(y)[x] = centre;

  image.Picture.Clear();
  image.Picture.SetBitmap(std::move(dst));
  if (param.Window) param.Window->SetWindowRegion(BitmapToRgn(image.Picture.Bitmap(), param.KeyColor));
}

TMsgBoxForm::TMsgBoxForm(const TMsgBoxPictures* pictures)
    : ImgBK(this), ImgIcon(this), LMsg(this), myBtn1(this), myBtn2(this), btnClose(this),
      LTitle(this), Img1(this), Img2(this), Img3(this) {
  TMsgBoxPictures loaded;
  if (!pictures) {
    loaded = TMsgBoxPictures::FromResources();
    pictures = &loaded;
  }
  Caption = u"MsgBoxForm";
  Color = clBtnFace;
  SetFont(TFont{u"Tahoma", -12, clWindowText, false, false, kGb2312Charset});
  KeyPreview = true;
  Position = TFormPosition::poScreenCenter;
  SetClientSize(397, 174);
  OnKeyPress = [this](TControl* s, char16_t& k) { FormKeyPress(s, k); };

  // Painting order, back to front.
  for (TControl* c : std::initializer_list<TControl*>{&ImgBK, &LMsg, &ImgIcon, &LTitle, &btnClose,
                                                      &myBtn2, &myBtn1, &Img1, &Img2, &Img3})
    c->BringToFront();

  ImgBK.SetBounds(0, 0, kBoxWidth, kBoxHeight);
  ImgBK.Picture.SetBitmap(pictures->Background);
  ImgBK.OnMouseDownEvent = [this](TControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    ImgBKMouseDown(s, b, sh, x, y);
  };

  LMsg.SetBounds(72, 58, 27, 14);
  LMsg.SetCaption(u"LMsg");

  ImgIcon.SetBounds(23, 47, 40, 40);

  LTitle.ParentFont = false;
  LTitle.Font = TFont{u"Tahoma", -12, clWhite, true, false, kGb2312Charset};
  LTitle.SetBounds(24, 8, 0, 0);
  LTitle.SetCaption(u"LTitle");
  LTitle.OnMouseDownEvent = ImgBK.OnMouseDownEvent;

  auto setupButton = [](TImageButton& btn, int left, int top, int w, int h, const TBitmap& normal,
                        const TBitmap& hot, const TBitmap& down) {
    btn.Cursor = TCursor::crHandPoint;
    btn.SetBounds(left, top, w, h);
    btn.SetNormalPicture(PictureOf(normal));
    btn.SetHotPicture(PictureOf(hot));
    btn.SetDownPicture(PictureOf(down));
  };
  setupButton(btnClose, 354, 0, 34, 18, pictures->CloseNormal, pictures->CloseHot, pictures->CloseDown);
  btnClose.OnClick = [this](TControl* s) { ImgBtnCancelClick(s); };

  setupButton(myBtn2, 209, 102, kButtonWidth, 26, pictures->BtnNormal, pictures->BtnHot, pictures->BtnDown);
  myBtn2.SetVisible(false);
  myBtn2.SetCaption(u"btn2");
  myBtn2.GroupIndex = kButtonGroup;
  myBtn2.OnMouseDown = [this](TControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    myBtn2MouseDown(s, b, sh, x, y);
  };

  setupButton(myBtn1, 102, 102, kButtonWidth, 26, pictures->BtnNormal, pictures->BtnHot, pictures->BtnDown);
  myBtn1.SetCaption(u"btn1");
  myBtn1.GroupIndex = kButtonGroup;
  myBtn1.OnMouseDown = [this](TControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    myBtn1MouseDown(s, b, sh, x, y);
  };

  const struct {
    TImage* img;
    int left, top;
    const TBitmap* pic;
  } icons[] = {{&Img1, 229, 41, &pictures->IconInfo},
               {&Img2, 275, 40, &pictures->IconWarning},
               {&Img3, 321, 40, &pictures->IconQuestion}};
  for (const auto& i : icons) {
    i.img->SetVisible(false);
    i.img->SetBounds(i.left, i.top, 40, 40);
    i.img->Picture.SetBitmap(*i.pic);
  }

  FormCreate(this);
}

TMsgBoxForm::~TMsgBoxForm() = default;

void TMsgBoxForm::FormCreate(TControl*) {
  btnClose.OnClick = [this](TControl* s) { ImgBtnCancelClick(s); };
}

void TMsgBoxForm::InitMsgBox(const std::u16string& text, const std::u16string& caption, int32_t kind) {
  LTitle.SetCaption(caption);
  LMsg.SetCaption(text);

  const int w = std::max(LMsg.Left() + LMsg.Width() + kMsgMargin, kBoxWidth);
  SetBounds(Left(), Top(), w, Height());
  ImgBK.SetWidth(w);
  btnClose.SetBounds(w - btnClose.Width(), 0, btnClose.Width(), btnClose.Height());

  const int d = LMsg.Height() - kLineHeight;
  myBtn1.SetTop(myBtn1.Top() + d);
  myBtn2.SetTop(myBtn1.Top());

  const int h = kBoxHeight + d;
  SetBounds(Left(), Top(), w, h);
  ImgBK.SetHeight(h);

  const int oneLeft = (w - kButtonWidth) / 2;
  const int twoLeft = (w - 2 * kButtonWidth - kButtonGap) / 2;
  auto twoButtons = [&](const char16_t* first, const char16_t* second) {
    myBtn1.SetLeft(twoLeft);
    myBtn1.SetCaption(first);
    myBtn2.SetLeft(myBtn1.Left() + kButtonWidth + kButtonGap);
    myBtn2.SetCaption(second);
    myBtn2.SetVisible(true);
  };
  if (kind == MB_ID1 || kind == MB_ID2) {
    ImgIcon.Picture.Assign(kind == MB_ID1 ? Img1.Picture : Img2.Picture);
    myBtn1.SetLeft(oneLeft);
    myBtn1.SetCaption(kOkCaption);
    myBtn1.OnClick = [this](TControl* s) { ImgBtnOKClick(s); };
  } else if (kind == MB_ID3 || kind == MB_ID4) {
    ImgIcon.Picture.Assign(kind == MB_ID3 ? Img1.Picture : Img2.Picture);
    twoButtons(kOkCaption, kCancelCaption);
    myBtn1.OnClick = [this](TControl* s) { ImgBtnOKClick(s); };
    myBtn2.OnClick = [this](TControl* s) { ImgBtnCancelClick(s); };
  } else if (kind == MB_ID5) {
    ImgIcon.Picture.Assign(Img3.Picture);
    twoButtons(kYesCaption, kNoCaption);
    myBtn1.OnClick = [this](TControl* s) { ImgBtnYesClick(s); };
    myBtn2.OnClick = [this](TControl* s) { ImgBtnNoClick(s); };
  }

  LTitle.Transparent = true;
  LMsg.Transparent = true;

  HandleNeeded();
  SkinWindow({this, &ImgBK, w, h, clRed});
}

void TMsgBoxForm::FormKeyPress(TControl*, char16_t& key) {
  switch (key) {
    case 13:
    case 32:
      myBtn1.Click();
      break;
    case 27:
      ImgBtnCancelClick(this);
      break;
    case u'Y':
    case u'y':
      if (myBtn1.Caption.find(u'是') != std::u16string::npos) ImgBtnYesClick(this);
      break;
    case u'N':
    case u'n':
      if (myBtn2.Caption.find(u'否') != std::u16string::npos) ImgBtnNoClick(this);
      break;
    default:
      break;
  }
  myBtn1.SetBtnFocus(true);
}

void TMsgBoxForm::ImgBKMouseDown(TControl*, TMouseButton, TShiftState, int, int) {
  ReleaseMouseCapture();
  Perform(kWmSysCommand, kScDragMove, 0);
}

void TMsgBoxForm::myBtn1MouseDown(TControl*, TMouseButton, TShiftState, int, int) {}

void TMsgBoxForm::myBtn2MouseDown(TControl*, TMouseButton, TShiftState, int, int) {
  myBtn2.SetBtnFocus(true);
}

void TMsgBoxForm::ImgBtnOKClick(TControl*) {
  iResult = kAnswerOk;
  Close();
}
void TMsgBoxForm::ImgBtnCancelClick(TControl*) {
  iResult = kAnswerCancel;
  Close();
}
void TMsgBoxForm::ImgBtnYesClick(TControl*) {
  iResult = kAnswerYes;
  Close();
}
void TMsgBoxForm::ImgBtnNoClick(TControl*) {
  iResult = kAnswerNo;
  Close();
}

int32_t MsgBoxEx(const std::u16string& text, const std::u16string& caption, int32_t kind) {
  TMsgBoxForm box;
  box.InitMsgBox(text, caption, kind);
  box.ShowModal();
  return box.iResult;
}

}  // namespace setup
