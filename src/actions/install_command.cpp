/*
 * Splits a command line at its bars into one of the variant's structs, and turns such a struct
 * back into one line of text. ParseInstallCommand cuts off the keyword and hands what follows to
 * that command's parser. The CREATESHORTCUT and WRITEREG parsers share TakeField, which eats a
 * view from the left and leaves the unread tail for the next call. Results own copies of their
 * text, so they may outlive the line they came from.
 */
#include "actions/install_command.h"

#include "platform/text.h"

namespace setup {
namespace {

// Cuts the text before the next bar, and the bar, off `rest` into `field`; false (and nothing
// changed) when `rest` holds no bar.
bool TakeField(std::u16string_view& rest, std::u16string& field) {
  const size_t bar = rest.find(u'|');
  if (bar == std::u16string_view::npos) return false;
  field = std::u16string(rest.substr(0, bar));
  rest.remove_prefix(bar + 1);
  return true;
}

}  // namespace

CreateShortCutCommand ParseCreateShortCutArguments(std::u16string_view rest) {
  CreateShortCutCommand c;
  // The result can be ignored because a failed call leaves rest whole: "App" alone then becomes
  // the link file, through the branch below.
  TakeField(rest, c.target);  // no bar: no target
  if (!TakeField(rest, c.linkFile)) {
    c.linkFile = std::u16string(rest);
  } else if (TakeField(rest, c.description)) {
    // A last piece without a closing bar is dropped: "T|L|D|I" sets the description to D and
    // leaves iconFile empty, while "T|L|D|I|" sets iconFile to I.
    TakeField(rest, c.iconFile);
  }
  return c;
}

WriteRegCommand ParseWriteRegArguments(std::u16string_view rest) {
  WriteRegCommand c;
  std::u16string keyPath;
  if (!TakeField(rest, keyPath)) {
    keyPath = std::u16string(rest);
    // The key path has used up the whole text. Left in place, the same text would be stored a
    // second time as the data.
    rest = {};
  }
  const size_t slash = keyPath.find(u'\\');
  if (slash == std::u16string::npos) {
    c.subKey = keyPath;
  } else {
    // Only the root is upper-cased: "hklm\Software\X" gives rootName "HKLM" and subKey
    // "Software\X".
    c.rootName = AnsiUpperCase(std::u16string_view(keyPath).substr(0, slash));
    c.subKey = keyPath.substr(slash + 1);
  }
  TakeField(rest, c.valueName);
  if (TakeField(rest, c.typeName)) c.typeName = AnsiUpperCase(c.typeName);
  // Takes whatever the two calls above left. With "Name|REG_SZ" after the key path, valueName is
  // "Name", typeName stays empty and "REG_SZ" ends up here, because no bar follows it.
  c.data = std::u16string(rest);
  return c;
}

namespace {

std::u16string Quoted(std::u16string_view name, const std::u16string& value) {
  return std::u16string(name) + u"=\"" + value + u"\"";
}

std::u16string DescribeLaunch(std::u16string_view keyword, const LaunchFields& f) {
  std::u16string text = std::u16string(keyword) + u" " + Quoted(u"program", f.program);
  if (f.parameters) text += u" " + Quoted(u"parameters", *f.parameters);
  return text;
}

}  // namespace

LaunchFields ParseLaunchFields(std::u16string_view arguments) {
  LaunchFields f;
  f.arguments = std::u16string(arguments);
  const size_t bar = arguments.find(u'|');
  // Without a bar the count is npos, so substr takes the whole text. "a.exe|" gives parameters
  // that are present but empty, which is not the same as none: BuildLaunchCommand then quotes the
  // path even if it holds no blank.
  f.program = std::u16string(arguments.substr(0, bar));
  if (bar != std::u16string_view::npos) f.parameters = std::u16string(arguments.substr(bar + 1));
  return f;
}

InstallCommand ParseInstallCommand(std::u16string_view line) {
  const size_t bar = line.find(u'|');
  if (bar == std::u16string_view::npos) return NotACommand{NotACommandReason::NoBar, {}};
  const std::u16string_view written = line.substr(0, bar);
  const std::u16string keyword = AnsiUpperCase(written);
  const std::u16string_view arguments = line.substr(bar + 1);
  if (keyword == u"CREATESHORTCUT") return ParseCreateShortCutArguments(arguments);
  if (keyword == u"WRITEREG") return ParseWriteRegArguments(arguments);
  if (keyword == u"WINEXEC") return WinExecCommand{ParseLaunchFields(arguments)};
  if (keyword == u"UNINSTALL") return UninstallCommand{ParseLaunchFields(arguments)};
  return NotACommand{NotACommandReason::UnknownKeyword, std::u16string(written)};
}

std::u16string DescribeInstallCommand(const InstallCommand& command) {
  // std::visit needs a matching overload for each alternative of InstallCommand, so a new command
  // type without one fails to compile.
  struct Describe {
    std::u16string operator()(const NotACommand& c) const {
      if (c.reason == NotACommandReason::NoBar) return u"not a command: no \"|\"";
      return u"not a command: unknown keyword \"" + c.keyword + u"\"";
    }
    std::u16string operator()(const CreateShortCutCommand& c) const {
      std::u16string text = u"CREATESHORTCUT " + Quoted(u"target", c.target) + u" " + Quoted(u"link", c.linkFile);
      if (!c.description.empty()) text += u" " + Quoted(u"description", c.description);
      if (!c.iconFile.empty()) text += u" " + Quoted(u"icon", c.iconFile);
      return text;
    }
    std::u16string operator()(const WriteRegCommand& c) const {
      std::u16string text = u"WRITEREG " + Quoted(u"root", c.rootName) + u" " + Quoted(u"key", c.subKey);
      if (!c.valueName.empty() || !c.typeName.empty() || !c.data.empty()) {
        text += u" " + Quoted(u"value", c.valueName) + u" " + Quoted(u"type", c.typeName) + u" " +
                Quoted(u"data", c.data);
      }
      return text;
    }
    std::u16string operator()(const WinExecCommand& c) const { return DescribeLaunch(u"WINEXEC", c); }
    std::u16string operator()(const UninstallCommand& c) const { return DescribeLaunch(u"UNINSTALL", c); }
  };
  return std::visit(Describe{}, command);
}

}  // namespace setup
