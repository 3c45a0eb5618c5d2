#include "cmdline/switches.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/codepage.h"

namespace setup {
namespace {

// The uninstaller's table (uninstall_startup.cpp): "/s" as a word of its own.
constexpr SwitchEntry kWordFlag[] = {{u"/s", SwitchPlace::Word}};

TEST(ReadSwitches, WordFlagIsAWordOfItsOwn) {
  const struct {
    const char16_t* parameters;
    bool present;
  } cases[] = {
      {u"", false},
      {u"/s", true},
      {u"/S", true},
      {u"  /x /s  ", true},
      {u"\t/s\t", true},            // trimmed at both ends: a tab there is no part of a word
      {u"/x\t/s", false},           // inside, only U+0020 splits words
      {u"/silent", false},
      {u"a/s", false},
      {u"\"/s\"", false},           // quotes belong to the word
      {u"x\" /s \"y", true},        // and do not join words
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadSwitches(c.parameters, kWordFlag).Has(u"/s"), c.present) << ToUtf8(c.parameters);
}

TEST(ReadSwitches, ValuesInBothPlaces) {
  constexpr SwitchEntry kTable[] = {{u"/d=", SwitchPlace::Anywhere}, {u"/log=", SwitchPlace::Word}};
  const struct {
    const char16_t* parameters;
    const char16_t* d;
    bool log;
    const char16_t* logValue;
  } cases[] = {
      {u"/LOG=\"C:\\My Logs\\a.txt\" /s", u"", true, u"C:\\My Logs\\a.txt"},  // a quoted value spans words
      {u"/log=", u"", true, u""},
      {u"/log", u"", false, u""},                                           // the '=' is part of the name
      {u"x/log=a", u"", false, u""},                                        // not at a word's start
      {u"/log=\"open", u"", true, u""},                                     // no closing quote: no value
      {u"/d=A /log=B", u"A", true, u"B"},
      {u"/x/d=Q", u"Q", false, u""},                                        // anywhere: inside a word too
  };
  for (const auto& c : cases) {
    const Switches s = ReadSwitches(c.parameters, kTable);
    EXPECT_EQ(ToUtf8(s.Value(u"/d=")), ToUtf8(c.d)) << ToUtf8(c.parameters);
    EXPECT_EQ(s.Has(u"/log="), c.log) << ToUtf8(c.parameters);
    EXPECT_EQ(ToUtf8(s.Value(u"/log=")), ToUtf8(c.logValue)) << ToUtf8(c.parameters);
  }
}

TEST(ReadSwitches, NameOutsideTheTableIsAMistakeOfTheCaller) {
  EXPECT_THROW(ReadSwitches(u"/s", kWordFlag).Has(u"/S"), std::logic_error);
  EXPECT_THROW(ReadSwitches(u"/s", kWordFlag).Value(u"/d="), std::logic_error);
}

}  // namespace
}  // namespace setup
