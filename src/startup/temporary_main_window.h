// A plain main form that stands in until the setup's real main window exists. Its creation loads
// the package into ResStream. With "/s" anywhere in the lower-cased sParam it then verifies and
// decompresses the package in memory (no file is written), writes one line
// "result: <NAME> (<code>)" to the process's standard error handle and terminates the
// application; otherwise the form shows the package's header until it is closed. A missing
// package counts as an empty one (PKG_BAD_HEADER). Its destruction releases ResStream.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form.h"
#include "forms/label.h"

namespace setup {

class TTemporaryMainForm : public TForm {
 public:
  TTemporaryMainForm();
  ~TTemporaryMainForm() override;

 private:
  TLabel L_Info;
};

// Verifies and decompresses ResStream (which must exist); PKG_OK or the first failure's code.
int32_t VerifyAndUnpackResStream();

// "result: PKG_BAD_DIGEST (11)".
std::string ResultLine(int32_t code);

}  // namespace setup
