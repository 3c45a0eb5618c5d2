/*
 * Checks a package without installing it: creating the form fills ResStream, and the form then
 * either shows a summary of the header or reports one result line and ends. The constructor reads
 * sParam, so that has to be set before the form is created.
 */
#include "startup/temporary_main_window.h"

#include <windows.h>

#include <memory>

#include "forms/application.h"
#include "package/load_package.h"
#include "package/package.h"
#include "platform/text.h"
#include "startup/shared_state.h"
#include "startup/startup.h"

namespace setup {

namespace {

// Without a usable standard error handle the line is dropped silently.
void WriteStandardError(const std::string& line) {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// The package's version and sizes, read from its header.
std::u16string DescribePackage() {
  PackageHeader header{};
  // The order matters: the stream must exist before it is read, and the fields are formatted only
  // once the magic has matched.
  if (!ResStream || !ReadPackageHeader(*ResStream, header) || !HasPackageMagic(header)) return u"RESFILE: ?";
  return u"RESFILE " + FromAnsi(PackageVersionBytes(header)) + u": " + IntToText(header.FileCount) + u" / " +
         IntToText(header.UnpackedSize) + u" / " + IntToText(header.PackedSize);
}

}  // namespace

// The buffer filled during verification is what gets unpacked, with both sizes taken from the
// header.
int32_t VerifyAndUnpackResStream() {
  PackedBuffer packed;
  const int32_t verified = VerifyPackage(*ResStream, packed);
  if (verified != PKG_OK) return verified;
  PackageHeader header{};
  ReadPackageHeader(*ResStream, header);
  return UnpackPackage(packed, header.PackedSize, header.UnpackedSize, *ResStream);
}

// A code without a known name still shows its number, with a question mark as the name.
std::string ResultLine(int32_t code) {
  const char* name = PackageResultName(code);
  return std::string("result: ") + (name ? name : "?") + " (" + std::to_string(code) + ")";
}

TTemporaryMainForm::TTemporaryMainForm() : L_Info(this) {
  Caption = kSetupTitle;
  Color = clWindow;
  Position = TFormPosition::poScreenCenter;
  SetClientSize(480, 200);
  L_Info.SetLeft(20);
  L_Info.SetTop(90);

  // An empty stream replaces a failed load because VerifyAndUnpackResStream dereferences ResStream
  // without a null test.
  if (!LoadPackage()) ResStream = std::make_unique<TMemoryStream>();
  L_Info.SetCaption(DescribePackage());
  if (AnsiLowerCase(sParam).find(u"/s") != std::u16string::npos) {
    WriteStandardError(ResultLine(VerifyAndUnpackResStream()) + "\n");
    Application().Terminate();
  }
}

TTemporaryMainForm::~TTemporaryMainForm() { ResStream.reset(); }

}  // namespace setup
