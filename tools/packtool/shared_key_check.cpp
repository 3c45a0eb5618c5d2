/*
 * Builds the warning for a registry write whose key, under the root found from its name, counts as
 * shared.
 */
#include "shared_key_check.h"

#include "platform/codepage.h"
#include "settings/key_meaning.h"
#include "settings/reg_writer.h"

namespace packtool {

std::optional<std::string> SharedKeyWarning(const setup::WriteRegCommand& command) {
  const setup::RegRoot root = setup::RegRootFromName(command.rootName);
  if (!setup::IsSharedKey(root, command.subKey)) return std::nullopt;
  const std::string key = setup::ToUtf8(setup::RegRootName(root)) + "\\" + setup::ToUtf8(command.subKey);
  // Without a value name there is no single value to promise the removal of, so the text says that
  // uninstall leaves the key alone.
  if (command.valueName.empty()) {
    return "key \"" + key + "\" is shared by Windows or other programs: uninstall never removes it";
  }
  return "key \"" + key + "\" is shared by Windows or other programs: uninstall removes only the value \"" +
         setup::ToUtf8(command.valueName) + "\", never the key";
}

}  // namespace packtool
