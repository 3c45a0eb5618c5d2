// Shows one message box for real and prints its answer.
// Usage: msgbox_wine_check.exe <kind> <text> [rendering.png]
//   kind: the kind number (decimal or 0x hex); text: the message, "\n" (backslash, n) = line break;
//   "@path" reads the message from a UTF-8 file instead (the command line of a wine program passes
//   through the Unix locale, which may not carry Chinese).
//   rendering.png: also write the box's own rendering of its client area (what it paints), so a
//   screenshot can be compared with it pixel by pixel.
// Prints "answer=<n>" and exits with the answer.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

#include "forms/application.h"
#include "forms/png_image.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "ui/msg_box.h"

using namespace setup;

int main() {
  int argc = 0;
  const UniqueLocalMem<wchar_t*> args(::CommandLineToArgvW(::GetCommandLineW(), &argc));
  wchar_t** argv = args.Get();
  if (!argv || argc < 3) {
    std::fprintf(stderr, "usage: msgbox_wine_check <kind> <text> [rendering.png]\n");
    return 100;
  }
  const auto kind = static_cast<MsgBoxKind>(std::wcstol(argv[1], nullptr, 0));
  std::u16string raw = FromW(argv[2]), text;
  if (!raw.empty() && raw[0] == u'@') {
    std::ifstream in(argv[2] + 1, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    raw = FromUtf8(bytes);
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u'n') {
      text += u'\n';
      ++i;
    } else {
      text += raw[i];
    }
  }
  const std::u16string caption = u"Ostravin安装程序";

  Application().Initialize();
  Application().SetTitle(caption);
  MsgBoxAnswer answer = MsgBoxAnswer::None;
  if (argc >= 4) {
    TMsgBoxForm box;
    box.InitMsgBox(text, caption, kind);
    TBitmap rendering;
    box.PaintTo(rendering);
    std::vector<uint8_t> png = EncodePng(rendering);
    std::ofstream(argv[3], std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::printf("box=%d,%d,%d,%d\n", box.Left(), box.Top(), box.Width(), box.Height());
    std::fflush(stdout);
    box.ShowModal();
    answer = box.iResult;
  } else {
    answer = MsgBoxEx(text, caption, kind);
  }
  std::printf("answer=%d\n", static_cast<int>(answer));
  std::fflush(stdout);
  return static_cast<int>(answer);
}
