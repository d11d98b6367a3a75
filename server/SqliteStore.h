#pragma once
// The embedded store: one SQLite file in WAL mode. Writes go through one writer connection in
// transactions; reads run in parallel, each on a reader connection of its own taken from a pool,
// so a leaderboard read never waits for a save. Statements are prepared once per connection.
// The log is copied back into the database by a thread of its own (a passive checkpoint twice a
// second), not by whichever write happens to fill it. Past half its limit that thread starts it
// over (the writes held only while the last of it is copied), and a write that would take it
// past its limit waits for that first: the file stays within its limit whatever the records'
// size. A clean stop copies it back whole and empties it.
//
// Saves of records are committed in groups: the saves that arrive while one group is being
// written go in the next, one transaction for all of them, so a commit's cost is shared.

#include "CloudStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvo::server {

class SqliteStore : public CloudStore {
public:
    struct Options {
        long long logLimitBytes = 32LL * 1024 * 1024;  // the log's size when it starts over
        int checkpointMs = 500;
        // A write that would take the log past its limit waits this long at most for it to
        // start over (a reader may hold it: then the write goes on).
        int restartPatienceMs = 200;
    };

    SqliteStore();
    explicit SqliteStore(Options options);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Opens (or creates) the file and brings its schema to the current version.
    bool open(const std::filesystem::path& file, std::string& error);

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
    Result forEachKey(const std::function<void(const RankKey&)>& f) override;
    Result countGraded(long long& out) override;
    Result bulkGrades(const std::vector<GradeRow>& rows) override;
    // One process serves a file (its sequence numbers are counted in this object too).
    bool soleWriter() const override { return true; }
    std::string describe() const override { return "sqlite:" + file_.string(); }
    void close() override;
    Stats stats() const override;

    struct Conn;

private:
    // A reader connection for the duration of one call.
    class Reader;
    Conn* takeReader();
    void giveBack(Conn* c);
    void stopCheckpointer();
    // Appends the text of a record's column (`sql` selects one for ?1 = uid).
    Result readData(const char* sql, const std::string& uid, std::string& out);
    void checkpoint(Conn& cp);
    // The log's bytes now (from the frames of the last commit), and at most what a write of
    // `payload` bytes in `rows` rows adds to it.
    long long logBytes() const;
    long long logBytesOf(size_t payload, size_t rows) const;
    // The writer, for a write that adds at most `adds` bytes to the log, once the log has room
    // for them within its limit.
    std::unique_lock<std::mutex> lockWriter(long long adds);
    // Copies the rest of the log back and starts it over (under writeMutex_ and checkpointRun_),
    // trying again for `patience` while readers make it busy; false when it could not. Likely:
    // the next write starts it over unless a reader came in between; Surely: emptied now.
    enum class Restart { Likely, Surely };
    bool restartLog(Conn& c, Restart how, std::chrono::milliseconds patience);
    // The checkpoint thread's restart of a log past half its limit.
    void restartEarly(Conn& cp);
    struct PendingSave;
    // The saves of the next group, taken from the queue (under saveMutex_).
    std::vector<PendingSave*> takeGroup();
    // Writes a group of saves in one transaction, each with its result.
    void writeGroup(const std::vector<PendingSave*>& group);

    Options options_;
    std::mutex saveMutex_;
    std::vector<PendingSave*> saveQueue_;
    bool saveLeader_ = false;  // a thread writes groups (under saveMutex_)
    std::filesystem::path file_;
    std::unique_ptr<Conn> writer_;
    std::mutex writeMutex_;
    long long lastSeq_ = 0;  // the highest sequence number written (under writeMutex_)
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Conn>> readers_;  // every reader connection made
    std::vector<Conn*> idle_;
    const unsigned long long id_;  // names this store in the threads' kept readers; never reused
    std::mutex checkpointRun_;  // held while a checkpoint runs
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::atomic<bool> checkpointDue_{false};
    // For the metrics: checkpoints that copied more of the log, and restarts of the log.
    std::atomic<long long> checkpoints_{0}, logRestarts_{0};
    int lastCopied_ = 0;  // by the checkpoint thread only
    std::atomic<long long> logFrames_{0};  // the log's frames after the last commit
    long long pageBytes_ = 4096;            // the file's page (a frame of the log holds one)
    std::chrono::steady_clock::time_point nextEarlyRestart_{};  // by the checkpoint thread only
    long long earlyRestartFrames_ = -1;  // the log's frames at its last early start-over (same)
    // A reader held the log past a write's patience: the writes go on until then (under writeMutex_).
    std::chrono::steady_clock::time_point heldLogUntil_{};
    std::thread checkpointer_;
};

}  // namespace tarvo::server
