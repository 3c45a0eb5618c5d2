#include "cli.h"

#include <cstdio>

#include "platform/codepage.h"
#include "tool_error.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace packtool {

const char kUsage[] =
    "usage:\n"
    "  packtool build <product-dir> --version <text> -o <package> [--commands <file>]\n"
    "                 [--mtime <unix-seconds>] [--dict <size>] [--codepage <n>]\n"
    "      Packs the product folder (subfolders InstallDir, Common Files, Fonts, Program Files,\n"
    "      System32, Windows, one per folder macro) and the command list (bytes as given) into a\n"
    "      package. Records get the files' modification times, or --mtime, or SOURCE_DATE_EPOCH.\n"
    "      --dict: LZMA dictionary size, default 64M (suffixes K, M, G). --codepage: code page of\n"
    "      the record names, default 936.\n"
    "  packtool list <package> [--codepage <n>]\n"
    "      Prints the header fields, then name, size and time of each record, then each line of\n"
    "      the command list, numbered, as the setup parses it; \"!\" marks a line it skips.\n"
    "      --codepage: code page of the record names and commands, default 936.\n"
    "  packtool verify <package>\n"
    "      Runs the setup's verification, decompression and archive check: succeeds exactly\n"
    "      when the setup would install the package.\n"
    "  packtool extract <package> -o <dir> [--codepage <n>]\n"
    "      Writes each file to <dir>/<macro without $>/... with its time, and the command list\n"
    "      to <dir>/commands.txt. Refuses names that would leave <dir>.\n"
    "  packtool settings ...\n"
    "      Reads and writes the product's encoded settings file (packtool settings --help).\n"
    "  packtool check (<package> | <product-dir> --commands <file>) [--codepage <n>]\n"
    "      Reads every command line with the setup's parser and reports, with line numbers,\n"
    "      errors (the setup would skip the line, drop a field, write nothing or elsewhere, or\n"
    "      start or link a file of the install folder that the package lacks) and warnings.\n"
    "  packtool plan <package> [--install-dir <dir>] [--x64] [--folder <csidl>=<path>]...\n"
    "                [--codepage <n>] [--json]\n"
    "      Runs the setup's install code against in-memory seams and prints what it would do\n"
    "      on a fresh machine: files, registry, links, started programs, settings entries,\n"
    "      manifest and uninstall entry. Default: the 32-bit setup's folders (C:\\Program\n"
    "      Files (x86)); --x64 the 64-bit setup's. --install-dir acts as \"/d=\". Build host only.\n"
    "  packtool make-setup --stub <setup-stub.exe> (--package <package> |\n"
    "                      <product-dir> --commands <file> --version <text>) -o <setup.exe>\n"
    "                      [--icon <file.ico>] [--company <text>] [--description <text>] [--force]\n"
    "                      [--sign-cert <cert.pem> --sign-key <key.pem> [--timestamp <url>]]\n"
    "      Writes a setup: the stub (setup-stub-x86.exe or setup-stub-x64.exe, next to packtool)\n"
    "      with the package as its resource RESFILE, packed here from a product folder as build\n"
    "      does, or given; the package must pass verify. The version resource gets the package's\n"
    "      version, --company and --description its CompanyName and FileDescription; --icon\n"
    "      replaces the application icon. Same inputs, same bytes. --sign-cert and --sign-key sign\n"
    "      the result with osslsigncode (PEM files; --timestamp: an RFC 3161 server).\n"
    "\n"
    "exit codes:\n"
    "  0 success            1 internal error         2 bad command line\n"
    "  3 unreadable input   4 output not writable    5 name over 259 bytes\n"
    "  6 over 4 GiB         7 bad product content    8 package fails verification\n"
    "  9 bad archive layout 10 unsafe name (extract) 11 out of memory\n"
    "  12 check found an error (check; make-setup without --force)\n"
    "  13 plan on a host without it (plan runs on the build host only)\n"
    "  make-setup: 20 stub not a PE image it can rewrite  21 stub without resources\n"
    "  22 stub already signed (sign the setup instead)  23 bad icon file  24 signing failed\n";

std::filesystem::path ArgPath(const std::string& utf8) { return std::filesystem::path(setup::FromUtf8(utf8)); }

uint64_t ParseNumber(const std::string& text, const std::string& option, uint64_t min, uint64_t max) {
  uint64_t value = 0;
  if (text.empty()) throw ToolError(kExitUsage, option + ": a number is needed");
  for (char c : text) {
    if (c < '0' || c > '9') throw ToolError(kExitUsage, option + ": not a number: " + text);
    if (value > (UINT64_MAX - 9) / 10) throw ToolError(kExitUsage, option + ": number too large: " + text);
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < min || value > max)
    throw ToolError(kExitUsage, option + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return value;
}

uint64_t ParseSize(const std::string& text, const std::string& option, uint64_t min, uint64_t max) {
  std::string digits = text;
  uint64_t unit = 1;
  if (!digits.empty()) {
    switch (digits.back()) {
      case 'k': case 'K': unit = 1ull << 10; break;
      case 'm': case 'M': unit = 1ull << 20; break;
      case 'g': case 'G': unit = 1ull << 30; break;
      default: break;
    }
    if (unit != 1) digits.pop_back();
  }
  const uint64_t count = ParseNumber(digits, option, 0, max);
  const uint64_t value = count * unit;
  if (count > max / unit || value < min || value > max)
    throw ToolError(kExitUsage, option + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return value;
}

std::string OptionValue(int argc, char** argv, int& i) {
  if (i + 1 >= argc) throw ToolError(kExitUsage, std::string(argv[i]) + " needs a value");
  return argv[++i];
}

bool StderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace packtool
