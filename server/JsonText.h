#pragma once
// JSON written straight into an answer's bytes: no document is built. Members and elements are
// separated as they are added; strings are escaped by a table (one look-up a byte, runs that
// need no escape copied whole).
//
//   std::string body;
//   JsonText j(body);
//   j.beginObject().key("info").beginArray();
//   j.beginObject().key("name").string(name).key("score").number(score).endObject();
//   j.endArray().endObject();

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::server {

class JsonText {
public:
    explicit JsonText(std::string& out) : out_(out) {}

    JsonText& beginObject() { return open('{'); }
    JsonText& endObject() { return close('}'); }
    JsonText& beginArray() { return open('['); }
    JsonText& endArray() { return close(']'); }
    // A member's key; its value follows.
    JsonText& key(std::string_view k);
    JsonText& string(std::string_view text);
    // A number as a JSON document library writes it: the shortest digits that read back the
    // same, and ".0" after a whole one.
    JsonText& number(double v);
    JsonText& integer(long long v);
    JsonText& null();
    // The bytes to append a value to that is JSON already (a stored record's escaped copy,
    // copied there once by the store).
    std::string& rawValue();

    // Appends text as a JSON string literal, quotes included.
    static void appendString(std::string& out, std::string_view text);

private:
    JsonText& open(char c);
    JsonText& close(char c);
    // Before a value: the comma that separates it from the one before, unless it follows a key.
    void separate();

    std::string& out_;
    uint64_t hasItems_ = 0;  // a bit per open level: something was written at that level
    int depth_ = 0;
    bool afterKey_ = false;
};

}  // namespace tarvo::server
