// JSON written straight into bytes: strings escaped as a document library would read them back,
// numbers as it writes them, separators between members and elements at every depth.

#include "JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

using server::JsonText;

std::string literal(std::string_view text) {
    std::string out;
    JsonText::appendString(out, text);
    return out;
}

TEST(JsonTextTest, StringsAreEscapedExactlyWhereTheyMustBe) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"\"\"\"", R"("\"\"\"")"},
        {"a\\b", R"("a\\b")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"Zo\xc3\xab \xe2\x82\xac", "\"Zo\xc3\xab \xe2\x82\xac\""},  // UTF-8 passes as it is
        {"/\x7f", "\"/\x7f\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(literal(text), expected);
    // Every byte, at every position of a game-like record (quotes every few characters), reads
    // back as it was.
    std::string all;
    for (int c = 1; c < 0x80; ++c) all += std::string(static_cast<size_t>(c % 7), 'x') + static_cast<char>(c) + '"';
    EXPECT_EQ(nlohmann::json::parse(literal(all)).get<std::string>(), all);
}

TEST(JsonTextTest, MembersAndElementsAreSeparatedAtEveryDepth) {
    std::string out;
    JsonText j(out);
    j.beginObject().key("a").beginArray();
    j.beginObject().key("n").number(1).key("x").number(2.5).endObject();
    j.beginObject().endObject();
    j.integer(-3).null().string("s");
    j.endArray().key("b").beginObject().key("c").rawValue() += "\"kept\"";
    j.endObject().key("d").number(1e300).endObject();
    EXPECT_EQ(out, R"({"a":[{"n":1.0,"x":2.5},{},-3,null,"s"],"b":{"c":"kept"},"d":1e+300})");
    EXPECT_TRUE(nlohmann::json::accept(out));
}

}  // namespace
}  // namespace tarvo::test
