#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace tarvo {

namespace {

// The folder of the running program, or empty where the system does not say.
std::filesystem::path programDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path Paths::dataDirFor(const std::filesystem::path& programDir) {
    if (programDir.empty()) return "data";
    // The build folder links data/ beside the binaries; an installed game keeps it in the
    // system's shared folder for games (/usr/games/tarvo reads /usr/share/games/tarvo). Both are
    // found from the binary's own place, so an unpacked package works wherever it lies.
    const std::filesystem::path beside = programDir / "data";
    const std::filesystem::path installed = (programDir / ".." / "share" / "games" / "tarvo").lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return installed;
}

std::filesystem::path Paths::defaultDataDir() {
    if (const char* env = std::getenv("TARVO_DATA_DIR"); env && *env) return env;
#ifdef TARVO_DEFAULT_DATA_DIR
    return TARVO_DEFAULT_DATA_DIR;  // a build whose data has one fixed place (the browser's page)
#else
    return dataDirFor(programDir());
#endif
}

std::filesystem::path Paths::defaultUserDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tarvo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarvo";
    // Without XDG_DATA_HOME or HOME the folder depends on where the program was started.
    return std::filesystem::current_path() / ".tarvo";
}

}  // namespace tarvo
