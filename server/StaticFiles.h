#pragma once
// The files of one folder (the browser build, --web DIR) served at "/" beside the cloud API.
// Only regular files inside the folder are ever read: a path is percent-decoded once and then
// refused when a segment is empty, "." or "..", starts with a dot or holds a NUL or backslash;
// a path that reaches through a symbolic link, or names a folder, is not found (no listing).
// "/" is index.html; GET and HEAD are answered (the front sends a HEAD's head alone). Answers
// carry the type by the file's extension (application/wasm for .wasm), Cache-Control (a year,
// immutable, for names with a content hash like tarvo.0123abcd4567.js; otherwise revalidated
// every time) and, when the browser takes it, the precompressed copy beside the file (NAME.br,
// else NAME.gz) with its Content-Encoding. A file's bytes are read once
// and shared by every answer that sends them (read again when the file changes), so many clients
// fetching the large files at once, or reading them slowly, hold one copy, not one each.

#include "HttpFront.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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
    // The file's bytes, shared; null when it cannot be read.
    std::shared_ptr<const std::string> bytes(const std::filesystem::path& file) const;

    struct Cache {
        struct Entry {
            std::filesystem::file_time_type changed;
            uintmax_t size = 0;
            std::shared_ptr<const std::string> bytes;
        };
        std::mutex mutex;  // answers are made on several threads
        std::map<std::filesystem::path, Entry> files;
    };

    explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)), cache_(std::make_shared<Cache>()) {}
    std::filesystem::path root_;  // canonical
    std::shared_ptr<Cache> cache_;
};

}  // namespace tarvo::server
