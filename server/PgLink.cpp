/*
 * Drives libpq's asynchronous calls so that each socket wait has an end. connect() comes first;
 * then prepare(), prepared() and exec() each send one command, and collect() flushes it and reads
 * its results. All of them block only in wait(), and a wait that fails sets gaveUp_, after which
 * alive() keeps further commands from being sent. Nothing here locks, so one thread at a time may
 * use a link.
 */
#include "PgLink.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tarvo::server {

PgLink::~PgLink() {
    // Also releases a connection whose connect() failed, which is why the error returns there
    // leave pg_ set.
    if (pg_) PQfinish(pg_);
}

bool PgLink::wait(bool write, Clock::time_point deadline) {
    pollfd p{PQsocket(pg_), static_cast<short>(write ? POLLOUT : POLLIN), 0};
    if (p.fd < 0) return false;
    for (;;) {
        // The earlier time wins, so the cutoff must hold a far-off value while no stop is wanted.
        const auto by = cutoff_ ? std::min(deadline, Clock::time_point(Clock::duration(cutoff_->load()))) : deadline;
        // Rounded up, so 0.4 ms left still polls for 1 ms instead of giving up early. With 250 ms
        // left the slices are about 100, 100 and 50.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(by - Clock::now()).count();
        if (left <= 0) return false;
        // In slices, so a cutoff set meanwhile is seen soon.
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (n > 0) return true;  // ready, or an error the next libpq call reports
        if (n < 0 && errno != EINTR) return false;
    }
}

void PgLink::giveUp() { gaveUp_ = true; }

bool PgLink::connect(const std::string& url, Clock::time_point deadline, std::string& error) {
    // The URL first; the keywords after it add to it. Keepalives and a TCP user timeout let the
    // kernel itself notice a peer that is gone while the connection sits in the pool.
    const char* keys[] = {"dbname", "keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                          "tcp_user_timeout", nullptr};
    const char* values[] = {url.c_str(), "1", "10", "5", "3", "10000", nullptr};
    // The 1 makes libpq expand dbname as a connection string; with 0 the URL would be taken for a
    // plain database name.
    pg_ = PQconnectStartParams(keys, values, 1);
    if (!pg_) {
        error = "out of memory";
        return false;
    }
    if (PQstatus(pg_) == CONNECTION_BAD) {
        error = PQerrorMessage(pg_);
        return false;
    }
    // libpq wants the first wait to be for writing; after that each PQconnectPoll names the
    // direction to wait for.
    for (PostgresPollingStatusType s = PGRES_POLLING_WRITING;;) {
        if (s == PGRES_POLLING_OK) break;
        if (s == PGRES_POLLING_FAILED) {
            error = PQerrorMessage(pg_);
            return false;
        }
        if (!wait(s == PGRES_POLLING_WRITING, deadline)) {
            giveUp();
            error = "no answer in time";
            return false;
        }
        s = PQconnectPoll(pg_);
    }
    // Drops server notices, which libpq prints to stderr by default.
    PQsetNoticeProcessor(pg_, [](void*, const char*) {}, nullptr);
    if (PQsetnonblocking(pg_, 1) != 0) {
        error = PQerrorMessage(pg_);
        return false;
    }
    return true;
}

pg_result* PgLink::collect(bool sent, Clock::time_point deadline) {
    if (!sent) return nullptr;
    // The command may not have left whole: flush it as the socket takes it.
    for (int f; (f = PQflush(pg_)) != 0;) {
        if (f < 0) return nullptr;
        if (!wait(true, deadline)) {
            giveUp();
            return nullptr;
        }
    }
    PGresult* last = nullptr;
    for (;;) {
        // PQgetResult blocks while libpq is busy, so input is consumed under the deadline until it
        // is not.
        while (PQisBusy(pg_)) {
            if (!wait(false, deadline)) {
                PQclear(last);
                giveUp();
                return nullptr;
            }
            if (!PQconsumeInput(pg_)) {
                PQclear(last);
                return nullptr;
            }
        }
        PGresult* r = PQgetResult(pg_);
        // Reading on to null is required before libpq accepts another command. For "SELECT 1;
        // SELECT 2" the first result is cleared and the second returned. An SQL error also comes
        // back as a non-null result, so callers must check its status.
        if (!r) return last;
        PQclear(last);
        last = r;
    }
}

pg_result* PgLink::prepare(const char* name, const char* sql, int params, Clock::time_point deadline) {
    return collect(alive() && PQsendPrepare(pg_, name, sql, params, nullptr), deadline);
}

pg_result* PgLink::prepared(const char* name, int params, const char* const* values, const int* lengths,
                            Clock::time_point deadline) {
    // Null formats mean text parameters, for which libpq ignores lengths and needs terminated
    // strings; a null value is SQL NULL. The final 0 asks for text results.
    return collect(alive() && PQsendQueryPrepared(pg_, name, params, values, lengths, nullptr, 0), deadline);
}

pg_result* PgLink::exec(const char* sql, Clock::time_point deadline) {
    return collect(alive() && PQsendQuery(pg_, sql), deadline);
}

bool PgLink::alive() const { return pg_ && !gaveUp_ && PQstatus(pg_) == CONNECTION_OK; }

// A link left inside an open or failed transaction is alive but not idle, so it is refused here.
bool PgLink::reusable() const { return alive() && PQtransactionStatus(pg_) == PQTRANS_IDLE; }

std::string PgLink::error() const {
    // Checked first because the deadline is kept here, not in libpq, whose own message would not
    // mention it.
    if (gaveUp_) return "no answer in time";
    std::string why = pg_ ? PQerrorMessage(pg_) : "out of memory";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return why;
}

}  // namespace tarvo::server
