// packtool check's look at a WRITEREG into a key that Windows or other programs share (settings/
// key_meaning.h): the setup writes it as asked, and the uninstaller removes only the product's
// value there, never the key. A warning, so the vendor sees it before shipping.
#pragma once

#include <optional>
#include <string>

#include "actions/install_command.h"

namespace packtool {

// The warning's text (UTF-8) for a WRITEREG whose key (under the root the setup writes it to) is
// shared; nothing for a key a product may own.
std::optional<std::string> SharedKeyWarning(const setup::WriteRegCommand& command);

}  // namespace packtool
