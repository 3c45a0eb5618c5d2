#include "envcheck/wait_form.h"

#include <utility>

#include "forms/png_image.h"
#include "forms/region.h"
#include "texts/texts.h"

namespace setup {

namespace {
constexpr int kFrameSize = 24;  // pixels; the strip holds the frames left to right
constexpr uint32_t kTickMs = 100;
}  // namespace

TWaitForm::TWaitForm(TForm* owner, InstallSession& session, WaitMode mode, const Seams& seams,
                     PostResultFn postResult)
    : ImgBK(this),
      ImgPic(this),
      ImgDH(this),
      Label1(this),
      iWaitMode(mode),
      owner_(owner),
      postResult_(postResult ? std::move(postResult) : PostToWindow(owner)),
      session_(session),
      seams_(seams) {
  // Stored layout.
  Caption = u"WaitForm";
  StayOnTop = true;
  Position = TFormPosition::poScreenCenter;
  SetClientSize(315, 94);  // replaced by the background's size in FormCreate

  ImgBK.AutoSize = true;
  ImgBK.Transparent = true;
  ImgBK.SetBounds(0, 0, 234, 55);
  ImgBK.Picture.SetBitmap(LoadPngResource(u"WAIT_BK"));

  ImgPic.AutoSize = true;
  ImgPic.SetBounds(19, 16, kFrameSize, kFrameSize);

  ImgDH.AutoSize = true;
  ImgDH.SetBounds(3, 64, 288, kFrameSize);
  ImgDH.Picture.SetBitmap(LoadPngResource(u"WAIT_ANIM"));
  ImgDH.Hide();

  Label1.Font.Name = u"Tahoma";
  Label1.Font.Height = -11;
  Label1.Font.Color = Rgb(81, 144, 189);
  // The text lies on the background picture, not on a box of the form's colour.
  Label1.Transparent = true;
  Label1.SetBounds(58, 20, 160, 13);
  Label1.SetCaption(Text(TextId::CheckingEnvironmentStatus));

  Timer1.SetEnabled(false);
  Timer1.SetInterval(300);
  Timer1.OnTimer = [this](TTimer* sender) { Timer1Timer(sender); };

  FormCreate();
}

TWaitForm::~TWaitForm() { Timer1.SetEnabled(false); }

void TWaitForm::FormCreate() {
  DoubleBuffered = true;
  const int w = ImgBK.Width();
  const int h = ImgBK.Height();

  // Flatten the background into a plain bitmap of its size.
  TBitmap flat(w, h);
  flat.Canvas().Draw(0, 0, ImgBK.Picture.Bitmap());
  ImgBK.Picture.Clear();
  ImgBK.Picture.SetBitmap(std::move(flat));

  ImgPic.Transparent = true;
  SetClientSize(w, h);
  ImgBK.SetBounds(0, 0, ImgBK.Width(), ImgBK.Height());
  SetWindowRegion(CutCornerRegion(w, h));

  iFrameCount = 12;
  iFrame = 0;
  bFirstTick = true;
  bCheckDone->store(false, std::memory_order_relaxed);  // no worker exists yet
  Timer1.SetInterval(kTickMs);
  Timer1.SetEnabled(true);
}

void TWaitForm::Timer1Timer(TTimer* /*sender*/) {
  if (bFirstTick) {
    bFirstTick = false;
    try {
      worker_ = new TMyThread(iWaitMode, session_, seams_, postResult_, bCheckDone);
    } catch (...) {
      // No thread could be made: nothing was checked, so nothing was found. Close on this tick.
      bCheckDone->store(true, std::memory_order_release);
    }
  }
  if (bCheckDone->load(std::memory_order_acquire)) {
    Timer1.SetEnabled(false);
    Close();
    bCheckDone->store(false, std::memory_order_relaxed);
    return;
  }
  TBitmap frame(kFrameSize, kFrameSize);
  frame.Canvas().Draw(-kFrameSize * iFrame, 0, ImgDH.Picture.Bitmap());
  ImgPic.Picture.Clear();
  ImgPic.Picture.SetBitmap(std::move(frame));
  ImgPic.Invalidate();
  if (++iFrame == iFrameCount) iFrame = 0;
}

void RunWaitWindow(TForm* owner, InstallSession& session, WaitMode mode, const Seams& seams,
                   const PostResultFn& postResult) {
  TWaitForm form(owner, session, mode, seams, postResult);
  form.ShowModal();
}

}  // namespace setup
