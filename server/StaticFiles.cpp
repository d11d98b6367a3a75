/*
 * Turns a request path into a regular file below one root folder and answers with its bytes.
 * answer() checks the method, resolve() decodes the path, splits it into checked segments and
 * joins them to the root, and plainFile() then confirms on disk that no link was crossed. The
 * bytes come from a cache guarded by a mutex, so concurrent answers for one unchanged file send
 * the same string. The content type and caching headers follow from the unpacked file's name, even
 * when a compressed neighbour is sent.
 */
#include "StaticFiles.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvo::server {

namespace {

constexpr std::string_view kApiPrefix = "/default/";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding, once; empty for a malformed escape.
std::optional<std::string> decodePath(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        // Both digits must lie inside the string: "%4" has size 2, so i + 2 reaches the end and it
        // is refused, while "%41" has size 3 and passes.
        if (i + 2 >= path.size()) return std::nullopt;
        const int hi = hexValue(path[i + 1]), lo = hexValue(path[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, a slash, which safeSegments then treats as a separator.
        // The output is not scanned again, so "%252e" ends as the literal text "%2e".
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The segments of a decoded path below the folder; empty when any is a trick.
std::optional<std::vector<std::string>> safeSegments(const std::string& decoded) {
    if (decoded.empty() || decoded[0] != '/') return std::nullopt;
    std::vector<std::string> segments;
    std::string_view rest = std::string_view(decoded).substr(1);
    if (rest.empty()) return std::vector<std::string>{"index.html"};
    for (;;) {
        const size_t slash = rest.find('/');
        const std::string_view seg = rest.substr(0, slash);
        // The empty test comes first because seg[0] needs a character. It also refuses a trailing
        // slash: "/a/" yields "a" and then an empty segment. A NUL would cut the name short where
        // the system takes it as a C string.
        if (seg.empty() || seg[0] == '.' || seg.find('\0') != std::string_view::npos ||
            seg.find('\\') != std::string_view::npos)
            return std::nullopt;
        segments.emplace_back(seg);
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return segments;
}

std::string contentType(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},          {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},    {".png", "image/png"},
        {".svg", "image/svg+xml"},              {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},  {".data", "application/octet-stream"},
    };
    // The comparison is case-sensitive, so ".HTML" falls through to the default type.
    const std::string ext = file.extension().string();
    for (const auto& [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

// NAME.<12 or more hex digits>.EXT: the name changes with the content, so it may be kept for good.
bool hasContentHash(const std::filesystem::path& file) {
    // For "app.min.js" the stem is "app.min"; the part after its last dot, "min", has 3
    // characters, so it does not count as a hash.
    const std::string stem = file.stem().string();
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view hash = std::string_view(stem).substr(dot + 1);
    if (hash.size() < 12) return false;
    for (char c : hash)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Whether Accept-Encoding takes a coding (named, with a q above zero).
bool accepts(const HttpRequest& r, std::string_view coding) {
    const std::string* header = r.header("accept-encoding");
    if (!header) return false;
    std::stringstream list(*header);
    std::string item;
    while (std::getline(list, item, ',')) {
        // With "gzip;q=0, br" the first item gives the name "gzip" and q 0, so gzip is refused;
        // the second is trimmed to "br" and, having no q, is accepted.
        std::string name = item.substr(0, item.find(';'));
        std::erase_if(name, [](char c) { return c == ' ' || c == '\t'; });
        for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name != coding) continue;
        const size_t q = item.find("q=");
        return q == std::string::npos || std::strtod(item.c_str() + q + 2, nullptr) > 0;
    }
    return false;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, not null, so it is still served.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

HttpAnswer plainText(int status, std::string text, HttpHeaderLines more = {}) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(text);
    a.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    a.headers.insert(a.headers.end(), more.begin(), more.end());
    return a;
}

HttpAnswer notFound() { return plainText(404, "not found\n"); }

}  // namespace

std::optional<StaticFiles> StaticFiles::open(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    // plainFile() compares canonical paths with paths built on this root, so the root must be
    // canonical itself. The folder given may therefore be a link.
    auto root = std::filesystem::canonical(dir, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        error = "--web " + dir.string() + ": not a folder";
        return std::nullopt;
    }
    // A mutex cannot be moved, so the cache sits behind a shared pointer; copies of the object use
    // the same cache.
    return StaticFiles(root);
}

bool StaticFiles::claims(const HttpRequest& r) { return r.path.compare(0, kApiPrefix.size(), kApiPrefix) != 0; }

std::optional<std::filesystem::path> StaticFiles::resolve(const std::string& path) const {
    const auto decoded = decodePath(path);
    if (!decoded) return std::nullopt;
    const auto segments = safeSegments(*decoded);
    if (!segments) return std::nullopt;
    std::filesystem::path file = root_;
    for (const auto& s : *segments) file /= s;
    if (!plainFile(file)) return std::nullopt;
    return file;
}

bool StaticFiles::plainFile(const std::filesystem::path& file) {
    // A link anywhere on the way makes the real path differ from the one asked for.
    std::error_code ec;
    const auto real = std::filesystem::canonical(file, ec);
    return !ec && real == file && std::filesystem::is_regular_file(std::filesystem::symlink_status(real, ec));
}

HttpAnswer StaticFiles::answer(const HttpRequest& r) const {
    // A HEAD gets the GET's answer; the front sends its head alone.
    if (r.method != "GET" && r.method != "HEAD") return plainText(405, "use GET\n", {{"Allow", "GET, HEAD"}});
    const auto file = resolve(r.path);
    if (!file) return notFound();
    HttpAnswer a;
    a.headers = {{"Content-Type", contentType(*file)},
                 {"Cache-Control", hasContentHash(*file) ? "public, max-age=31536000, immutable" : "no-cache"},
                 {"Vary", "Accept-Encoding"},
                 {"X-Content-Type-Options", "nosniff"}};
    // Brotli is tried before gzip. A packed copy that is missing, linked or unreadable just moves
    // on to the next coding and finally to the plain file.
    for (const char* coding : {"br", "gzip"}) {
        if (!accepts(r, coding)) continue;
        auto packed = *file;
        packed += std::string_view(coding) == "br" ? ".br" : ".gz";
        if (plainFile(packed)) {
            if (auto body = bytes(packed)) {
                a.shared = std::move(body);
                a.headers.emplace_back("Content-Encoding", coding);
                return a;
            }
        }
    }
    a.shared = bytes(*file);
    // The file can vanish between resolve() and the read.
    if (!a.shared) return notFound();
    return a;
}

std::shared_ptr<const std::string> StaticFiles::bytes(const std::filesystem::path& file) const {
    std::error_code ec;
    const auto changed = std::filesystem::last_write_time(file, ec);
    // A successful file_size() would clear ec, so it is skipped when the time could not be read.
    const uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    std::lock_guard lock(cache_->mutex);
    auto& entry = cache_->files[file];
    // Time and size were taken before the read: if the file changes in between, the entry keeps
    // the older stamp and the next request reads it again. Replacing an entry leaves answers under
    // way with the old string, which they still own. The lock is held during the read, so
    // simultaneous first requests load the file once.
    if (!entry.bytes || entry.changed != changed || entry.size != size) {
        auto text = readFile(file);
        if (!text) {
            // The lookup above created this entry, so a failed read must not leave it behind
            // empty.
            cache_->files.erase(file);
            return nullptr;
        }
        entry = {changed, size, std::make_shared<const std::string>(std::move(*text))};
    }
    return entry.bytes;
}

}  // namespace tarvo::server
