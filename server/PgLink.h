#pragma once
// One connection to PostgreSQL whose every call has a deadline. libpq's ordinary calls wait for
// as long as the database takes: a database that stops answering (frozen, or its machine gone
// without a reset) would hold the calling thread, and a server's stop, for ever. Here libpq runs
// without blocking and each call waits on the socket until its deadline at most; a call whose
// deadline passes leaves the connection dead (it is never used again: an answer may still be on
// its way) and the caller answers that the database cannot be reached.

#include <atomic>
#include <chrono>
#include <string>

struct pg_conn;
struct pg_result;

namespace tarvo::server {

class PgLink {
public:
    using Clock = std::chrono::steady_clock;

    // `cutoff` (a steady-clock time, read on every wait) ends every wait by then, whatever the
    // call's own deadline: the server's stop sets it.
    explicit PgLink(const std::atomic<Clock::rep>* cutoff = nullptr) : cutoff_(cutoff) {}
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    // Connects to the URL by the deadline; false with libpq's reason (or "timed out").
    bool connect(const std::string& url, Clock::time_point deadline, std::string& error);
    // Each runs one command and gives its last result (the caller clears it), or null when the
    // deadline passed or the connection dropped; error() then says which.
    pg_result* prepare(const char* name, const char* sql, int params, Clock::time_point deadline);
    pg_result* prepared(const char* name, int params, const char* const* values, const int* lengths,
                        Clock::time_point deadline);
    pg_result* exec(const char* sql, Clock::time_point deadline);

    // Connected, and no call ever gave up on it.
    bool alive() const;
    // Alive and outside any transaction: fit to be used by the next call.
    bool reusable() const;
    // Why the last call failed: libpq's reason, or "no answer in time".
    std::string error() const;
    // A call gave up at its deadline (the connection is then not alive).
    bool timedOut() const { return gaveUp_; }

private:
    // Waits for the answer to the command just sent; null when the deadline passes first.
    pg_result* collect(bool sent, Clock::time_point deadline);
    // Waits until the socket can be read (or written, with `write`); false at the deadline.
    bool wait(bool write, Clock::time_point deadline);
    void giveUp();

    const std::atomic<Clock::rep>* cutoff_;
    pg_conn* pg_ = nullptr;
    bool gaveUp_ = false;
};

}  // namespace tarvo::server
