// The JSON writer: string escaping, and commas and indentation of nested values.
#include "json_writer.h"

#include <gtest/gtest.h>

namespace packtool {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsTheRest) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", "\"\""},
      {"C:\\Program Files\\a \"b\"", "\"C:\\\\Program Files\\\\a \\\"b\\\"\""},
      {"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},  // DEL needs no escape
      {"/ stays", "\"/ stays\""},
      {"卸载 ✓ \xF0\x9F\x98\x80", "\"卸载 ✓ \xF0\x9F\x98\x80\""},  // UTF-8 as it is, 4-byte included
      {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      // Not UTF-8: each offending byte becomes U+FFFD, the rest survives.
      {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},                              // cut-off sequence
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},              // overlong '/'
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

TEST(JsonWriter, NestsWithCommasAndTwoBlankIndentation) {
  JsonWriter json;
  json.BeginObject();
  json.Key("a").Number(-1);
  json.Key("empty").BeginArray().EndArray();
  json.Key("list").BeginArray().String("x").Bool(true).Null().BeginObject().Key("k\"").Unsigned(18446744073709551615ull).EndObject().EndArray();
  json.Key("o").BeginObject().EndObject();
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\n"
            "  \"a\": -1,\n"
            "  \"empty\": [],\n"
            "  \"list\": [\n"
            "    \"x\",\n"
            "    true,\n"
            "    null,\n"
            "    {\n"
            "      \"k\\\"\": 18446744073709551615\n"
            "    }\n"
            "  ],\n"
            "  \"o\": {}\n"
            "}\n");
}

}  // namespace
}  // namespace packtool
