#pragma once
// Answers kept between the writes that change them. Each is a shared, unchanging text, handed
// to every connection that asks for it and written from where it lies: no copy per request,
// and a thousand readers of one large record hold one copy of its answer between them.
//
// A write drops what it changes (drop, dropAll). A read that began before a write never puts
// back what it read: find() gives a ticket on a miss, and offer() keeps the answer only while
// no write has come since that ticket (each shard counts its writes). The entries are bounded
// in bytes; the one used longest ago goes first.
//
//   auto seen = cache.find(uid);
//   if (seen.text) return seen.text;
//   auto text = std::make_shared<const std::string>(readFromStore(uid));
//   cache.offer(uid, seen.ticket, text);

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::server {

class AnswerCache {
public:
    using Text = std::shared_ptr<const std::string>;
    struct Seen {
        Text text;                      // null on a miss
        unsigned long long ticket = 0;  // for offer() after a miss
    };

    // maxBytes 0 keeps nothing. An answer larger than a shard's part of maxBytes is not kept.
    explicit AnswerCache(size_t maxBytes, size_t shards = 8);

    Seen find(const std::string& key);
    void offer(const std::string& key, unsigned long long ticket, Text text);
    // A write changed the answer for key, or every answer.
    void drop(const std::string& key);
    void dropAll();
    // The bytes the kept answers hold, with their keys.
    size_t bytes() const;

private:
    struct Shard {
        mutable std::mutex mutex;
        unsigned long long writes = 0;
        size_t bytes = 0;
        // Most recently used first; the map finds a key's place in it.
        std::list<std::pair<std::string, Text>> order;
        std::unordered_map<std::string, std::list<std::pair<std::string, Text>>::iterator> places;
    };
    Shard& shardOf(const std::string& key);
    static void erase(Shard& s, const std::string& key);

    size_t shardBytes_;
    std::vector<Shard> shards_;
};

}  // namespace tarvo::server
