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
  // Built on first use (thread-safe), so a text is usable from static initialisers and workers.
  static const std::array<std::u16string, kTextCount> table = {
#define SETUP_TEXT(id, text) std::u16string(text),
#include "texts/text_table.def"
#undef SETUP_TEXT
  };
  return table.at(static_cast<size_t>(id));
}

}  // namespace setup
