// The save record's check: exactly the texts a document library accepts as a JSON object, at
// any depth, without a document.

#include "JsonCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace tarvo::test {
namespace {

using server::JsonCheck;

bool libraryAccepts(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{' && nlohmann::json::accept(text);
}

TEST(JsonCheckTest, AcceptsObjectsAndRefusesEverythingElse) {
    const std::pair<std::string, bool> cases[] = {
        {"{}", true},
        {" \t\r\n{ } \n", true},
        {R"({"a":1,"b":[true,false,null,-0,1.5e+3,2E-2,{}],"c":{"d":"\"\\\/\b\f\n\r\t\u00e9"}})", true},
        {R"({"pair":"\ud83d\ude00","zo\u00eb":"Zo\u00c3\u00ab"})", true},
        {"{\"utf8\":\"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80\"}", true},
        {"[]", false},
        {R"("text")", false},
        {"", false},
        {"   ", false},
        {"{", false},
        {"{}}", false},
        {"{} {}", false},
        {R"({"a"})", false},
        {R"({"a":})", false},
        {R"({"a":1,})", false},
        {R"({,"a":1})", false},
        {R"({"a":[1,]})", false},
        {R"({"a":[1 2]})", false},
        {R"({a:1})", false},
        {R"({'a':1})", false},
        {R"({"a":01})", false},
        {R"({"a":1.})", false},
        {R"({"a":.5})", false},
        {R"({"a":+1})", false},
        {R"({"a":-})", false},
        {R"({"a":1e})", false},
        {R"({"a":tru})", false},
        {R"({"a":True})", false},
        {R"({"a":"\x"})", false},
        {R"({"a":"\u12"})", false},
        {R"({"a":"\ud83d"})", false},            // half a pair
        {R"({"a":"\ude00"})", false},            // the other half alone
        {R"({"a":"\ud83d\u0041"})", false},
        {std::string("{\"a\":\"\x01\"}"), false},  // a control character as it is
        {"{\"a\":\"\xc3\"}", false},               // UTF-8 cut short
        {"{\"a\":\"\xc0\xaf\"}", false},           // an overlong form
        {"{\"a\":\"\xed\xa0\x80\"}", false},       // a surrogate in UTF-8
        {"{\"a\":\"\xf4\x90\x80\x80\"}", false},   // past U+10FFFF
        {"{\"a\":\"x", false},
        {std::string("{\"a\":1}\0", 8), false},  // (the library takes a NUL byte for the end)
        {"{\"a\":1} //", false},
    };
    for (const auto& [text, object] : cases) {
        EXPECT_EQ(JsonCheck::isObject(text), object) << text;
        if (text.find('\0') == std::string::npos)
            EXPECT_EQ(libraryAccepts(text), object) << "the table itself: " << text;
    }
}

TEST(JsonCheckTest, AnyDepthTakesTheSameStack) {
    const int depth = 1'000'000;
    const std::string deep = "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    EXPECT_TRUE(JsonCheck::isObject(deep));
    EXPECT_FALSE(JsonCheck::isObject(deep.substr(0, deep.size() - 2) + "}"));
}

// Texts near valid ones (a record as the game saves it, with bytes changed, dropped or
// repeated) are judged as the library judges them.
TEST(JsonCheckTest, AgreesWithTheDocumentLibraryOnChangedRecords) {
    const std::string record =
        R"({"saveNum": 12, "levels": [{"id": 3, "stars": 2, "best": 41, "moves": [1, -2, 3.25e1]},)"
        R"( {"id": 4, "name": "Zo\u00eb's \"soup\"", "t": true, "f": false, "n": null}], "e": {}, "a": []})";
    ASSERT_TRUE(JsonCheck::isObject(record));
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \\u\x01\xc3\xab\xedtruefalsn/";
    std::mt19937 random(20270104);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = record;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < changes; ++k) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 4); break;
            default: text.insert(at, text.substr(random() % text.size(), 1 + random() % 6)); break;
            }
            if (text.empty()) text = "{";
        }
        const bool expected = libraryAccepts(text);
        accepted += expected;
        ASSERT_EQ(JsonCheck::isObject(text), expected) << text;
    }
    // Both kinds were met.
    EXPECT_GT(accepted, 100);
    EXPECT_LT(accepted, 19000);
}

}  // namespace
}  // namespace tarvo::test
