// The game names keys without SDL (a headless run never loads it), as SDL names them: every key
// SDL knows, in its own spelling and in small letters, parses to the name SDL gives that key, the
// window's key events included.

#include "platform/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tarvo {
namespace {

TEST(KeyNames, EveryKeySdlNamesParsesToSdlsOwnName) {
    int keys = 0;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const std::string name = SDL_GetScancodeName(SDL_Scancode(scancode));
        if (name.empty() || name.find('+') != std::string::npos) continue;  // "+" joins a modifier
        std::string small;
        for (char c : name) small += char(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& spelling : {name, small}) {
            SCOPED_TRACE(spelling);
            const SDL_Keycode code = SDL_GetKeyFromName(spelling.c_str());
            const auto key = parseKey(spelling);
            ASSERT_EQ(key.has_value(), code != SDLK_UNKNOWN);
            if (key) EXPECT_EQ(key->text, SDL_GetKeyName(code));
        }
        ++keys;
    }
    EXPECT_GT(keys, 200);
    EXPECT_EQ(parseKey("é")->text, SDL_GetKeyName(SDL_GetKeyFromName("é"))) << "a character is its own key";
}

}  // namespace
}  // namespace tarvo
