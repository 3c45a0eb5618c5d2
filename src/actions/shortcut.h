// CREATESHORTCUT: a shell link to one of the product's files.
//
// Arguments: Target|LinkFile, then optionally Description| and IconFile|, each of the two taken
// only when a bar follows it. Target, LinkFile and IconFile go through ExpandPathMacro; the
// description is taken unchanged. The link file joins the session's FileList (the uninstaller
// removes it) before the link is created, whether or not the creation succeeds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "actions/action_context.h"
#include "actions/install_command.h"

namespace setup {

struct TShortCutInfo {
  std::u16string sTarget;
  std::u16string sLinkFile;
  std::u16string sDescription;  // empty: none
  std::u16string sIconFile;     // empty: the target's own icon
};

// Parses, records and creates. Nothing happens (no FileList line, no link) when Target or
// LinkFile names no path (empty, or beginning with a backslash); an IconFile that names no path
// means no icon. Returns the creation's reason, or nothing when the command did nothing.
std::optional<LinkResult> DoCreateShortCut(ActionContext& context, const CreateShortCutCommand& command);

// Creates the link: target, description and icon (index 0) in the ANSI code page, show command
// SW_SHOW, the link's folder and its missing parents created just before the save, saved under
// its UTF-16 name. Failures are silent; the reason is returned.
LinkResult CreateShortCut(const TShortCutInfo& info, IShellLinks& links, IFileSystem& files);

}  // namespace setup
