/*
 * Appends JSON to the caller's string and places the commas itself. Keys, values and opening
 * brackets first pass through separate(), which consults one bit per open level and the flag set
 * by key(). The nesting is not checked: the caller pairs each open with its close and follows each
 * key with one value.
 */
#include "JsonText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tarvo::server {
namespace {

// What each byte becomes in a JSON string: 0 stays itself, 'u' is \u00XX, else \ and the letter.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<size_t>(c)] = 'u';
    // These come after the loop because they overwrite its 'u' for the control bytes that have a
    // short escape.
    t['"'] = '"';
    t['\\'] = '\\';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\t'] = 't';
    t['\b'] = 'b';
    t['\f'] = 'f';
    return t;
}();

}  // namespace

void JsonText::appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char e = kEscapes[c];
        if (e == 0) continue;
        // For a"b the quote at index 1 flushes a and run becomes 2; the append after the loop adds
        // b.
        out.append(text.data() + run, i - run);
        run = i + 1;
        out += '\\';
        if (e == 'u') {
            out += "u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += e;
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void JsonText::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    const uint64_t bit = uint64_t{1} << (depth_ - 1);
    if (hasItems_ & bit) out_ += ',';
    hasItems_ |= bit;
}

JsonText& JsonText::open(char c) {
    separate();
    out_ += c;
    ++depth_;
    // A closed sibling may have left this bit set; without clearing it, [[1],[2]] would come out
    // as [[1],[,2]].
    hasItems_ &= ~(uint64_t{1} << (depth_ - 1));
    return *this;
}

JsonText& JsonText::close(char c) {
    out_ += c;
    --depth_;
    return *this;
}

JsonText& JsonText::key(std::string_view k) {
    separate();
    appendString(out_, k);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonText& JsonText::string(std::string_view text) {
    separate();
    appendString(out_, text);
    return *this;
}

JsonText& JsonText::number(double v) {
    separate();
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view digits(buf, static_cast<size_t>(end - buf));
    out_ += digits;
    // 5 becomes 5.0, while 1e+30 is left alone.
    if (digits.find_first_of(".e") == std::string_view::npos) out_ += ".0";
    return *this;
}

JsonText& JsonText::integer(long long v) {
    separate();
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, static_cast<size_t>(end - buf));
    return *this;
}

JsonText& JsonText::null() {
    separate();
    out_ += "null";
    return *this;
}

// The comma is written here, so the caller must append exactly one value after each call.
std::string& JsonText::rawValue() {
    separate();
    return out_;
}

}  // namespace tarvo::server
