/*
 * Turns byte counts into the size texts of the options page and picks the tray-icon clicks that
 * bring the hidden window back.
 */
#include "ui/install_flow.h"

#include "platform/text.h"
#include "texts/texts.h"

namespace setup {

const char16_t* const kBrowsePrompt = Text(TextId::BrowsePrompt).c_str();

std::u16string FormatSize(uint64_t bytes, char16_t decimalSeparator) {
  const uint64_t mb = bytes / 1024 / 1024;
  if (mb <= 1024) return IntToText(static_cast<int64_t>(mb)) + u"MB";
  // Hundredths of a gigabyte, rounded half away from zero, in integers (mb < 2^44).
  const uint64_t cents = (mb * 200 + 1024) / 2048;
  std::u16string text = IntToText(static_cast<int64_t>(cents / 100));
  text += decimalSeparator;
  const unsigned frac = static_cast<unsigned>(cents % 100);
  // The digits are appended one by one to keep a leading zero: 1075 MB gives cents 105, frac 5 and
  // "1.05GB".
  text += static_cast<char16_t>(u'0' + frac / 10);
  text += static_cast<char16_t>(u'0' + frac % 10);
  return text + u"GB";
}

bool IsTrayRestoreClick(uint32_t mouseMessage) {
  return mouseMessage == kWmLButtonUp || mouseMessage == kWmLButtonDblClk || mouseMessage == kWmRButtonUp;
}

}  // namespace setup
