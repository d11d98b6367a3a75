#include "JsonCheck.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvo::server {
namespace {

// Bytes a string takes as they are: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
    return t;
}();

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool atEnd() const { return i_ == s_.size(); }
    int peek() const { return i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : -1; }
    void skip() { ++i_; }
    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++i_;
        return true;
    }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    bool string() {
        if (!take('"')) return false;
        for (;;) {
            while (i_ < s_.size() && kPlain[static_cast<unsigned char>(s_[i_])]) ++i_;
            const int c = peek();
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\') {
                ++i_;
                if (!escape()) return false;
            } else if (c < 0x80 || !utf8()) {
                return false;  // the end, or a control character, or bytes that are not UTF-8
            }
        }
    }

    // A number, true, false or null.
    bool scalar() {
        if (literal("true") || literal("false") || literal("null")) return true;
        take('-');
        if (!take('0')) {
            if (!digits()) return false;
        }
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        return true;
    }

private:
    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }

    bool digits() {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }

    bool hex4(unsigned& out) {
        if (s_.size() - i_ < 4) return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) return false;
            out = out * 16 + static_cast<unsigned>(v);
        }
        return true;
    }

    // After the backslash.
    bool escape() {
        const int c = peek();
        ++i_;
        switch (c) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return true;
        case 'u': break;
        default: return false;
        }
        unsigned unit = 0;
        if (!hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // the second half of a pair, alone
        if (unit < 0xD800 || unit > 0xDBFF) return true;
        // The first half of a pair: the second must follow.
        unsigned low = 0;
        return take('\\') && take('u') && hex4(low) && low >= 0xDC00 && low <= 0xDFFF;
    }

    // One character of two to four bytes (no overlong form, no surrogate, at most U+10FFFF).
    bool utf8() {
        const auto at = [&](size_t k) { return static_cast<unsigned char>(s_[i_ + k]); };
        const unsigned char b = at(0);
        size_t n;
        unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
        if (b >= 0xC2 && b <= 0xDF) n = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (s_.size() - i_ < n || at(1) < lo || at(1) > hi) return false;
        for (size_t k = 2; k < n; ++k)
            if (at(k) < 0x80 || at(k) > 0xBF) return false;
        i_ += n;
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

bool JsonCheck::isObject(std::string_view text) {
    Reader r(text);
    r.space();
    if (r.peek() != '{') return false;
    std::vector<char> open;  // the closer of each object or array entered, innermost last
    bool wantValue = true;
    for (;;) {
        if (wantValue) {
            r.space();
            const int c = r.peek();
            if (c == '{' || c == '[') {
                r.skip();
                open.push_back(c == '{' ? '}' : ']');
                r.space();
                if (!r.take(open.back())) {
                    // The first member's key, or the first element.
                    if (c == '{' && !(r.string() && (r.space(), r.take(':')))) return false;
                    continue;
                }
                open.pop_back();
            } else if (!(c == '"' ? r.string() : r.scalar())) {
                return false;
            }
        }
        // A value was read: the next member or element, or the end of what holds it.
        if (open.empty()) {
            r.space();
            return r.atEnd();
        }
        r.space();
        if (r.take(',')) {
            r.space();
            if (open.back() == '}' && !(r.string() && (r.space(), r.take(':')))) return false;
            wantValue = true;
        } else if (r.take(open.back())) {
            open.pop_back();
            wantValue = false;
        } else {
            return false;
        }
    }
}

}  // namespace tarvo::server
