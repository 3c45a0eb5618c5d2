// The main window as designed: its three pages as one table of controls, their pictures as
// another, and the timers and events that join them to the install flow.
#include "asset_names.h"
#include "forms/png_image.h"
#include "platform/codepage.h"
#include "texts/texts.h"
#include "ui/control_layout.h"
#include "ui/main_form.h"

namespace setup {
namespace {

constexpr TColor kSizeTextColor = Rgb(48, 100, 165);

// The fonts of the layout table come from here, so they share one typeface and the GB2312 charset
// and differ only in height, colour and underline.
TFont TahomaFont(int height, TColor color, bool underline = false) {
  return TFont{u"Tahoma", height, color, false, underline, kGb2312Charset};
}

// A picture button's resources; gray is nullptr for a button that keeps its normal face when
// disabled.
struct ButtonPictureNames {
  const char* normal;
  const char* hot;
  const char* down;
  const char* gray;
};

// An empty bitmap from the loader gives an empty picture and no error, so callers assign the
// result untested.
TPicture PictureOf(const char* resourceName) {
  TPicture picture;
  TBitmap bitmap = LoadPngResource(FromUtf8(resourceName));
  if (!bitmap.Empty()) picture.SetBitmap(std::move(bitmap));
  return picture;
}

}  // namespace

// Runs from the constructor before FormCreate, because the run started there may at once set
// captions, texts and timers of these controls. Event handlers are joined last, so none of them
// can reach the run while the table and the pictures are still being applied.
void TMainForm::BuildLayout() {
  Caption = Text(TextId::MainWindowCaption);
  Color = clGradientInactiveCaption;
  MinimizeBox = true;
  Position = TFormPosition::poScreenCenter;
  SetFont(TahomaFont(-12, clWindowText));  // the form's and, through it, every control's
  SetClientSize(kClientWidth, kClientHeight);

  // The table takes these fonts by address, so they must stay alive until ApplyLayout returns.
  const TFont link = TahomaFont(-12, clBlue, true);
  const TFont sizeText = TahomaFont(-11, kSizeTextColor);
  const TFont editText = TahomaFont(-11, clWindowText);
  const TFont buttonText = TahomaFont(-12, clNavy);
  const LayoutBounds page{0, 0, kClientWidth, kClientHeight};
  // All three slides share this rectangle, so Timer1Timer changes the picture by visibility alone.
  const LayoutBounds slide{47, 158, 455, 170};
  constexpr TCursor hand = TCursor::crHandPoint;
  // Bounds are left, top, width and height within the control's page: btnMin at 493 is 23 wide and
  // ends at 516, where btnClose starts, whose 34 pixels reach the client edge at 550. The three
  // pages cover the same area, so one is shown by hiding the others. Tab orders count separately
  // within each panel. Designated initialisers must follow the declaration order of the entry's
  // members, or the table does not compile.
  ApplyLayout({
      // Options page.
      {.control = &PanelA, .bounds = page, .tabOrder = 0},
      {.control = &ImgBK, .bounds = page},
      {.control = &L_OpenUrl, .bounds = {264, 368, 48, 14}, .font = &link,
       .caption = Text(TextId::ViewAgreementLink).c_str(), .cursor = hand},
      {.control = &btnMin, .bounds = {493, 0, 23, 18}, .cursor = hand},
      {.control = &btnInstall, .bounds = {133, 276, 149, 37}, .cursor = hand},
      {.control = &btnClose, .bounds = {516, 0, 34, 18}, .cursor = hand},
      {.control = &L_Need, .bounds = {133, 215, 32, 13}, .font = &sizeText},
      {.control = &L_Free, .bounds = {272, 215, 35, 13}, .font = &sizeText},
      {.control = &btnBrowse, .bounds = {392, 183, 85, 23}, .cursor = hand},
      {.control = &CheckBox1, .bounds = {50, 367, 207, 17}, .caption = Text(TextId::AgreementCheckBox).c_str(),
       .checked = true, .tabOrder = 1, .cursor = hand, .color = clBtnFace},
      {.control = &Edit1, .bounds = {133, 184, 252, 21}, .font = &editText, .tabOrder = 0},
      // Progress page.
      {.control = &PanelB, .bounds = page, .visible = false, .tabOrder = 1},
      {.control = &ImgBK2, .bounds = page},
      {.control = &btnToIcon, .bounds = {391, 352, 96, 28}, .font = &buttonText,
       .caption = Text(TextId::InstallInBackgroundButton).c_str(), .cursor = hand},
      {.control = &L_Progress, .bounds = {468, 125, 19, 14}, .caption = u"0%"},
      {.control = &Img01, .bounds = slide},
      {.control = &Img02, .bounds = slide, .visible = false},
      {.control = &Img03, .bounds = slide, .visible = false},
      {.control = &L_Info, .bounds = {45, 101, 437, 14}, .autoSize = false,
       .caption = Text(TextId::InitialisingStatus).c_str()},
      {.control = &btnMin2, .bounds = {493, 0, 23, 18}, .cursor = hand},
      {.control = &btnClose2, .bounds = {516, 0, 34, 18}, .cursor = hand},
      {.control = &ProgressBar1, .bounds = {43, 124, 412, 17}, .tabOrder = 0},
      // Finish page.
      {.control = &PanelC, .bounds = page, .visible = false, .tabOrder = 2},
      {.control = &ImgBK3, .bounds = page},
      {.control = &btnComplated, .bounds = {391, 348, 96, 28}, .font = &buttonText,
       .caption = Text(TextId::FinishButton).c_str(), .cursor = hand},
      {.control = &btnMin3, .bounds = {493, 0, 23, 18}, .cursor = hand},
      {.control = &btnClose3, .bounds = {516, 0, 34, 18}, .cursor = hand},
      {.control = &CheckBox2, .bounds = {43, 353, 122, 17}, .caption = Text(TextId::PartnerCheckBox).c_str(),
       .checked = false, .visible = false, .tabOrder = 0},
  });
  // ShowProgress passes its percentage straight to SetPosition, so the range has to be 0 to 100.
  ProgressBar1.SetRange(0, 100);
  // Comes after the table, whose bounds would otherwise replace the sizes that the buttons take
  // from their pictures.
  LoadPictures();

  // The slide show stays off until ShowProgressPage makes the slides visible and enables this
  // timer.
  Timer1.SetEnabled(false);
  Timer1.SetInterval(kSlideIntervalMs);
  Timer1.OnTimer = [this](TTimer*) { Timer1Timer(); };
  // No interval is set here: OfferOptions sets it, and enables the timer, only for an automatic
  // start. Timer2Timer disables it before starting the run, so it fires once per start.
  Timer2.SetEnabled(false);
  Timer2.OnTimer = [this](TTimer*) { Timer2Timer(); };

  // Events.
  for (TImage* bk : {&ImgBK, &ImgBK2, &ImgBK3}) {
    // The window has no title bar to drag, so pressing the mouse on a page's background starts the
    // system move.
    bk->OnMouseDownEvent = [this](TControl*, TMouseButton, TShiftState, int, int) { ImgBKMouseDown(); };
  }
  L_OpenUrl.OnClick = [this](TControl*) { L_OpenUrlClick(); };
  for (TImageButton* b : {&btnMin, &btnMin2, &btnMin3}) b->OnClick = [this](TControl*) { btnMinClick(); };
  btnInstall.OnClick = [this](TControl*) { btnInstallClick(); };
  btnClose.OnClick = [this](TControl*) { btnCloseClick(); };
  btnBrowse.OnClick = [this](TControl*) { btnBrowseClick(); };
  btnToIcon.OnClick = [this](TControl*) { btnToIconClick(); };
  btnComplated.OnClick = [this](TControl*) { btnComplatedClick(); };
  // Edit1Change passes the new text to the run's SetFolder and refreshes the free-space label from
  // its answer, which is blank when the run gives no figure.
  Edit1.OnChange = [this](TControl*) { Edit1Change(); };
  // FormClose turns a close request into caNone until bCanClose is set. Code that means to end the
  // setup must therefore set that flag before calling Close, as btnCloseClick and End do.
  OnClose = [this](TControl*, TCloseAction& action) { FormClose(action); };
}

void TMainForm::LoadPictures() {
  using namespace setup_assets;
  // Backgrounds and slides keep the place and size of their layout whether or not the picture
  // loaded.
  const struct {
    TImage* image;
    const char* name;
  } images[] = {
      {&ImgBK, kBkOptions}, {&ImgBK2, kBkProgress}, {&ImgBK3, kBkFinish},
      {&Img01, kSlide1},    {&Img02, kSlide2},      {&Img03, kSlide3},
  };
  for (const auto& i : images) {
    // Must precede the picture, so that assigning it cannot resize the control: a slide stays 455
    // by 170 whatever its bitmap measures.
    i.image->AutoSize = false;
    i.image->Picture = PictureOf(i.name);
  }

  // Buttons take the size of their normal picture.
  constexpr ButtonPictureNames minimise{kBtnMinNormal, kBtnMinHot, kBtnMinDown, nullptr};
  constexpr ButtonPictureNames close{kBtnCloseNormal, kBtnCloseHot, kBtnCloseDown, nullptr};
  constexpr ButtonPictureNames install{kBtnInstallNormal, kBtnInstallHot, kBtnInstallDown, kBtnInstallGray};
  constexpr ButtonPictureNames browse{kBtnBrowseNormal, kBtnBrowseHot, kBtnBrowseDown, nullptr};
  constexpr ButtonPictureNames captioned{kBtnCaptionNormal, kBtnCaptionHot, kBtnCaptionDown, kBtnCaptionGray};
  // For btnComplated, which btnComplatedClick disables before finishing the run: with no gray
  // picture it keeps its normal face while disabled.
  constexpr ButtonPictureNames captionedNoGray{kBtnCaptionNormal, kBtnCaptionHot, kBtnCaptionDown, nullptr};
  const struct {
    TImageButton* button;
    ButtonPictureNames pictures;
  } buttons[] = {
      {&btnMin, minimise},    {&btnMin2, minimise},   {&btnMin3, minimise},          {&btnClose, close},
      {&btnClose2, close},    {&btnClose3, close},    {&btnInstall, install},        {&btnBrowse, browse},
      {&btnToIcon, captioned}, {&btnComplated, captionedNoGray},
  };
  for (const auto& b : buttons) {
    b.button->SetNormalPicture(PictureOf(b.pictures.normal));
    b.button->SetHotPicture(PictureOf(b.pictures.hot));
    b.button->SetDownPicture(PictureOf(b.pictures.down));
    // Tested first because PictureOf converts the name to text and needs a real string, while a
    // null gray name is a valid entry.
    if (b.pictures.gray) b.button->SetGrayPicture(PictureOf(b.pictures.gray));
  }
}

}  // namespace setup
