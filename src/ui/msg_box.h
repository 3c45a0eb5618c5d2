// The setup's skinned modal message box: MsgBoxEx shows a TMsgBoxForm for one question and
// returns the answer (1 OK, 2 Cancel, 6 Yes, 7 No, 0 when the box ended otherwise).
//
// Also here: SkinWindow (rebuilds a background picture to a new size by nine slices with a
// 40-pixel border and shapes the window to it) and BitmapToRgn (the region of a picture less every
// pixel of the key colour).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/region.h"
#include "forms/timer.h"
#include "ui/image_button.h"

namespace setup {

// Kinds: the platform's icon flag plus button flag. A number that is none of these shows the
// box with its first button as built and no answer behind it.
enum class MsgBoxKind : int32_t {
  MB_ID1 = 0x40,  // information, OK
  MB_ID2 = 0x30,  // warning, OK
  MB_ID3 = 0x41,  // information, OK and Cancel
  MB_ID4 = 0x31,  // warning, OK and Cancel
  MB_ID5 = 0x24,  // question, Yes and No
};
using enum MsgBoxKind;

// Answers, with the platform's numbers.
enum class MsgBoxAnswer : int32_t {
  None = 0,    // the box ended otherwise
  Ok = 1,      // IDOK
  Cancel = 2,  // IDCANCEL
  Yes = 6,     // IDYES
  No = 7,      // IDNO
};

// The buttons a box can show, by what they answer. A button's caption is its text in the table
// (MsgBoxButtonCaption); the keys Y and N answer through the Yes and No buttons, whatever the
// captions say.
enum class MsgBoxButton { Ok, Cancel, Yes, No };
const std::u16string& MsgBoxButtonCaption(MsgBoxButton button);

// The answer a box gives when it closes by itself: the one that goes no further (OK where OK is
// the only button, Cancel beside OK, No to a question).
MsgBoxAnswer AnswerOnTimeout(MsgBoxKind kind);
// The line under a message that closes by itself: the seconds left (AutoCloseNotice of the table).
std::u16string AutoCloseLine(uint32_t secondsLeft);

// Shows the box modally on the UI thread and returns the answer. With `closeAfterSeconds` (runs
// that nobody attends), the box counts the seconds down under the message and closes by itself
// with AnswerOnTimeout(kind) when they are over.
MsgBoxAnswer MsgBoxEx(const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                      std::optional<uint32_t> closeAfterSeconds = std::nullopt);

// Names of the pictures the box loads (resources on Windows, see LoadPngResource).
struct TMsgBoxPictures {
  TBitmap Background;  // 388 x 156, transparent top-left and top-right corner pixels
  TBitmap BtnNormal, BtnHot, BtnDown;        // 75 x 26
  TBitmap CloseNormal, CloseHot, CloseDown;  // 34 x 18
  TBitmap IconInfo, IconWarning, IconQuestion;  // 40 x 40
  // Loads every picture through LoadPngResource ("MSGBOX_BK", "MSGBOX_BTN_NORMAL", ...; the
  // close button shares the main window's "BTN_CLOSE_*" pictures).
  static TMsgBoxPictures FromResources();
};

struct TSkinParam {
  TForm* Window = nullptr;
  TImage* BackgroundImage = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  TColor KeyColor = clRed;
};

// Nine slices of 40 pixels, centre filled with the source's middle pixel colour, then the window
// gets BitmapToRgn of the new picture.
void SkinWindow(const TSkinParam& param);
// The rectangle of the picture less every pixel whose colour, after drawing the picture over the
// key colour, equals the key's red, green and blue exactly (runs per row removed by XOR).
TRegion BitmapToRgn(const TBitmap& picture, TColor key);

class TMsgBoxForm : public TForm {
 public:
  // Pictures come from the resources unless given (tests).
  explicit TMsgBoxForm(const TMsgBoxPictures* pictures = nullptr);
  ~TMsgBoxForm() override;

  TImage ImgBK;
  TImage ImgIcon;
  TLabel LMsg;
  TImageButton myBtn1;
  TImageButton myBtn2;
  TImageButton btnClose;
  TLabel LTitle;
  TImage Img1;
  TImage Img2;
  TImage Img3;
  MsgBoxAnswer iResult = MsgBoxAnswer::None;
  // What the two buttons answer, set together with their captions by InitMsgBox; empty while a
  // button keeps its caption as built.
  std::optional<MsgBoxButton> btn1Kind;
  std::optional<MsgBoxButton> btn2Kind;

  // With `closeAfterSeconds`, the countdown line is laid out under the text and the box's timer
  // starts: each second it updates the line, at zero it answers AnswerOnTimeout(kind) and closes.
  void InitMsgBox(const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                  std::optional<uint32_t> closeAfterSeconds = std::nullopt);

  void FormCreate(TControl* sender);
  void FormKeyPress(TControl* sender, char16_t& key);
  void ImgBKMouseDown(TControl* sender, TMouseButton button, TShiftState shift, int x, int y);
  void myBtn1MouseDown(TControl* sender, TMouseButton button, TShiftState shift, int x, int y);
  void myBtn2MouseDown(TControl* sender, TMouseButton button, TShiftState shift, int x, int y);
  void ImgBtnOKClick(TControl* sender);
  void ImgBtnCancelClick(TControl* sender);
  void ImgBtnYesClick(TControl* sender);
  void ImgBtnNoClick(TControl* sender);

 private:
  // Gives `button` the caption of `kind`, the answer of `kind` on a click, and notes the kind.
  void SetButton(TImageButton& button, std::optional<MsgBoxButton>& noted, MsgBoxButton kind);
  void CountDown();

  TTimer countdown_;
  std::u16string message_;
  uint32_t secondsLeft_ = 0;
  MsgBoxAnswer timeoutAnswer_ = MsgBoxAnswer::None;
};

}  // namespace setup
