#include "AnswerCache.h"

#include <functional>

namespace tarvo::server {

namespace {

// What an entry holds besides its text: its key twice (list and map) and their nodes.
size_t entryBytes(const std::string& key, const std::string& text) { return text.size() + 2 * key.size() + 128; }

}  // namespace

AnswerCache::AnswerCache(size_t maxBytes, size_t shards) : shardBytes_(maxBytes / shards), shards_(shards) {}

AnswerCache::Shard& AnswerCache::shardOf(const std::string& key) {
    return shards_[std::hash<std::string>{}(key) % shards_.size()];
}

AnswerCache::Seen AnswerCache::find(const std::string& key) {
    Shard& s = shardOf(key);
    std::lock_guard lock(s.mutex);
    const auto it = s.places.find(key);
    if (it == s.places.end()) return {nullptr, s.writes};
    s.order.splice(s.order.begin(), s.order, it->second);
    return {it->second->second, s.writes};
}

void AnswerCache::offer(const std::string& key, unsigned long long ticket, Text text) {
    if (!text || entryBytes(key, *text) > shardBytes_) return;
    Shard& s = shardOf(key);
    std::lock_guard lock(s.mutex);
    // A write since the read: what was read may be older than the store now.
    if (s.writes != ticket) return;
    erase(s, key);
    s.bytes += entryBytes(key, *text);
    s.order.emplace_front(key, std::move(text));
    s.places.emplace(key, s.order.begin());
    while (s.bytes > shardBytes_) erase(s, s.order.back().first);
}

void AnswerCache::erase(Shard& s, const std::string& key) {
    const auto it = s.places.find(key);
    if (it == s.places.end()) return;
    s.bytes -= entryBytes(key, *it->second->second);
    // `key` may be the entry's own: nothing reads it once the entry is gone.
    s.order.erase(it->second);
    s.places.erase(it);
}

void AnswerCache::drop(const std::string& key) {
    Shard& s = shardOf(key);
    std::lock_guard lock(s.mutex);
    ++s.writes;
    erase(s, key);
}

void AnswerCache::dropAll() {
    for (Shard& s : shards_) {
        std::lock_guard lock(s.mutex);
        ++s.writes;
        s.places.clear();
        s.order.clear();
        s.bytes = 0;
    }
}

size_t AnswerCache::bytes() const {
    size_t total = 0;
    for (const Shard& s : shards_) {
        std::lock_guard lock(s.mutex);
        total += s.bytes;
    }
    return total;
}

}  // namespace tarvo::server
