#include "ServerMain.h"

#include "RequestLog.h"
#include "StoreUrl.h"

#include "platform/OptionParser.h"
#include "platform/Paths.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace tarvo::server {
namespace {

bool validEndpointId(const std::string& id) {
    if (id.empty() || id.size() > 63) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

ServerMain::~ServerMain() = default;

int ServerMain::run(int argc, char** argv) {
    blockSignals();
    raiseDescriptorLimit();
    if (const auto status = readOptions(argc, argv)) return *status;
    std::string error;
    // Each step needs the ones before it; the first that fails stops start-up with its reason.
    if (!loadSettings(error) || !makeCertificate(error) || !openBackends(error) || !makeFront(error)) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    serve();
    return 0;
}

// The stop signals are taken by one waiting thread: blocked here, before any thread starts (the
// store starts some of its own), so every thread inherits the mask.
void ServerMain::blockSignals() {
    sigemptyset(&waited_);
    sigaddset(&waited_, SIGINT);
    sigaddset(&waited_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &waited_, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// Each connection is a descriptor: take all the system allows this process.
void ServerMain::raiseDescriptorLimit() {
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

std::optional<int> ServerMain::readOptions(int argc, char** argv) {
    ServerConfig& c = config_;
    OptionParser opts("tarvo-server", "the local cloud API of the game, over HTTPS on one machine");
    opts.integer("--port", c.port, 0, 65535, "N", "port to listen on; 0 picks a free one; default: cloud.port")
        .text("--bind", c.bind, "ADDR", "address to listen on; default 127.0.0.1")
        .text("--data-dir", c.dataDir, "DIR", "certificates and the SQLite store; default: <user folder>/server")
        .text("--api-key", c.apiKey, "KEY", "the key clients sign with; default: cloud.apiKey")
        .text("--settings", c.settingsFile, "FILE", "settings read instead of data/settings.json and the override")
        .text("--db", c.dbUrl, "sqlite:PATH|postgresql://...", "the store; default: sqlite:<data dir>/cloud.db")
        .text("--rank", c.rankUrl, "redis://HOST:PORT", "a shared rank index; default: in memory")
        .integer("--threads", c.threads, 1, 1024, "N", "worker threads; default 8")
        .number("--request-seconds", c.requestSeconds, 0.1, 3600, "S", "time to read a request; default 10")
        .number("--idle-seconds", c.idleSeconds, 0.1, 3600, "S", "time a kept-alive connection waits; default 5")
        .integer("--max-requests", c.maxRequests, 1, 1000000, "N", "requests per connection; default 1000")
        .integer("--event-threads", c.eventThreads, 1, 1024, "N", "threads that accept and read; default one per core")
        .integer("--max-connections", c.maxConnections, 1, 1000000, "N",
                 "connections open at once (kept below the descriptor limit); default 20000")
        .number("--buffer-mb", c.bufferMb, 1, 65536, "N", "MB of request bodies read at once; default 256")
        .number("--heal-seconds", c.healSeconds, 0.1, 86400, "S",
                "how often a shared rank index is compared with the store; default 60")
        .flag("--plain-http", c.plain, "plain HTTP on a loopback address, for a TLS front on this machine (nginx)")
        .flag("--print-nginx-limits", c.printLimits,
              "print the nginx directives matching this server's limits, and exit");
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    if (c.printLimits) {
        printLimits();
        return 0;
    }
    apiKeyGiven_ = opts.given("--api-key");
    portGiven_ = opts.given("--port");
    return std::nullopt;
}

// A front must let through every request this server takes, and no larger.
void ServerMain::printLimits() {
    const CloudOptions limits;
    const HttpLimits head;
    std::printf("client_max_body_size %zu;\nlarge_client_header_buffers 4 %zuk;\n", limits.maxBodyBytes,
                head.maxHeadBytes / 1024);
}

// The shipped settings with the user's override, or the --settings file alone; the key, the port
// and the data folder from them where the command line names none.
bool ServerMain::loadSettings(std::string& error) {
    const Paths paths = Paths::defaults();
    const std::string& file = config_.settingsFile;
    const std::filesystem::path defaults = file.empty() ? paths.dataDir / "settings.json" : std::filesystem::path(file);
    const std::filesystem::path override = file.empty() ? paths.userDir / "settings.json" : std::filesystem::path();
    settings_ = Settings::load(defaults, override, error);
    if (!settings_) return false;
    if (!apiKeyGiven_) config_.apiKey = settings_->getString("cloud.apiKey");
    if (config_.apiKey.empty()) {
        error = "no API key: set cloud.apiKey or pass --api-key";
        return false;
    }
    if (!portGiven_) config_.port = settings_->getInt("cloud.port", 8443);
    dir_ = config_.dataDir.empty() ? paths.userDir / "server" : std::filesystem::path(config_.dataDir);
    return true;
}

// The certificate names every endpoint host exactly: clients do not match "*.localhost".
std::vector<std::string> ServerMain::certificateHosts(std::string& error) const {
    const std::string domain = settings_->getString("cloud.gatewayDomain", "localhost");
    std::vector<std::string> hosts = {"localhost"};
    if (domain != "localhost") hosts.push_back(domain);
    const auto& endpoints = settings_->get("cloud.endpoints");
    if (!endpoints.is_object()) return hosts;
    for (const auto& [function, id] : endpoints.items()) {
        if (!id.is_string() || !validEndpointId(id.get<std::string>())) {
            error = "endpoint id of " + function + " is not lowercase letters and digits";
            return {};
        }
        hosts.push_back(id.get<std::string>() + "." + domain);
    }
    return hosts;
}

bool ServerMain::makeCertificate(std::string& error) {
    const std::vector<std::string> hosts = certificateHosts(error);
    return !hosts.empty() && ensureLocalCa(dir_, hosts, files_, error);
}

// The store, the rank index and the board over them.
bool ServerMain::openBackends(std::string& error) {
    if (config_.dbUrl.empty()) config_.dbUrl = "sqlite:" + (dir_ / "cloud.db").string();
    store_ = openStore(config_.dbUrl, error);
    if (!store_) return false;
    index_ = openRankIndex(config_.rankUrl, error);
    if (!index_) return false;
    board_ = std::make_unique<Leaderboard>(*store_, *index_, config_.healSeconds);
    return board_->start(error);
}

// The API over the back ends and the front that serves it, bound to its port.
bool ServerMain::makeFront(std::string& error) {
    CloudOptions options;
    options.apiKey = config_.apiKey;
    api_ = std::make_unique<CloudApi>(*store_, *board_, options);
    HttpFrontOptions front;
    front.limits.maxBodyBytes = options.maxBodyBytes;
    front.limits.maxHeaders = options.maxHeaders;
    front.workers = config_.threads;
    front.requestSeconds = config_.requestSeconds;
    front.idleSeconds = config_.idleSeconds;
    front.maxRequestsPerConnection = config_.maxRequests;
    front.eventThreads = config_.eventThreads;
    front.maxConnections = config_.maxConnections;
    front.maxBufferedBytes = static_cast<size_t>(config_.bufferMb * 1024 * 1024);
    front.refusalBody = refusalBody;
    front.plain = config_.plain;
    // With the embedded store a read takes microseconds and never waits on a network: reads
    // are answered where they were read. Writes, and every call to a store across the network,
    // go to the workers.
    if (config_.dbUrl.rfind("sqlite:", 0) == 0 && config_.rankUrl.empty())
        front.runInline = [](const HttpRequest& r) { return r.method == "GET"; };
    CloudApi& api = *api_;
    front_ = std::make_unique<HttpFront>(front, [&api](const HttpRequest& r) { return handleRequest(api, r); },
                                         logRequest);
    if (!front_->useCertificate(files_.serverCert.string(), files_.serverKey.string(), error)) return false;
    bound_ = front_->bind(config_.bind, config_.port, error);
    return bound_ > 0;
}

void ServerMain::serve() {
    std::thread waiter([this] {
        int sig = 0;
        sigwait(&waited_, &sig);
        front_->stop();
    });
    std::printf("tarvo-server listening on %s://%s:%d (data in %s; store %s; %s)\n", config_.plain ? "http" : "https",
                config_.bind.c_str(), bound_, dir_.c_str(), store_->describe().c_str(), index_->describe().c_str());
    std::fflush(stdout);
    requestlog::start();
    front_->run();
    // Wake the waiter in every case.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    requestlog::stop();
    store_->close();
    std::printf("tarvo-server stopped\n");
    std::fflush(stdout);
}

}  // namespace tarvo::server
