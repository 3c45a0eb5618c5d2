#include "actions/shortcut.h"

#include "actions/command_list.h"
#include "actions/path_macros.h"
#include "platform/codepage.h"
#include "platform/paths.h"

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
  const std::u16string& installPath = context.session.InstallPath;
  TShortCutInfo info;
  info.sTarget = ExpandPathMacro(target, installPath, folders);
  info.sLinkFile = ExpandPathMacro(linkFile, installPath, folders);
  info.sDescription = description;
  if (!NamesNoPath(iconFile)) info.sIconFile = ExpandPathMacro(iconFile, installPath, folders);

  context.session.FileList->Add(info.sLinkFile);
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
