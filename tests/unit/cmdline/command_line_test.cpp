/*
 * Runs ParameterPart over a table of process command lines and checks the text it returns after
 * the program's own name. A quote switches quoting on or off wherever it stands in the name, and
 * the first blank or tab outside quotes ends the name. Blanks before the parameters are dropped,
 * while everything after that point is kept byte for byte, quotes and trailing blanks included.
 */
#include "cmdline/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace setup {
namespace {

struct SplitCase {
  const char* message;
  // A std::string rather than a pointer, so that a row can hold a zero byte: the last row passes
  // its length of 15 to keep the /x behind the terminator.
  std::string commandLine;
  std::string parameters;
};

TEST(ParameterPartTest, SkipsTheOwnFileNameByTheRuntimeRules) {
  const SplitCase cases[] = {
      {"bare name, no parameters", "setup.exe", ""},
      {"empty command line", "", ""},
      {"bare name", "C:\\Temp\\setup.exe /s", "/s"},
      {"quoted name with a blank", "\"C:\\Program Files\\setup.exe\" /s", "/s"},
      {"quotes kept in the parameters", "setup.exe /s /d=\"C:\\A B\"", "/s /d=\"C:\\A B\""},
      {"several blanks and tabs after the name are skipped", "setup.exe \t  /s", "/s"},
      {"trailing blanks are kept", "setup.exe /s  ", "/s  "},
      {"blanks inside the parameters are kept", "setup.exe a   b", "a   b"},
      {"a quote inside the name toggles quoting", "C:\\\"A B\"\\setup.exe /s", "/s"},
      {"text glued to a closing quote is still the name", "\"C:\\setup.exe\"x /s", "/s"},
      {"an unclosed quote runs to the end", "\"C:\\A B\\setup.exe /s", ""},
      {"quoted name directly followed by nothing", "\"C:\\setup.exe\"", ""},
      {"only blanks after the name", "setup.exe   ", ""},
      {"leading blank: the name is empty", " /s", "/s"},
      {"code page 936 bytes in the name and parameters",
       "\"C:\\\xB0\xB2\xD7\xB0\\setup.exe\" /d=C:\\\xB0\xB2\xD7\xB0", "/d=C:\\\xB0\xB2\xD7\xB0"},
      {"an embedded terminator ends the command line", std::string("setup.exe /s\0/x", 15), "/s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(ParameterPart(c.commandLine)), c.parameters) << c.message;
  }
}

}  // namespace
}  // namespace setup
