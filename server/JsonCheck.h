#pragma once
// Checks that a text is JSON (RFC 8259: the values, their nesting, strings of valid UTF-8 and
// escapes, surrogates in pairs) without building anything: one pass over the bytes, the open
// objects and arrays on a small stack of its own (so any depth takes the same call stack), and
// no allocation for what it reads. A save's record is checked this way on every save.

#include <string_view>

namespace tarvo::server {

class JsonCheck {
public:
    // A JSON text whose value is an object, with white space around it or none.
    static bool isObject(std::string_view text);
};

}  // namespace tarvo::server
