#pragma once
// The files of one folder (the browser build, --web DIR) served at "/" beside the cloud API.
// Only regular files inside the folder are ever read: a path is percent-decoded once and then
// refused when a segment is empty, "." or "..", starts with a dot or holds a NUL or backslash;
// a path that reaches through a symbolic link, or names a folder, is not found (no listing).
// "/" is index.html. Answers carry the type by the file's extension (application/wasm for .wasm),
// Cache-Control (a year, immutable, for names with a content hash like tarvo.0123abcd4567.js;
// otherwise revalidated every time) and, when the browser takes it, the precompressed copy
// beside the file (NAME.br, else NAME.gz) with its Content-Encoding.

#include "HttpFront.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tarvo::server {

class StaticFiles {
public:
    // The folder must exist; null with the reason otherwise.
    static std::optional<StaticFiles> open(const std::filesystem::path& dir, std::string& error);

    // Whether a request is this handler's: everything outside the cloud API's "/default/".
    static bool claims(const HttpRequest& request);
    HttpAnswer answer(const HttpRequest& request) const;

    // The file a request path names inside the folder; empty when it names none (a trick, a
    // link, a folder, nothing there).
    std::optional<std::filesystem::path> resolve(const std::string& path) const;

private:
    // A regular file reached through no link.
    static bool plainFile(const std::filesystem::path& file);
    explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}
    std::filesystem::path root_;  // canonical
};

}  // namespace tarvo::server
