#include "texts/texts.h"

#include <array>

#ifndef SETUP_HELP_LINK
#error "SETUP_HELP_LINK (the uninstall entry's HelpLink) comes from the build settings"
#endif
#ifndef SETUP_AGREEMENT_URL
#error "SETUP_AGREEMENT_URL (the licence agreement's address) comes from the build settings"
#endif

namespace setup {

const std::u16string& Text(TextId id) {
  static constexpr const char16_t* kRows[kTextCount] = {
#define SETUP_TEXT(id, text) text,
#include "texts/text_table.def"
#undef SETUP_TEXT
  };
  // Built on first use (thread-safe), so a text is usable from static initialisers and workers;
  // one loop rather than a constructor call per row, which the setup's size budget feels.
  static const std::array<std::u16string, kTextCount> table = [] {
    std::array<std::u16string, kTextCount> rows;
    for (size_t i = 0; i < kTextCount; ++i) rows[i] = kRows[i];
    return rows;
  }();
  return table.at(static_cast<size_t>(id));
}

}  // namespace setup
