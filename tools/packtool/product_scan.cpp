/*
 * Turns a product folder into the ordered file list a package is built from. ScanProduct checks
 * the whole top level against the macro table, then hands each macro folder, in table order, to
 * ScanMacroFolder, which turns paths into record names, checks them, and appends its sorted batch
 * to the shared list. The first problem found throws a ToolError, so the caller gets no partial
 * list. File contents are not read here: the sizes are those at the time of the scan.
 */
#include "product_scan.h"

#include <algorithm>
#include <system_error>

#include "file_io.h"
#include "package/archive.h"
#include "package/archive_format.h"
#include "platform/codepage.h"
#include "session/folder_macros.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {

// The list is built on the first call and kept, so the returned reference stays valid for later
// callers.
const std::vector<std::string>& FolderMacros() {
  // The setup's own table: the macros it knows at the start of a record name, in its order.
  static const std::vector<std::string> macros = [] {
    std::vector<std::string> names;
    for (const setup::FolderMacro& macro : setup::FolderMacros())
      if (macro.KnownTo(setup::MacroUse::FileName)) names.push_back(setup::ToUtf8(macro.name));
    return names;
  }();
  return macros;
}

namespace {

const std::string kLinkRefused = "a link, which packtool does not follow (copy what it points at): ";

// Converts to the code page and back and compares, since a conversion may replace a character
// without failing. A Chinese name under code page 1252 does not survive the round trip and is
// refused.
std::string EncodeName(const std::u16string& text, unsigned codePage, const fs::path& source) {
  const std::string bytes = setup::ToCodePage(codePage, text);
  if (setup::FromCodePage(codePage, bytes) != text)
    throw ToolError(kExitBadProduct, "code page " + std::to_string(codePage) + " cannot carry the name of " +
                                         PathText(source));
  return bytes;
}

// Collects into a local list first, so that the sort covers this macro's files alone and leaves
// those already in `out` where they are.
void ScanMacroFolder(const fs::path& root, const std::string& macro, const ScanOptions& options,
                     std::vector<ProductFile>& out) {
  std::vector<ProductFile> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(root) + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(root) + ": " + ec.message());
    const fs::path& path = it->path();
    // Checked before the walk enters a linked folder: a link to a file or a folder could carry
    // anything on the build host into the package.
    if (IsLink(path)) throw ToolError(kExitBadProduct, kLinkRefused + PathText(path));
    // status() looks through links, so it could not tell a link from its target; the link check
    // has to come before it.
    const fs::file_status status = it->status(ec);
    if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(path) + ": " + ec.message());
    // Folders get no record of their own: an empty one leaves no trace in the list.
    if (fs::is_directory(status)) continue;
    if (!fs::is_regular_file(status)) throw ToolError(kExitBadProduct, "not a regular file: " + PathText(path));

    // Joined part by part so that the separator is a backslash on every host: sub/a.txt under
    // Fonts becomes $Fonts\sub\a.txt.
    std::u16string relative;
    for (const fs::path& part : path.lexically_relative(root)) {
      const std::u16string component = part.u16string();
      // Linux allows a backslash inside a file name, but in a record it would read as a separator:
      // a file "a\b" would turn into b in folder a.
      if (component.find(u'\\') != std::u16string::npos)
        throw ToolError(kExitBadProduct, "backslash in a file name: " + PathText(path));
      if (!relative.empty()) relative += u'\\';
      relative += component;
    }
    ProductFile file;
    file.source = path;
    file.name = EncodeName(setup::FromUtf8(macro) + u'\\' + relative, options.codePage, path);
    // A Linux file name may hold ':' or be "..." : the setup would refuse the whole package.
    if (!setup::NameStaysInside(file.name))
      throw ToolError(kExitBadProduct, "a \":\" or a dots-only name, which the setup refuses: " + PathText(path));
    // "aux.txt", "trail.", "a*b": names Windows would open as a device, alter or refuse.
    if (const setup::NameFault fault = setup::CheckNameComponents(file.name); fault != setup::NameFault::None)
      throw ToolError(kExitBadProduct,
                      std::string(setup::NameFaultText(fault)) + ", which the setup refuses: " + PathText(path));
    // Counted in code page bytes, so a double-byte character counts twice. A name as long as the
    // field is refused too, because a zero byte must follow it.
    if (file.name.size() >= setup::kFileRecordNameSize)
      throw ToolError(kExitNameTooLong, "name over 259 bytes (" + std::to_string(file.name.size()) +
                                            "): " + PathText(path));
    file.size = fs::file_size(path, ec);
    if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(path) + ": " + ec.message());
    // The record's size field has 32 bits: 4294967295 bytes still pass, one more does not.
    if (file.size > 0xFFFFFFFFull) throw ToolError(kExitTooLarge, "file over 4 GiB: " + PathText(path));
    // With a fixed time the file's own is not even read, so two checkouts of the same files give
    // the same records.
    if (options.fixedTime) {
      file.lastWriteTime = *options.fixedTime;
    } else if (!GetLastWriteFileTime(path, file.lastWriteTime)) {
      throw ToolError(kExitUnreadable, "cannot read the time of " + PathText(path));
    }
    files.push_back(std::move(file));
  }
  // std::string compares as unsigned bytes: the order is the same on every host.
  std::sort(files.begin(), files.end(), [](const ProductFile& a, const ProductFile& b) { return a.name < b.name; });
  for (ProductFile& f : files) out.push_back(std::move(f));
}

}  // namespace

std::vector<ProductFile> ScanProduct(const fs::path& productDir, const ScanOptions& options) {
  std::error_code ec;
  if (!fs::is_directory(productDir, ec))
    throw ToolError(kExitUnreadable, "not a readable folder: " + PathText(productDir));

  // Every entry of the product folder must be one of the macro folders.
  fs::directory_iterator it(productDir, ec), end;
  if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(productDir) + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(productDir) + ": " + ec.message());
    const std::string entry = setup::ToUtf8(it->path().filename().u16string());
    const auto& macros = FolderMacros();
    // The match is exact, case included, after the leading "$" is dropped: a folder "fonts" is
    // refused.
    const bool known = std::any_of(macros.begin(), macros.end(),
                                   [&](const std::string& m) { return m.substr(1) == entry; });
    if (known && IsLink(it->path()))
      throw ToolError(kExitBadProduct, kLinkRefused + PathText(it->path()));
    if (!known || !it->is_directory(ec))
      throw ToolError(kExitBadProduct, "unexpected entry in the product folder (only InstallDir, Common Files, "
                                       "Fonts, Program Files, System32, Windows folders): " + entry);
  }

  std::vector<ProductFile> files;
  for (const std::string& macro : FolderMacros()) {
    const fs::path folder = productDir / fs::path(setup::FromUtf8(macro.substr(1)));
    // A macro folder that is absent is skipped; a product needs only those it uses.
    if (fs::is_directory(folder, ec)) ScanMacroFolder(folder, macro, options, files);
  }
  // Reached when the product folder is empty or its macro folders hold no files.
  if (files.empty()) throw ToolError(kExitBadProduct, "no files in " + PathText(productDir));
  return files;
}

}  // namespace packtool
