#pragma once
// The tarvo-server program: its options, and start-up in named steps (signals, options,
// settings, certificate, back ends, front, serve), each failing step with its reason, in the
// manner of the game's own Game::build. main.cpp only runs it.

#include "CloudServer.h"
#include "LocalCa.h"

#include "platform/Settings.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarvo::server {

// The values of the command line (defaults filled from the settings where an option is absent).
struct ServerConfig {
    std::string bind = "127.0.0.1", dataDir, apiKey, settingsFile, dbUrl, rankUrl;
    int port = 8443, threads = 8, maxRequests = 1000, eventThreads = 0, maxConnections = 20000;
    double requestSeconds = 10, idleSeconds = 5, bufferMb = 256, healSeconds = 60;
    bool plain = false, printLimits = false;
};

class ServerMain {
public:
    ServerMain() = default;
    ~ServerMain();
    ServerMain(const ServerMain&) = delete;
    ServerMain& operator=(const ServerMain&) = delete;

    // The whole program: the exit status.
    int run(int argc, char** argv);

private:
    // The steps of run, in order; those that can fail return false with the reason.
    void blockSignals();
    static void raiseDescriptorLimit();
    // The command line: an exit status when the program ends here (help, limits, a bad option).
    std::optional<int> readOptions(int argc, char** argv);
    bool loadSettings(std::string& error);
    bool makeCertificate(std::string& error);
    bool openBackends(std::string& error);
    bool makeFront(std::string& error);
    // Serves until a stop signal; then closes the store.
    void serve();

    static void printLimits();
    std::vector<std::string> certificateHosts(std::string& error) const;

    ServerConfig config_;
    sigset_t waited_{};  // the signals the waiting thread takes
    std::optional<Settings> settings_;
    std::filesystem::path dir_;
    LocalCaFiles files_;
    std::unique_ptr<CloudStore> store_;
    std::unique_ptr<RankIndex> index_;
    std::unique_ptr<Leaderboard> board_;
    std::unique_ptr<CloudApi> api_;
    std::unique_ptr<HttpFront> front_;
    bool apiKeyGiven_ = false, portGiven_ = false;
    int bound_ = 0;
};

}  // namespace tarvo::server
