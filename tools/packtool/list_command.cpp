/*
 * Prints a package's contents as text in two stages. The header fields and LZMA stream parameters
 * come straight from the file's bytes; then the package is unpacked, and its records and command
 * list are printed from the archive. Record times are FILETIME values, which FormatFileTime turns
 * into UTC text by calendar arithmetic of its own. Text from the package is converted from the
 * chosen code page where needed and passed through Printable before it is printed.
 */
#include "list_command.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "actions/install_command.h"
#include "archive_reader.h"
#include "base/string_list.h"
#include "cli.h"
#include "file_io.h"
#include "package/archive_format.h"
#include "package/little_endian.h"
#include "package_reader.h"
#include "platform/codepage.h"
#include "printable.h"
#include "tool_error.h"

namespace packtool {
namespace {

// Days since 1601-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t& y, unsigned& m, unsigned& d) {
  // Days since 0000-03-01 (1601-01-01 is 134774 days before 1970-01-01, which is day 719468),
  // then 400-year eras of 146097 days.
  const int64_t z = days + 719468 - 134774;
  // Division truncates toward zero, so a negative z is shifted first to round down. Day 0 gives z
  // = 584694, era 4 and day of era 306.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not count
  // as the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day at the end of the year; five months from
  // March hold 153 days. Day of year 306 gives mp 10 and d 1, so January 1.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, hence the added 1: era 4 with year
  // 0 gives 1601.
  y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

// Splits the ticks into whole seconds and a remainder, then the seconds into days and time of day.
// The remainder is padded to seven digits, so 5 ticks print as .0000005.
std::string FormatFileTime(uint64_t fileTime) {
  const uint64_t seconds = fileTime / setup::kFileTimeTicksPerSecond;
  const uint64_t fraction = fileTime % setup::kFileTimeTicksPerSecond;
  int64_t y;
  unsigned mo, d;
  CivilFromDays(static_cast<int64_t>(seconds / 86400), y, mo, d);
  const unsigned secOfDay = static_cast<unsigned>(seconds % 86400);
  char text[64];
  if (fraction != 0)
    std::snprintf(text, sizeof(text), "%04" PRId64 "-%02u-%02u %02u:%02u:%02u.%07" PRIu64 " UTC", y, mo, d,
                  secOfDay / 3600, secOfDay / 60 % 60, secOfDay % 60, fraction);
  else
    std::snprintf(text, sizeof(text), "%04" PRId64 "-%02u-%02u %02u:%02u:%02u UTC", y, mo, d, secOfDay / 3600,
                  secOfDay / 60 % 60, secOfDay % 60);
  return text;
}

namespace {

const ArgumentEntry kArguments[] = {{"<package>", "the package"}};
// The default named here has to match the fallback passed to CodePageOption.
const OptionEntry kOptions[] = {
    {"--codepage", "<n>", "code page of the record names and commands, default 936", false, false, CheckCodePage},
};

}  // namespace

const CommandTable kListCommand = {
    "list", kArguments, kOptions,
    "Prints the header fields, then name, size and time of each record, then each line of\n"
    "the command list, numbered, as the setup parses it; \"!\" marks a line it skips.\n"};

int RunListCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kListCommand, argc, argv);
  // Help returns before the package argument is read, as it may be absent then.
  if (line.help) return PrintUsage(kListCommand, stdout);
  const std::string& file = line.arguments[0];
  const unsigned codePage = CodePageOption(line, 936);

  std::vector<uint8_t> bytes = ReadWholeFile(ArgPath(file));
  const setup::PackageHeader header = setup::DecodePackageHeader(bytes.data(), bytes.size());
  const char* magic = reinterpret_cast<const char*>(header.Magic);
  // The length is bounded by the field, which may be filled without a closing NUL.
  std::printf("Magic: %s\n", Printable(std::string(magic, strnlen(magic, sizeof header.Magic))).c_str());
  std::printf("Version: %s\n",
              Printable(setup::ToUtf8(setup::FromCodePage(codePage, setup::PackageVersionBytes(header)))).c_str());
  std::printf("FileCount: %" PRIu32 "\n", header.FileCount);
  std::printf("UnpackedSize: %" PRIu32 "\n", header.UnpackedSize);
  std::printf("PackedSize: %" PRIu32 "\n", header.PackedSize);
  std::printf("Digest: ");
  for (uint8_t b : header.Digest) std::printf("%02x", b);
  std::printf("\n");
  // The LZMA stream header after the package header: properties byte, then the dictionary size.
  if (bytes.size() >= setup::kPackageHeaderSize + 5) {
    // The properties byte is (pb * 5 + lp) * 9 + lc: 93 gives lc 3, lp 0, pb 2.
    const unsigned props = bytes[setup::kPackageHeaderSize];
    const uint32_t dict = setup::LoadLe32(bytes.data() + setup::kPackageHeaderSize + 1);
    std::printf("Stream: lc %u, lp %u, pb %u, dictionary %" PRIu32 "\n", props % 9, props / 9 % 5, props / 45, dict);
  }
  // Puts the header fields out before unpacking, so they are shown even when that fails.
  std::fflush(stdout);

  UnpackedPackage package;
  UnpackBytes(bytes, file, package);
  // Assigning a new vector frees the packed bytes, which clear() would keep allocated; the header
  // was decoded into its own copy.
  bytes = std::vector<uint8_t>();
  const ArchiveView view = ReadArchive(package.archive.Memory(), package.archive.Size(), package.header.FileCount);
  for (const ArchiveEntry& e : view.entries)
    std::printf("%s\t%" PRIu32 "\t%s\n", Printable(setup::ToUtf8(setup::FromCodePage(codePage, e.name))).c_str(), e.dataSize,
                FormatFileTime(e.lastWriteTime).c_str());
  std::printf("Commands: %zu bytes\n", view.commandsSize);
  // Each line as the setup will read it, numbered from 1; a line that is no command (the setup
  // skips it) is marked with "!".
  setup::TStringList commands;
  commands.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(view.commands), view.commandsSize), codePage);
  for (int i = 0; i < commands.Count(); ++i) {
    const setup::InstallCommand command = setup::ParseInstallCommand(commands[i]);
    const bool parsed = !std::holds_alternative<setup::NotACommand>(command);
    std::printf("%4d %s%s\n", i + 1, parsed ? " " : "!", Printable(setup::ToUtf8(setup::DescribeInstallCommand(command))).c_str());
  }
  return kExitOk;
}

}  // namespace packtool
