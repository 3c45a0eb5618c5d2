/*
 * Turns a shortcut command into a shell link in two steps. DoCreateShortCut expands the path
 * macros and records the link file in the session, then CreateShortCut converts the texts to ANSI
 * and passes them to the IShellLinks seam.
 */
#include "actions/shortcut.h"

#include "actions/path_macros.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace setup {
std::optional<LinkResult> DoCreateShortCut(ActionContext& context, const CreateShortCutCommand& command) {
  const CreateShortCutCommand& c = command;
  if (NamesNoPath(c.target) || NamesNoPath(c.linkFile)) return std::nullopt;

  IShellFolders& folders = context.seams.folders;
  const std::u16string& installPath = context.session.InstallPath;
  TShortCutInfo info;
  info.sTarget = ExpandPathMacro(c.target, installPath, folders);
  info.sLinkFile = ExpandPathMacro(c.linkFile, installPath, folders);
  info.sDescription = c.description;
  // Without an icon path sIconFile stays empty, and that empty text goes into the request as it
  // is.
  if (!NamesNoPath(c.iconFile)) info.sIconFile = ExpandPathMacro(c.iconFile, installPath, folders);

  context.session.FileList->Add(info.sLinkFile);
  return CreateShortCut(info, context.seams.links, context.seams.files);
}

LinkResult CreateShortCut(const TShortCutInfo& info, IShellLinks& links, IFileSystem& files) {
  ShellLinkRequest request;
  request.targetAnsi = ToAnsi(info.sTarget);
  request.descriptionAnsi = ToAnsi(info.sDescription);
  request.iconFileAnsi = ToAnsi(info.sIconFile);
  request.linkFile = info.sLinkFile;
  // The callback borrows `info` and `files` by reference, so CreateLink has to run it before
  // returning and must not keep it.
  return links.CreateLink(request, [&] { MakeDirEx(ExtractFileDir(info.sLinkFile), files); });
}

}  // namespace setup
