#pragma once
// The shared store: records and grades in PostgreSQL, reached through libpq. Several server
// processes may use one database. Every call takes a connection of its own from a pool; each
// connection prepares its statements once; a grade is written in a transaction with its next
// number from a database sequence. The schema is created and migrated at start under a lock,
// with its version in a table. A connection that drops makes the call answer Unavailable and is
// made again on the next call.
//
// Every call has a deadline (kCallSeconds; reading or filling the whole board kBulkSeconds): a
// database that stops answering makes the call answer Unavailable when it passes, never hold a
// thread. Once the server stops (interrupt()) every wait ends within kStopSeconds.

#include "CloudStore.h"
#include "PgLink.h"

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvo::server {

class FailureLog;

class PgStore : public CloudStore {
public:
    static constexpr double kCallSeconds = 3;
    static constexpr double kBulkSeconds = 300;
    static constexpr double kSchemaSeconds = 60;  // a migration may wait for another process's
    static constexpr double kStopSeconds = 1;

    PgStore();
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    // Connects and brings the schema to the current version; false with the reason in error.
    bool open(const std::string& url, std::string& error);

    Result newPlayer(const std::string& uid, const std::string& name) override;
    Result renamePlayer(const std::string& uid, const std::string& name) override;
    Result updateGrade(const std::string& uid, const std::string& name, long long level, double score,
                       std::optional<RankKey>& before, GradeRow& after) override;
    Result grade(const std::string& uid, GradeRow& out) override;
    Result pageFrom(const RankKey& from, int count, std::vector<GradeRow>& out) override;
    Result saveData(const std::string& uid, const std::string& data, const std::string& quoted) override;
    Result loadData(const std::string& uid, std::string& out) override;
    Result appendQuotedData(const std::string& uid, std::string& out) override;
    Result forEachGrade(const std::function<void(const std::string& uid, const RankKey&)>& f) override;
    Result countGraded(long long& out) override;
    Result bulkGrades(const std::vector<GradeRow>& rows) override;
    std::string describe() const override { return shownUrl_; }
    void interrupt() override;

    struct Conn;

private:
    class Lease;
    // A ready connection, or null (the database cannot be reached).
    std::unique_ptr<Conn> take(PgLink::Clock::time_point deadline);
    void giveBack(std::unique_ptr<Conn> c);
    static PgLink::Clock::time_point deadline(double seconds);
    // Appends the text of a record's column (`statement` selects one for $1 = uid).
    Result readData(const char* statement, const std::string& uid, std::string& out);

    std::string url_, shownUrl_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Conn>> idle_;
    std::unique_ptr<FailureLog> failures_;
    // Every wait of every connection ends by then (set at stop).
    std::atomic<PgLink::Clock::rep> giveUpBy_{std::numeric_limits<PgLink::Clock::rep>::max()};
};

}  // namespace tarvo::server
