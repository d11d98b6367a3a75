#pragma once
// The tarvo-server program: its options, and start-up in named steps (signals, options,
// settings, certificate, back ends, front, metrics, serve), each failing step with its reason, in
// the manner of the game's own Game::build; and its commands `backup FILE` and `restore FILE`.
// main.cpp only runs it.
//
// Signals: SIGTERM, SIGINT and SIGQUIT stop it cleanly; SIGHUP reopens the request log file and
// reads again the settings that take effect at once (the rate limits, the log level), saying what
// changed; SIGUSR1, SIGUSR2 and SIGALRM are noted and ignored, as are the terminal's and the
// timers' signals: none of them ends the server.

#include "CloudServer.h"
#include "LocalCa.h"
#include "MeteredRankIndex.h"
#include "MeteredStore.h"
#include "MetricsEndpoint.h"
#include "RateLimiter.h"
#include "RequestRecorder.h"
#include "ServerMetrics.h"
#include "StaticFiles.h"
#include "StoreBackup.h"

#include "platform/Settings.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarvo::server {

// The values of the command line (defaults filled from the settings where an option is absent).
struct ServerConfig {
    std::string bind = "127.0.0.1", dataDir, apiKey, apiKeyFile, settingsFile, dbUrl, rankUrl;
    int port = 8443, threads = 8, maxRequests = 1000, eventThreads = 0, maxConnections = 20000;
    double requestSeconds = 10, idleSeconds = 5, bufferMb = 256, healSeconds = 60;
    bool plain = false, printLimits = false;
    int metricsPort = -1;  // -1: no metrics port
    int webPort = -1;      // -1: no page port (the page, if any, on --port)
    std::string metricsBind = "127.0.0.1", logFile, logFormat = "text", webDir;
    int logQueueKb = 16 * 1024;
};

class ServerMain {
public:
    ServerMain() = default;
    ~ServerMain();
    ServerMain(const ServerMain&) = delete;
    ServerMain& operator=(const ServerMain&) = delete;

    // The whole program: the exit status.
    int run(int argc, char** argv);
    // `tarvo-server backup FILE` and `tarvo-server restore FILE`.
    static int runCommand(const std::string& command, int argc, char** argv);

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
    bool makePageFront(const HttpFrontOptions& options, const HttpFront::Handler& handler, std::string& error);
    bool startMetrics(std::string& error);
    bool startLog(std::string& error);
    // Serves until a stop signal; then closes the store.
    void serve();
    // Takes the signals until one stops the server.
    void waitForSignals();
    // SIGHUP: the settings that take effect at once, read again; what changed is logged.
    void reload();
    // The settings that take effect at once, from the settings read; false with the reason.
    bool applyLiveSettings(const Settings& settings, std::string& error, std::string* changes);
    void metricSources(const ServerMetrics::Sink& sink) const;
    bool ready(std::string& reason) const;

    static void printLimits();
    std::vector<std::string> certificateHosts(std::string& error) const;

    ServerConfig config_;
    sigset_t waited_{};  // the signals the waiting thread takes
    std::optional<Settings> settings_;
    std::filesystem::path dir_;
    LocalCaFiles files_;
    std::filesystem::path settingsDefaults_, settingsOverride_;
    std::unique_ptr<CloudStore> store_;
    std::unique_ptr<MeteredStore> meteredStore_;
    std::unique_ptr<RankIndex> index_;
    std::unique_ptr<MeteredRankIndex> meteredIndex_;
    ServerLock storeLock_;
    ServerMetrics metrics_;
    std::unique_ptr<RequestRecorder> recorder_;
    RateLimiter limiter_;
    std::unique_ptr<MetricsEndpoint> metricsEndpoint_;
    int metricsBound_ = 0;
    RequestLogLevel pendingLevel_ = RequestLogLevel::Info;  // until the recorder is made
    std::unique_ptr<Leaderboard> board_;
    std::unique_ptr<CloudApi> api_;
    std::optional<StaticFiles> web_;  // the browser build's files, with --web
    std::unique_ptr<HttpFront> front_;
    // With --web-port: the page and the API beside it over plain HTTP on loopback, for a browser
    // on this machine, while the games keep HTTPS on the main port. One store behind both.
    std::unique_ptr<HttpFront> pageFront_;
    bool apiKeyGiven_ = false, apiKeyFileGiven_ = false, portGiven_ = false, metricsPortGiven_ = false;
    int bound_ = 0, pageBound_ = 0;
};

}  // namespace tarvo::server
