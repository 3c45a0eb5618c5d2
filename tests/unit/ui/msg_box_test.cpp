// The message box: layout by text, nine-slice background, window region, keys, mouse, answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/application.h"
#include "forms/png_image.h"
#include "platform/codepage.h"
#include "ui/msg_box.h"

namespace setup {
namespace {

// Every character one pixel wide, 14-pixel lines: label widths are given by the text length.
class OnePixelText : public TTextEngine {
 public:
  // The width is the number of UTF-16 units and the font is ignored, so a message of 293
  // characters measures exactly 293 pixels and the expected layouts don't depend on installed
  // fonts.
  TSize Measure(const TFont&, std::u16string_view line) override {
    return {static_cast<int>(line.size()), 14};
  }
  void Draw(TBitmap&, const TRect&, int, int, const TFont&, std::u16string_view) override {}
};

// A background whose border pixels all differ (so slices can be traced), white in the middle,
// with the two transparent top corner pixels of the real one.
TBitmap CodedBackground() {
  // The first component is x modulo 256 and the second is y, so columns 44 and 300 would look
  // alike. The third component parts them: 10 for x below 256, 110 from there on. As it is at
  // least 10, no border pixel equals pure red, which the region code would cut out.
  TBitmap bk(388, 156);
  for (int y = 0; y < 156; ++y)
    for (int x = 0; x < 388; ++x)
      bk.SetPixel(x, y, MakePixel(x % 256, y, 10 + x / 256 * 100));
  // The white area keeps 40 pixels of coded border on each side: 388 - 40 = 348 and 156 - 40 =
  // 116. The corner slices are 40 pixels wide and high too, so the centre slice is one flat
  // colour.
  for (int y = 40; y < 116; ++y)
    for (int x = 40; x < 348; ++x) bk.SetPixel(x, y, MakePixel(255, 255, 255));
  // The value 0 has no alpha, so red painted underneath shows through at these two pixels and they
  // turn into the key colour.
  bk.SetPixel(0, 0, 0);
  bk.SetPixel(387, 0, 0);
  return bk;
}

// Each icon has a flat colour of its own, so one pixel is enough to tell which was chosen. The
// sizes count in the expected layouts: the 75-pixel buttons give the centring, the 34 by 18 close
// button its place at the right edge.
TMsgBoxPictures CodedPictures() {
  TMsgBoxPictures p;
  p.Background = CodedBackground();
  p.BtnNormal = TBitmap(75, 26, MakePixel(200, 200, 200));
  p.BtnHot = TBitmap(75, 26, MakePixel(210, 210, 210));
  p.BtnDown = TBitmap(75, 26, MakePixel(190, 190, 190));
  p.CloseNormal = TBitmap(34, 18, MakePixel(20, 40, 200));
  p.CloseHot = p.CloseNormal;
  p.CloseDown = p.CloseNormal;
  p.IconInfo = TBitmap(40, 40, MakePixel(0, 0, 200));
  p.IconWarning = TBitmap(40, 40, MakePixel(250, 150, 0));
  p.IconQuestion = TBitmap(40, 40, MakePixel(0, 0, 150));
  return p;
}

const std::u16string kTitle = u"Ostravin安装程序";
// A kind number that is none of MB_ID1..MB_ID5.
constexpr MsgBoxKind kUnknownKind = static_cast<MsgBoxKind>(0x99);

// Kinds and answers as the numbers they stand for.
int32_t Number(MsgBoxKind kind) { return static_cast<int32_t>(kind); }
int32_t Number(MsgBoxAnswer answer) { return static_cast<int32_t>(answer); }
// The line break makes this a message of two lines, which adds one 14-pixel line to the height of
// the box.
const std::u16string kDamaged = u"抱歉，安装包校验出错，文件已被破坏，\n请下载最新的安装包重新安装！";

// Puts the one-pixel text engine in place before a test body creates a box and takes it out again
// before the engine is destroyed. The boxes are locals of the test bodies, so they are gone by the
// time the destructor looks at the shared button list.
class MsgBoxTest : public ::testing::Test {
 protected:
  MsgBoxTest() { SetTextEngine(&text); }
  ~MsgBoxTest() override {
    SetTextEngine(nullptr);
    EXPECT_TRUE(TImageButton::GroupList.empty()) << "no box leaves a button in the list";
  }
  OnePixelText text;
  // Boxes are given the address of this member, so it has to outlive them. Being in the fixture,
  // it does.
  TMsgBoxPictures pictures = CodedPictures();
};

// The limits follow from the numbers: 96 pixels of width go to what surrounds the text, so 292
// characters just fit in 388 and 293 need 389. A single button is centred: (388 - 75) / 2 = 156
// and (389 - 75) / 2 = 157. The pair takes 75 + 20 + 75 = 170 pixels and starts at 109 for both
// widths, because 219 / 2 rounds down. The buttons start 54 pixels above the bottom: 156 - 54 =
// 102, 170 - 54 = 116.
TEST_F(MsgBoxTest, LayoutFollowsTheMessage) {
  struct Case {
    const char* what;
    std::u16string text, caption;
    MsgBoxKind kind;
    int w, h, btn1Left, btnTop, btn2Left;  // btn2Left -1: hidden
  } cases[] = {
      {"one short line", std::u16string(292, u'x'), kTitle, MB_ID1, 388, 156, 156, 102, -1},
      {"two buttons", std::u16string(292, u'x'), kTitle, MB_ID5, 388, 156, 109, 102, 204},
      {"OK and Cancel", u"x", kTitle, MB_ID3, 388, 156, 109, 102, 204},
      {"one pixel past 292 widens", std::u16string(293, u'x'), kTitle, MB_ID2, 389, 156, 157, 102, -1},
      {"re-centred pair", std::u16string(293, u'x'), kTitle, MB_ID4, 389, 156, 109, 102, 204},
      {"damaged-package message", kDamaged, kTitle, MB_ID2, 388, 170, 156, 116, -1},
      {"empty message is one line", u"", kTitle, MB_ID1, 388, 156, 156, 102, -1},
      {"a long title does not widen", u"x", std::u16string(600, u't'), MB_ID1, 388, 156, 156, 102, -1},
      {"unknown kind keeps the design", u"x", kTitle, kUnknownKind, 388, 156, 102, 102, -1},
  };
  for (const Case& c : cases) {
    TMsgBoxForm box(&pictures);
    box.InitMsgBox(c.text, c.caption, c.kind);
    EXPECT_EQ(box.Width(), c.w) << c.what;
    EXPECT_EQ(box.Height(), c.h) << c.what;
    EXPECT_EQ(box.ImgBK.BoundsRect(), (TRect{0, 0, c.w, c.h})) << c.what;
    // The close button follows the right edge: its left side is at 354 in a box 388 wide and at
    // 355 in one 389 wide.
    EXPECT_EQ(box.btnClose.BoundsRect(), (TRect{c.w - 34, 0, c.w, 18})) << c.what;
    EXPECT_EQ(box.myBtn1.Left(), c.btn1Left) << c.what;
    EXPECT_EQ(box.myBtn1.Top(), c.btnTop) << c.what;
    // The value -1 stands for a hidden second button, whose position is then not checked.
    EXPECT_EQ(box.myBtn2.Visible(), c.btn2Left >= 0) << c.what;
    if (c.btn2Left >= 0) {
      EXPECT_EQ(box.myBtn2.Left(), c.btn2Left) << c.what;
      EXPECT_EQ(box.myBtn2.Top(), c.btnTop) << c.what;
    }
  }
}

// A kind with one button leaves the design caption "btn2" on the hidden second one, and an unknown
// kind changes neither the captions nor the empty icon.
TEST_F(MsgBoxTest, KindsChooseIconAndCaptions) {
  struct Case {
    MsgBoxKind kind;
    const TBitmap* icon;
    std::u16string first, second;
  } cases[] = {
      {MB_ID1, &pictures.IconInfo, u"确 定", u"btn2"},
      {MB_ID2, &pictures.IconWarning, u"确 定", u"btn2"},
      {MB_ID3, &pictures.IconInfo, u"确 定", u"取 消"},
      {MB_ID4, &pictures.IconWarning, u"确 定", u"取 消"},
      {MB_ID5, &pictures.IconQuestion, u"是[Y]", u"否[N]"},
      {kUnknownKind, nullptr, u"btn1", u"btn2"},
  };
  for (const Case& c : cases) {
    TMsgBoxForm box(&pictures);
    box.InitMsgBox(u"x", kTitle, c.kind);
    EXPECT_EQ(box.myBtn1.Caption, c.first) << Number(c.kind);
    EXPECT_EQ(box.myBtn2.Caption, c.second) << Number(c.kind);
    if (c.icon) {
      // An assertion, because the next line reads the bitmap and needs one to be there.
      ASSERT_TRUE(box.ImgIcon.Picture.HasImage()) << Number(c.kind);
      EXPECT_EQ(box.ImgIcon.Picture.Bitmap().Pixel(20, 20), c.icon->Pixel(20, 20)) << Number(c.kind);
    } else {
      EXPECT_FALSE(box.ImgIcon.Picture.HasImage());
    }
  }
}

TEST_F(MsgBoxTest, NineSlicesCopyAtTheSameSizeAndStretchTheEdges) {
  // The reference is the coded background painted over red, so its transparent corners are red, as
  // they must be in the box's own picture.
  TBitmap flat(388, 156, PixelOf(clRed));
  flat.Canvas().Draw(0, 0, pictures.Background);
  {
    // The text fits the design size, so no slice is stretched and the result must equal the
    // reference in every pixel.
    TMsgBoxForm box(&pictures);
    box.InitMsgBox(u"x", kTitle, MB_ID1);
    const TBitmap& out = box.ImgBK.Picture.Bitmap();
    ASSERT_EQ(out.Width(), 388);
    for (int y = 0; y < 156; ++y)
      for (int x = 0; x < 388; ++x)
        ASSERT_EQ(out.Pixel(x, y), flat.Pixel(x, y)) << "one to one at " << x << "," << y;
  }
  // One pixel too wide and one line too many: the box grows by 1 across and by 14 down, so the
  // edges stretch in both directions.
  TMsgBoxForm box(&pictures);
  box.InitMsgBox(std::u16string(293, u'x') + u"\n" + u"x", kTitle, MB_ID1);  // 389 x 170
  const TBitmap& out = box.ImgBK.Picture.Bitmap();
  ASSERT_EQ(out.Width(), 389);
  ASSERT_EQ(out.Height(), 170);
  // Corners keep their size and only move: target x 349 comes from 348, target y 130 from 116. The
  // top edge spreads 308 source columns over 309, so target 348 reads 40 + 308 * 308 / 309 = 347,
  // rounded down. The left edge spreads 76 rows over 90, so target 129 reads 40 + 89 * 76 / 90 =
  // 115. The centre is white throughout, so its probe holds for any source point inside it.
  const struct {
    const char* what;
    int tx, ty, sx, sy;
  } probes[] = {
      {"top-left corner", 39, 39, 39, 39},
      {"top edge start", 40, 0, 40, 0},
      {"top edge end", 348, 5, 347, 5},
      {"top-right corner", 349, 0, 348, 0},
      {"top-right corner end", 388, 39, 387, 39},
      {"bottom-left corner", 0, 130, 0, 116},
      {"bottom-right corner", 388, 169, 387, 155},
      {"bottom edge, stretched", 200, 160, 199, 146},
      {"left edge stretched down", 10, 129, 10, 115},
      {"right edge", 370, 40, 369, 40},
      {"centre takes the middle colour", 200, 100, 194, 78},
  };
  for (const auto& p : probes) EXPECT_EQ(out.Pixel(p.tx, p.ty), flat.Pixel(p.sx, p.sy)) << p.what;
}

// The region has to come from the stretched picture, not from the original: in the wider box the
// right-hand corner pixel is at 388 instead of 387.
TEST_F(MsgBoxTest, RegionLeavesOutExactlyTheKeyColouredPixels) {
  struct Case {
    const char* what;
    int width;  // message width
    std::vector<TPoint> outside;
  } cases[] = {
      {"388 wide", 1, {{0, 0}, {387, 0}}},
      {"389 wide", 293, {{0, 0}, {388, 0}}},
  };
  for (const Case& c : cases) {
    TMsgBoxForm box(&pictures);
    box.InitMsgBox(std::u16string(c.width, u'x'), kTitle, MB_ID1);
    ASSERT_TRUE(box.WindowRegion().has_value());
    const TRegion& rgn = *box.WindowRegion();
    int outside = 0;
    // The scan goes one pixel beyond each side, so a region larger than the box fails as well.
    for (int y = -1; y <= box.Height(); ++y)
      for (int x = -1; x <= box.Width(); ++x) {
        bool inBox = x >= 0 && y >= 0 && x < box.Width() && y < box.Height();
        bool listed = std::find(c.outside.begin(), c.outside.end(), TPoint{x, y}) != c.outside.end();
        EXPECT_EQ(rgn.Contains(x, y), inBox && !listed) << c.what << " at " << x << "," << y;
        outside += inBox && !rgn.Contains(x, y);
      }
    // Counts the missing pixels separately from the list: both corners have to be cut, and nothing
    // else.
    EXPECT_EQ(outside, 2) << c.what;
  }
}

// Works on a bare bitmap without any box, so it needs neither the fixture nor its text engine.
TEST(BitmapToRgnTest, RunsOfTheKeyColourAnywhereAreCut) {
  TBitmap pic(6, 3, MakePixel(1, 2, 3));
  // Row 0 has a run at its start and one at its end, row 1 a run in the middle, and row 2 a single
  // pixel at the very end, where a run is closed by the edge of the picture and not by another
  // colour.
  const TPoint red[] = {{0, 0}, {1, 0}, {5, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}};
  for (TPoint p : red) pic.SetPixel(p.x, p.y, PixelOf(clRed));
  pic.SetPixel(3, 2, MakePixel(255, 0, 0, 0));       // transparent: shows the key
  pic.SetPixel(0, 2, MakePixel(255, 0, 1));          // near the key: stays
  TRegion rgn = BitmapToRgn(pic, clRed);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      // Cut are the listed pixels and the transparent one at (3, 2), which is not in the list.
      bool cut = std::find(std::begin(red), std::end(red), TPoint{x, y}) != std::end(red) ||
                 (x == 3 && y == 2);
      EXPECT_EQ(rgn.Contains(x, y), !cut) << x << "," << y;
    }
}

TEST_F(MsgBoxTest, KeysAnswerByKind) {
  // The order of the kinds and of the keys has to match the rows and columns of the table of
  // answers.
  const MsgBoxKind kinds[] = {MB_ID1, MB_ID2, MB_ID3, MB_ID4, MB_ID5, kUnknownKind};
  const char16_t keys[] = {13, 32, 27, u'Y', u'y', u'N', u'n', u'a'};
  // Expected answer per kind (rows) and key (columns); 0 = nothing happens, the box stays.
  const int32_t want[6][8] = {
      {1, 1, 2, 0, 0, 0, 0, 0},  // MB_ID1
      {1, 1, 2, 0, 0, 0, 0, 0},  // MB_ID2
      {1, 1, 2, 0, 0, 0, 0, 0},  // MB_ID3
      {1, 1, 2, 0, 0, 0, 0, 0},  // MB_ID4
      {6, 6, 2, 6, 6, 7, 7, 0},  // MB_ID5
      {0, 0, 2, 0, 0, 0, 0, 0},  // unknown kind
  };
  for (size_t k = 0; k < std::size(kinds); ++k)
    for (size_t i = 0; i < std::size(keys); ++i) {
      TMsgBoxForm box(&pictures);
      box.InitMsgBox(u"x", kTitle, kinds[k]);
      box.Show();
      // Uses the second button first, then clears the answer and shows the box again, as that
      // click has closed it. The key therefore meets a box in which the first button is not simply
      // untouched.
      if (box.myBtn2.Visible()) box.ClickControl(box.myBtn2), box.iResult = MsgBoxAnswer::None, box.Show();
      box.DispatchChar(keys[i]);
      EXPECT_EQ(Number(box.iResult), want[k][i]) << "kind " << Number(kinds[k]) << " key " << int(keys[i]);
      // A box is closed exactly when the key gave an answer, so the same table entry serves both
      // checks.
      EXPECT_EQ(box.Visible(), want[k][i] == 0) << "kind " << Number(kinds[k]) << " key " << int(keys[i]);
      EXPECT_TRUE(box.myBtn1.Focused) << "the first button takes the mark after any key";
      EXPECT_EQ(box.myBtn1.FStatus, ibsDown);
      EXPECT_FALSE(box.myBtn2.Focused);
    }
}

// Y and N answer through the buttons' kinds: a caption in other words (another language, a
// vendor's wording) keeps them, and a 是 or 否 in an OK or Cancel caption gives them nothing.
TEST_F(MsgBoxTest, KeysFollowTheButtonKindsNotTheCaptions) {
  const struct {
    const char* what;
    MsgBoxKind kind;
    std::u16string first, second;
    char16_t key;
    int32_t want;  // 0: the box stays
  } cases[] = {
      {"Y in a question with other captions", MB_ID5, u"Yes", u"No", u'Y', 6},
      {"N in a question with other captions", MB_ID5, u"Yes", u"No", u'n', 7},
      {"Y in an OK/Cancel box captioned 是/否", MB_ID3, u"是", u"否", u'y', 0},
      {"N in an OK/Cancel box captioned 是/否", MB_ID3, u"是", u"否", u'N', 0},
  };
  for (const auto& c : cases) {
    TMsgBoxForm box(&pictures);
    box.InitMsgBox(u"x", kTitle, c.kind);
    // The captions are replaced after InitMsgBox, which sets its own by kind and would overwrite
    // these.
    box.myBtn1.SetCaption(c.first);
    box.myBtn2.SetCaption(c.second);
    box.Show();
    box.DispatchChar(c.key);
    EXPECT_EQ(Number(box.iResult), c.want) << c.what;
    EXPECT_EQ(box.Visible(), c.want == 0) << c.what;
  }
}

// The first part clicks each listed button in a new box. The second keeps one box open and sends
// it presses that must not answer, so that marks and window moves can be followed from press to
// press.
TEST_F(MsgBoxTest, ClicksAnswerAndPressesMarkOrMove) {
  struct Case {
    MsgBoxKind kind;
    // A pointer to member, since the box it is applied to is only created inside the loop.
    TImageButton TMsgBoxForm::*button;
    int32_t want;
  } cases[] = {
      {MB_ID1, &TMsgBoxForm::myBtn1, 1},    {MB_ID3, &TMsgBoxForm::myBtn2, 2},
      {MB_ID5, &TMsgBoxForm::myBtn1, 6},    {MB_ID5, &TMsgBoxForm::myBtn2, 7},
      {MB_ID5, &TMsgBoxForm::btnClose, 2},  {kUnknownKind, &TMsgBoxForm::btnClose, 2},
      {kUnknownKind, &TMsgBoxForm::myBtn1, 0},
  };
  for (const Case& c : cases) {
    TMsgBoxForm box(&pictures);
    box.InitMsgBox(u"x", kTitle, c.kind);
    box.Show();
    box.ClickControl(box.*c.button);
    EXPECT_EQ(Number(box.iResult), c.want) << Number(c.kind);
  }

  TMsgBoxForm box(&pictures);
  box.InitMsgBox(u"message", kTitle, MB_ID5);
  box.Show();
  // This key answers nothing but puts the mark on the first button, so the press that follows has
  // a mark to take over.
  box.DispatchChar(u'a');
  // The second button covers x 204 to 278 and y 102 to 127, the first one x 109 to 183 in the same
  // rows.
  box.DispatchMouseDown(TMouseButton::mbLeft, 250, 110);  // on myBtn2
  EXPECT_TRUE(box.myBtn2.Focused);
  EXPECT_FALSE(box.myBtn1.Focused) << "the second button took the mark";
  // Released away from the button, the press does not become a click, and the box stays open for
  // the steps below.
  box.DispatchMouseUp(TMouseButton::mbLeft, 5, 5);
  box.DispatchMouseDown(TMouseButton::mbLeft, 150, 110);  // on myBtn1
  box.DispatchMouseUp(TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(box.myBtn2.Focused) << "a press on the first button takes no mark";

  const struct {
    const char* what;
    int x, y;
    TMouseButton button;
    int moves;
  } presses[] = {
      {"background", 200, 140, TMouseButton::mbLeft, 1},
      {"background, right button", 200, 140, TMouseButton::mbRight, 1},
      {"title", 26, 10, TMouseButton::mbLeft, 1},
      {"message label", 74, 60, TMouseButton::mbLeft, 0},
      {"icon", 30, 60, TMouseButton::mbLeft, 0},
  };
  for (const auto& p : presses) {
    // The count goes on rising over the life of the box, so each press is judged by the
    // difference.
    int before = box.SystemMoveCount;
    box.DispatchMouseDown(p.button, p.x, p.y);
    box.DispatchMouseUp(p.button, p.x, p.y);
    EXPECT_EQ(box.SystemMoveCount - before, p.moves) << p.what;
  }
  // After all these presses the box still has no answer.
  EXPECT_EQ(Number(box.iResult), 0);
}

// MsgBoxEx creates its own box and takes no pictures from the caller, hence the picture folder.
// The modal hook plays the user: it is handed the open form and sends it a key or a close message.
// Closing the window without a choice returns 0.
TEST_F(MsgBoxTest, MsgBoxExReturnsTheAnswerOrZero) {
  SetPngResourceFolder(SETUP_PICTURE_DIR);
  const struct {
    const char* what;
    MsgBoxKind kind;
    std::function<void(TForm&)> user;
    int32_t want;
  } cases[] = {
      {"Y in a question", MB_ID5, [](TForm& f) { f.DispatchChar(u'Y'); }, 6},
      {"Enter in an OK box", MB_ID1, [](TForm& f) { f.DispatchChar(13); }, 1},
      {"platform close", MB_ID5, [](TForm& f) { f.Perform(kWmClose, 0, 0); }, 0},
  };
  for (const auto& c : cases) {
    Application().ModalHook = c.user;
    EXPECT_EQ(Number(MsgBoxEx(u"安装新版本将覆盖旧版本，是否继续？", kTitle, c.kind)), c.want) << c.what;
  }
  // The hook belongs to the application, not to the fixture, and would otherwise act on the boxes
  // of later tests.
  Application().ModalHook = nullptr;
  SetPngResourceFolder("");
}

// A box of an unattended run counts down under its message and closes by itself with the answer
// that goes no further; a key before the end still answers.
TEST_F(MsgBoxTest, ABoxThatClosesByItself) {
  SetPngResourceFolder(SETUP_PICTURE_DIR);
  const struct {
    MsgBoxKind kind;
    std::function<void(TForm&)> user;
    MsgBoxAnswer want;
  } cases[] = {
      {MB_ID2, nullptr, MsgBoxAnswer::Ok},
      {MB_ID1, nullptr, MsgBoxAnswer::Ok},
      {MB_ID4, nullptr, MsgBoxAnswer::Cancel},
      {MB_ID5, nullptr, MsgBoxAnswer::No},
      {MB_ID5, [](TForm& f) { f.DispatchChar(u'Y'); }, MsgBoxAnswer::Yes},
  };
  for (const auto& c : cases) {
    std::u16string firstText;
    Application().ModalHook = [&](TForm& f) {
      // Only the first text is kept, because the line below the message counts down. The cast
      // holds because the form shown here is the message box itself.
      if (firstText.empty()) firstText = static_cast<TMsgBoxForm&>(f).LMsg.Caption();
      if (c.user) {
        c.user(f);
      } else {
        Application().AdvanceTime(1000);  // nobody answers: the seconds pass
      }
    };
    // The last argument is the waiting time in seconds. With nobody answering, a box with one
    // button returns Ok, and one with two returns the second button's answer, Cancel or No.
    EXPECT_EQ(MsgBoxEx(kDamaged, kTitle, c.kind, 3), c.want) << Number(c.kind);
    EXPECT_EQ(ToUtf8(firstText), ToUtf8(kDamaged) + "\n（本窗口将在 3 秒后自动关闭）");
  }
  Application().ModalHook = nullptr;
  SetPngResourceFolder("");
  EXPECT_EQ(ToUtf8(AutoCloseLine(30)), "（本窗口将在 30 秒后自动关闭）");
}

TEST(MsgBoxPicturesTest, TheDrawnBackgroundLosesOnlyItsTwoTopCorners) {
  SetPngResourceFolder(SETUP_PICTURE_DIR);
  TMsgBoxPictures p = TMsgBoxPictures::FromResources();
  SetPngResourceFolder("");
  for (const TBitmap* b : {&p.IconInfo, &p.IconWarning, &p.IconQuestion}) {
    EXPECT_EQ(b->Width(), 40);
    EXPECT_EQ(b->Height(), 40);
  }
  EXPECT_EQ(p.BtnNormal.Width(), 75);
  EXPECT_EQ(p.CloseNormal.Width(), 34);
  ASSERT_EQ(p.Background.Width(), 388);
  // Transparent pixels and pure red ones are cut alike, so this also shows that the drawn
  // background has no pure red pixel of its own.
  TRegion rgn = BitmapToRgn(p.Background, clRed);
  for (int y = 0; y < 156; ++y)
    for (int x = 0; x < 388; ++x) {
      bool corner = y == 0 && (x == 0 || x == 387);
      ASSERT_EQ(rgn.Contains(x, y), !corner) << x << "," << y;
    }
}

}  // namespace
}  // namespace setup
