/*
 * Covers the two layers of switch parsing. SplitArguments cuts the parameter string at blanks
 * outside quotes, removes the quotes and marks an argument whose quote was never closed.
 * ReadSwitches then matches those arguments against a table of names the caller supplies, and
 * answers through Has and Value.
 */
#include "cmdline/switches.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/codepage.h"

namespace setup {
namespace {

TEST(SplitArguments, BlanksOutsideQuotesSeparateAndQuotesGo) {
  const struct {
    const char16_t* parameters;
    std::vector<std::u16string> texts;
    // Expected open mark of the last argument. An open quote swallows all the text to the end of
    // the line, so no argument can follow it.
    bool lastOpen;
  } cases[] = {
      {u"", {}, false},
      {u"  \t ", {}, false},
      {u"/s /d=C:\\x", {u"/s", u"/d=C:\\x"}, false},
      {u"\t/s\t/x  ", {u"/s", u"/x"}, false},
      {u"\"/d=C:\\Some Where\" /s", {u"/d=C:\\Some Where", u"/s"}, false},
      {u"/d=\"C:\\Some Where\"", {u"/d=C:\\Some Where"}, false},
      {u"/d=C:\\\"Some Where\"\\x", {u"/d=C:\\Some Where\\x"}, false},  // quotes may sit anywhere
      {u"/d=\"C:\\Program Files\\\" /s", {u"/d=C:\\Program Files\\", u"/s"}, false},  // a backslash is a character
      {u"\"\"", {u""}, false},                                              // an empty argument
      {u"/d=\"C:\\Open quote", {u"/d=C:\\Open quote"}, true},
  };
  for (const auto& c : cases) {
    const std::vector<CommandArgument> arguments = SplitArguments(c.parameters);
    // Stops the test on a wrong count, because the loop below indexes c.texts by the position in
    // arguments.
    ASSERT_EQ(arguments.size(), c.texts.size()) << ToUtf8(c.parameters);
    for (size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(ToUtf8(arguments[i].text), ToUtf8(c.texts[i]));
    // back() on an empty vector is undefined, and the first two rows yield no arguments.
    if (!arguments.empty()) EXPECT_EQ(arguments.back().open, c.lastOpen) << ToUtf8(c.parameters);
  }
}

TEST(ReadSwitches, FlagsAreWholeArguments) {
  constexpr SwitchEntry kTable[] = {{u"/s"}};
  const struct {
    const char16_t* parameters;
    bool present;
  } cases[] = {
      {u"", false},          {u"/s", true},           {u"/S", true},         {u"  /x /s  ", true},
      {u"/x\t/s", true},     {u"\"/s\"", true},       {u"/silent", false},   {u"a/s", false},
      {u"/d=C:/src", false}, {u"\"/d=C:\\a /s\"", false},  // inside another argument
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadSwitches(c.parameters, kTable).Has(u"/s"), c.present) << ToUtf8(c.parameters);
}

TEST(ReadSwitches, ValuesAreTheRestOfTheArgument) {
  // A name ending in = takes a value and matches the start of an argument. A bare /log therefore
  // does not count as /log=.
  constexpr SwitchEntry kTable[] = {{u"/d="}, {u"/log="}};
  const struct {
    const char16_t* parameters;
    const char16_t* d;
    // Presence is checked apart from the value: /log= and /log="open are both present, yet their
    // value is empty.
    bool log;
    const char16_t* logValue;
  } cases[] = {
      {u"/LOG=\"C:\\My Logs\\a.txt\" /s", u"", true, u"C:\\My Logs\\a.txt"},
      {u"\"/log=C:\\My Logs\\a.txt\"", u"", true, u"C:\\My Logs\\a.txt"},
      {u"/log=", u"", true, u""},
      {u"/log", u"", false, u""},               // the '=' is part of the name
      {u"x/log=a /x/d=Q", u"", false, u""},     // not at an argument's start
      {u"/log=\"open", u"", true, u""},         // a quote never closed: no value
      {u"/d=A /log=B", u"A", true, u"B"},
      {u"/d=X /D=Y", u"X", false, u""},         // the first counts
      {u"/d=E:\\Tools\\Prog Files", u"E:\\Tools\\Prog", false, u""},  // unquoted: up to the blank
  };
  for (const auto& c : cases) {
    const Switches s = ReadSwitches(c.parameters, kTable);
    EXPECT_EQ(ToUtf8(s.Value(u"/d=")), ToUtf8(c.d)) << ToUtf8(c.parameters);
    EXPECT_EQ(s.Has(u"/log="), c.log) << ToUtf8(c.parameters);
    EXPECT_EQ(ToUtf8(s.Value(u"/log=")), ToUtf8(c.logValue)) << ToUtf8(c.parameters);
  }
}

TEST(ReadSwitches, NameOutsideTheTableIsAMistakeOfTheCaller) {
  constexpr SwitchEntry kTable[] = {{u"/s"}};
  // Letter case is ignored on the command line but not in the caller's query: the table holds /s,
  // so asking for /S throws even though /s was given.
  EXPECT_THROW(ReadSwitches(u"/s", kTable).Has(u"/S"), std::logic_error);
  EXPECT_THROW(ReadSwitches(u"/s", kTable).Value(u"/d="), std::logic_error);
}

}  // namespace
}  // namespace setup
