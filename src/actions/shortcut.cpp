#include "actions/shortcut.h"

#include "actions/command_list.h"
#include "actions/path_macros.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "startup/shared_state.h"

namespace setup {
std::optional<LinkResult> DoCreateShortCut(ActionContext& context, std::u16string_view arguments) {
  std::u16string rest(arguments);
  std::u16string target, linkFile, description, iconFile;
  TakeField(rest, target);  // no bar: no target
  if (!TakeField(rest, linkFile)) {
    linkFile = rest;
  } else if (TakeField(rest, description)) {
    TakeField(rest, iconFile);
  }
  if (NamesNoPath(target) || NamesNoPath(linkFile)) return std::nullopt;

  IShellFolders& folders = context.seams.folders;
  TShortCutInfo info;
  info.sTarget = ExpandPathMacro(target, folders);
  info.sLinkFile = ExpandPathMacro(linkFile, folders);
  info.sDescription = description;
  if (!NamesNoPath(iconFile)) info.sIconFile = ExpandPathMacro(iconFile, folders);

  FileList->Add(info.sLinkFile);
  return CreateShortCut(info, context.seams.links, context.seams.files);
}

LinkResult CreateShortCut(const TShortCutInfo& info, IShellLinks& links, IFileSystem& files) {
  ShellLinkRequest request;
  request.targetAnsi = ToAnsi(info.sTarget);
  request.descriptionAnsi = ToAnsi(info.sDescription);
  request.iconFileAnsi = ToAnsi(info.sIconFile);
  request.linkFile = info.sLinkFile;
  return links.CreateLink(request, [&] { MakeDirEx(ExtractFileDir(info.sLinkFile), files); });
}

}  // namespace setup
