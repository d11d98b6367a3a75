#pragma once
// The cloud server's storage: one SQLite file (WAL mode), prepared statements only, one
// connection shared by the request threads under a mutex.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tarvo::server {

struct BoardEntry {
    long long num = 0;  // rank, 1 = best
    std::string name;
    long long level = 0;
    double score = 0;
};

class CloudStore {
public:
    static constexpr int kPageSize = 20;

    enum class Result { Ok, Conflict, NotFound, Failed };

    CloudStore() = default;
    ~CloudStore();
    CloudStore(const CloudStore&) = delete;
    CloudStore& operator=(const CloudStore&) = delete;

    bool open(const std::filesystem::path& file, std::string& error);

    Result newPlayer(const std::string& uid, const std::string& name);
    Result renamePlayer(const std::string& uid, const std::string& name);
    // An empty name keeps the name the player has.
    Result updateGrade(const std::string& uid, const std::string& name, long long level, double score);
    // The page of the leaderboard (ordered by score, then level, then the earliest update).
    std::optional<std::vector<BoardEntry>> leaderboard(long long page);
    // The player's own entry with its rank; NotFound when it has no grade.
    Result grade(const std::string& uid, BoardEntry& out);
    Result saveData(const std::string& uid, const std::string& data);
    // NotFound when nothing was stored for the uid.
    Result loadData(const std::string& uid, std::string& out);

private:
    bool exec(const char* sql);
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace tarvo::server
