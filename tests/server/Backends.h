#pragma once
// PostgreSQL and Redis for the server's tests, each started from the machine's packages into a
// temporary folder on a free port and stopped at the end. available() is false (with the reason)
// when the programs are not installed; the tests that need them are then skipped.

#include "server/TestServer.h"

#include <glob.h>
#include <hiredis/hiredis.h>
#include <pwd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvo::test {

inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Starts a program with its output (standard output and error) in `log`, appended to or, with
// `truncate`, written anew; its process id, or -1 when it cannot start.
inline pid_t startProgram(std::vector<std::string> args, const std::string& log, bool truncate = false) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | (truncate ? O_TRUNC : O_APPEND),
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs a program to its end; its exit status (-1 when it cannot start). Output goes to `log`.
inline int runProgram(std::vector<std::string> args, const std::string& log) {
    const pid_t pid = startProgram(std::move(args), log);
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether something on this machine takes connections on `port`.
inline bool loopbackPortOpen(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return up;
}

inline std::string findProgram(const std::string& name, const std::vector<std::string>& patterns) {
    for (const auto& p : patterns) {
        glob_t g{};
        if (::glob(p.c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
            std::string found = g.gl_pathv[g.gl_pathc - 1];  // the highest version
            ::globfree(&g);
            return found;
        }
        ::globfree(&g);
    }
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/usr/sbin"}) {
        const std::string p = std::string(dir) + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

class LocalPostgres {
public:
    std::string why;  // why it is not available
    int port = 0;

    LocalPostgres() {
        const std::string bin = findProgram("pg_ctl", {"/usr/lib/postgresql/*/bin/pg_ctl"});
        if (bin.empty()) {
            why = "PostgreSQL is not installed (initdb, pg_ctl)";
            return;
        }
        const std::filesystem::path binDir = std::filesystem::path(bin).parent_path();
        dir_ = makeTempDir("pg");
        log_ = (dir_ / "pg.log").string();
        // PostgreSQL refuses to run as root: then it runs as the postgres user.
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) {
                why = "running as root and there is no postgres user";
                return;
            }
            [[maybe_unused]] int rc = ::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid);
            asUser_ = {"runuser", "-u", "postgres", "--"};
            std::ofstream(log_).close();
            rc = ::chown(log_.c_str(), pw->pw_uid, pw->pw_gid);
        }
        const std::string data = (dir_ / "data").string();
        if (run({(binDir / "initdb").string(), "-D", data, "-A", "trust", "-U", "tarvo", "-E", "UTF8", "--no-sync"}) != 0) {
            why = "initdb failed: " + readFile(log_);
            return;
        }
        port = freePort();
        pgCtl_ = bin;
        data_ = data;
        if (!start()) {
            why = "pg_ctl start failed: " + readFile(log_);
            pgCtl_.clear();
            port = 0;
        }
    }
    // Starts it (again) on its port; stop() ends it at once, as a crash would.
    bool start() {
        running_ = run({pgCtl_, "-D", data_, "-l", log_, "-w", "-t", "60", "-o",
                        "-p " + std::to_string(port) + " -k " + dir_.string() +
                            " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200",
                        "start"}) == 0;
        return running_;
    }
    void stop() {
        if (running_) run({pgCtl_, "-D", data_, "-m", "immediate", "-w", "stop"});
        running_ = false;
    }
    // Stops (SIGSTOP) or resumes (SIGCONT) every process of the database, as a machine that
    // stalls would: connections stay open and nothing answers.
    void freeze(bool frozen) {
        std::ifstream pidFile(std::filesystem::path(data_) / "postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0) return;
        std::vector<pid_t> all = {postmaster};
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(e.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == postmaster) all.push_back(std::stoi(name));
        }
        for (pid_t p : all) ::kill(p, frozen ? SIGSTOP : SIGCONT);
    }
    ~LocalPostgres() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool available() const { return port > 0; }
    // The URL of a database; each test makes its own so they see nothing of each other.
    std::string url(const std::string& database = "postgres", const std::string& password = "") const {
        return "postgresql://tarvo" + (password.empty() ? "" : ":" + password) + "@127.0.0.1:" +
               std::to_string(port) + "/" + database;
    }
    // Makes a fresh database and returns its URL.
    std::string freshDatabase(const std::string& password = "") {
        const std::string name = "t" + std::to_string(++databases_);
        const std::string psql = std::filesystem::path(pgCtl_).parent_path() / "psql";
        const std::string client = std::filesystem::exists(psql) ? psql : "psql";
        run({client, "-q", "-h", "127.0.0.1", "-p", std::to_string(port), "-U", "tarvo", "-d", "postgres", "-c",
             "CREATE DATABASE " + name});
        return url(name, password);
    }

private:
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), asUser_.begin(), asUser_.end());
        return runProgram(args, log_);
    }
    std::filesystem::path dir_;
    std::string log_, pgCtl_, data_;
    std::vector<std::string> asUser_;
    int databases_ = 0;
    bool running_ = false;
};

class LocalRedis {
public:
    std::string why;
    int port = 0;

    LocalRedis() {
        bin_ = findProgram("redis-server", {});
        if (bin_.empty()) {
            why = "Redis is not installed (redis-server)";
            return;
        }
        start();
    }
    ~LocalRedis() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool available() const { return pid_ > 0; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port); }

    // Writes its data to its file now (it writes none by itself).
    bool save() {
        redisContext* c = redisConnect("127.0.0.1", port);
        if (!c || c->err) {
            if (c) redisFree(c);
            return false;
        }
        auto* r = static_cast<redisReply*>(redisCommand(c, "SAVE"));
        const bool ok = r && r->type == REDIS_REPLY_STATUS;
        if (r) freeReplyObject(r);
        redisFree(c);
        return ok;
    }

    // Stops it at once, as a crash would (what it holds is lost unless save() wrote it).
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Starts it on the same port: empty, or from the file the last save() wrote.
    bool start(bool fromFile = false) {
        if (port == 0) port = freePort();
        if (dir_.empty()) dir_ = makeTempDir("redis");
        std::error_code ec;
        if (!fromFile) std::filesystem::remove(dir_ / "dump.rdb", ec);
        std::vector<std::string> args = {bin_, "--port", std::to_string(port), "--bind", "127.0.0.1",
                                         "--save", "", "--appendonly", "no", "--daemonize", "no",
                                         "--dir", dir_.string(), "--dbfilename", "dump.rdb"};
        pid_ = startProgram(std::move(args), "/dev/null");
        if (pid_ < 0) {
            why = "redis-server cannot be started";
            return false;
        }
        // Ready when it takes connections.
        for (int i = 0; i < 500; ++i) {
            if (loopbackPortOpen(port)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why = "redis-server did not start";
        stop();
        return false;
    }

private:
    std::string bin_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

// One PostgreSQL and one Redis for the whole test program, started on first use.
inline LocalPostgres& postgres() {
    static LocalPostgres pg;
    return pg;
}
inline LocalRedis& redis() {
    static LocalRedis r;
    return r;
}

}  // namespace tarvo::test
