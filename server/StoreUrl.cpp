/*
 * Chooses a back end by the prefix of its URL, opens it and passes ownership to the caller; when
 * opening fails, the new object is destroyed and null returned.
 */
#include "StoreUrl.h"

#include "MemoryRankIndex.h"
#include "PgStore.h"
#include "RedisRankIndex.h"
#include "SqliteStore.h"

namespace tarvo::server {

std::string withoutPassword(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t hostStart = scheme + 3;
    const size_t at = url.find('@', hostStart);
    const size_t slash = url.find('/', hostStart);
    std::string out = url;
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        const size_t colon = url.find(':', hostStart);
        if (colon != std::string::npos && colon < at) out = url.substr(0, colon + 1) + "***" + url.substr(at);
    }
    // A password given as a parameter (?password=...) is hidden too.
    const size_t p = out.find("password=");
    if (p != std::string::npos) {
        const size_t end = out.find('&', p);
        // The 9 is the length of "password=", so the key stays and the value goes up to the next
        // '&' or the end: ?password=pw&a=1 becomes ?password=***&a=1.
        out = out.substr(0, p + 9) + "***" + (end == std::string::npos ? std::string() : out.substr(end));
    }
    return out;
}

std::unique_ptr<CloudStore> openStore(const std::string& url, std::string& error) {
    // The prefix is 7 characters long; a bare "sqlite:" has no path and falls through to the
    // error.
    if (url.rfind("sqlite:", 0) == 0 && url.size() > 7) {
        auto store = std::make_unique<SqliteStore>();
        if (!store->open(url.substr(7), error)) return nullptr;
        return store;
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        auto store = std::make_unique<PgStore>();
        if (!store->open(url, error)) return nullptr;
        return store;
    }
    error = "--db needs sqlite:PATH or postgresql://...: " + withoutPassword(url);
    return nullptr;
}

std::unique_ptr<RankIndex> openRankIndex(const std::string& url, std::string& error) {
    if (url.empty()) return std::make_unique<MemoryRankIndex>();
    auto index = std::make_unique<RedisRankIndex>();
    if (!index->open(url, error)) return nullptr;
    return index;
}

}  // namespace tarvo::server
