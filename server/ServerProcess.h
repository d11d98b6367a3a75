#pragma once
// A tarvo-server child process, for the programs that start one of their own (the server's
// tests, the client's tests, the load benchmark): started with its output in a log file, ready
// once the log says where it listens, stopped with SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvo::server {

class ServerProcess {
public:
    pid_t pid = -1;
    int port = 0;  // the port the server listens on, once started

    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { stop(); }

    static std::string readLog(const std::filesystem::path& log) {
        std::ifstream in(log, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Starts args[0] with the other arguments, its output going to log, and waits up to wait for
    // it to listen; false with the reason in error.
    bool start(std::vector<std::string> args, const std::filesystem::path& log, std::chrono::seconds wait,
               std::string& error) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::error_code ec;
        std::filesystem::remove(log, ec);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = -1;
            error = "cannot start " + args[0];
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = readLog(log);
            for (const std::string marker : {"listening on https://127.0.0.1:", "listening on http://127.0.0.1:"}) {
                const auto at = text.find(marker);
                if (at != std::string::npos) {
                    port = std::atoi(text.c_str() + at + marker.size());
                    return port > 0;
                }
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                error = "the server ended at start: " + text;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        error = "the server did not start listening: " + readLog(log);
        return false;
    }

    // Sends the signal and waits for the end; the wait status (-1 when nothing ran).
    int stop(int signal = SIGTERM) {
        if (pid <= 0) return -1;
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

}  // namespace tarvo::server
