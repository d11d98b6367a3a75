// tarvo-server: the local cloud API of the game, over HTTPS on one machine. The options are the
// table at the top of main (tarvo-server --help prints it).
// The defaults come from the game's "cloud" settings (data/settings.json with the user's
// override); the data folder defaults to <user folder>/server. --port 0 picks a free port.
// On start it prints "tarvo-server listening on https://ADDR:PORT" and then one line per request.
// SIGTERM or SIGINT stops it cleanly: no new connections, the requests under way answered (at
// most 5 s), the store closed, "tarvo-server stopped", exit status 0.

#include "CloudServer.h"
#include "RequestLog.h"
#include "ServiceNotify.h"
#include "StoreUrl.h"
#include "LocalCa.h"
#include "StaticFiles.h"

#include "platform/OptionParser.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"

#include <csignal>
#include <optional>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tarvo;
using namespace tarvo::server;

bool validEndpointId(const std::string& id) {
    if (id.empty() || id.size() > 63) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The stop signals are taken by one waiting thread: blocked here, before any thread starts
    // (the store starts some of its own), so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Each connection is a descriptor: take all the system allows this process.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    std::string bind = "127.0.0.1", dataDir, apiKey, apiKeyFile, settingsFile, dbUrl, rankUrl, webDir;
    int port = 8443, threads = 8, maxRequests = 1000, eventThreads = 0, maxConnections = 20000;
    double requestSeconds = 10, idleSeconds = 5, bufferMb = 256, healSeconds = 60;
    bool plain = false, printLimits = false;
    OptionParser opts("tarvo-server", "the local cloud API of the game, over HTTPS on one machine");
    opts.manual(8, {{"Files", "/etc/tarvo-server/settings.json: the packaged service's settings (--settings), the "
                              "cloud section of the game's settings: port, gateway domain, endpoints.\n\n"
                              "/etc/tarvo-server/api-key: the key clients sign with, handed to the service as a "
                              "credential (--api-key-file).\n\n"
                              "/var/lib/tarvo-server: the service's data folder (--data-dir): the SQLite store "
                              "cloud.db and the certificate authority and server certificate it makes.\n\n"
                              "/var/log/tarvo-server/requests.log: the request log of the service (--log-file)."},
                             {"Signals", "SIGTERM and SIGINT stop the server cleanly: it takes no new connection, "
                                         "answers the requests under way (for at most 5 s), closes the store and exits "
                                         "with status 0. SIGHUP reopens the request log file, so a rotated log is let "
                                         "go."},
                             {"Service", "Run by systemd (tarvo-server.service) the server tells it once the store is "
                                         "open and the port listens (Type=notify)."},
                             {"See also", "tarvo(6), systemctl(1), systemd.exec(5)"}})
        .integer("--port", port, 0, 65535, "N", "port to listen on; 0 picks a free one; default: cloud.port")
        .text("--bind", bind, "ADDR", "address to listen on; default 127.0.0.1")
        .text("--data-dir", dataDir, "DIR", "certificates and the SQLite store; default: <user folder>/server")
        .text("--api-key", apiKey, "KEY", "the key clients sign with; default: cloud.apiKey")
        .text("--api-key-file", apiKeyFile, "FILE", "read the key clients sign with from FILE (its first line)")
        .text("--settings", settingsFile, "FILE", "settings read instead of data/settings.json and the override")
        .text("--db", dbUrl, "sqlite:PATH|postgresql://...", "the store; default: sqlite:<data dir>/cloud.db")
        .text("--rank", rankUrl, "redis://[:PASSWORD@]HOST:PORT[/DB]", "a shared rank index; default: in memory")
        .integer("--threads", threads, 1, 1024, "N", "worker threads; default 8")
        .number("--request-seconds", requestSeconds, 0.1, 3600, "S", "time to read a request; default 10")
        .number("--idle-seconds", idleSeconds, 0.1, 3600, "S", "time a kept-alive connection waits; default 5")
        .integer("--max-requests", maxRequests, 1, 1000000, "N", "requests per connection; default 1000")
        .integer("--event-threads", eventThreads, 1, 1024, "N", "threads that accept and read; default one per core")
        .integer("--max-connections", maxConnections, 1, 1000000, "N",
                 "connections open at once (kept below the descriptor limit); default 20000")
        .number("--buffer-mb", bufferMb, 1, 65536, "N", "MB of request bodies read at once; default 256")
        .number("--heal-seconds", healSeconds, 0.1, 86400, "S",
                "how often a shared rank index is compared with the store; default 60")
        .text("--web", webDir, "DIR", "also serve the files of DIR at / (the browser build: scripts/web.sh)")
        .flag("--plain-http", plain, "plain HTTP on a loopback address, for a TLS front on this machine (nginx)")
        .flag("--print-nginx-limits", printLimits, "print the nginx directives matching this server's limits, and exit");
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    if (printLimits) {
        // A front must let through every request this server takes, and no larger.
        const CloudOptions limits;
        const HttpLimits head;
        std::printf("client_max_body_size %zu;\nlarge_client_header_buffers 4 %zuk;\n", limits.maxBodyBytes,
                    head.maxHeadBytes / 1024);
        return 0;
    }

    const Paths paths = Paths::defaults();
    const std::filesystem::path defaults =
        settingsFile.empty() ? paths.dataDir / "settings.json" : std::filesystem::path(settingsFile);
    const std::filesystem::path override =
        settingsFile.empty() ? paths.userDir / "settings.json" : std::filesystem::path();
    auto settings = Settings::load(defaults, override, error);
    if (!settings) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    if (opts.given("--api-key") && opts.given("--api-key-file")) return opts.fail("give --api-key or --api-key-file, not both");
    if (opts.given("--api-key-file")) {
        const auto text = readTextFile(apiKeyFile, error);
        if (!text) {
            std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
            return 1;
        }
        apiKey = text->substr(0, text->find_first_of("\r\n"));
    } else if (!opts.given("--api-key")) {
        apiKey = settings->getString("cloud.apiKey");
    }
    if (apiKey.empty()) return opts.fail("no API key: set cloud.apiKey or pass --api-key");
    if (!opts.given("--port")) port = settings->getInt("cloud.port", 8443);
    const std::filesystem::path dir = dataDir.empty() ? paths.userDir / "server" : std::filesystem::path(dataDir);

    // The certificate names every endpoint host exactly: clients do not match "*.localhost".
    const std::string domain = settings->getString("cloud.gatewayDomain", "localhost");
    std::vector<std::string> hosts = {"localhost"};
    if (domain != "localhost") hosts.push_back(domain);
    const auto& endpoints = settings->get("cloud.endpoints");
    if (endpoints.is_object()) {
        for (const auto& [function, id] : endpoints.items()) {
            if (!id.is_string() || !validEndpointId(id.get<std::string>())) {
                std::fprintf(stderr, "tarvo-server: endpoint id of %s is not lowercase letters and digits\n",
                             function.c_str());
                return 1;
            }
            hosts.push_back(id.get<std::string>() + "." + domain);
        }
    }

    LocalCaFiles files;
    if (!ensureLocalCa(dir, hosts, files, error)) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    if (dbUrl.empty()) dbUrl = "sqlite:" + (dir / "cloud.db").string();
    auto store = openStore(dbUrl, error);
    if (!store) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    auto index = openRankIndex(rankUrl, error);
    if (!index) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    Leaderboard board(*store, *index, healSeconds);
    if (!board.start(error)) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }

    CloudOptions options;
    options.apiKey = apiKey;
    CloudApi api(*store, board, options);
    HttpFrontOptions front;
    front.limits.maxBodyBytes = options.maxBodyBytes;
    front.limits.maxHeaders = options.maxHeaders;
    front.workers = threads;
    front.requestSeconds = requestSeconds;
    front.idleSeconds = idleSeconds;
    front.maxRequestsPerConnection = maxRequests;
    front.eventThreads = eventThreads;
    front.maxConnections = maxConnections;
    front.maxBufferedBytes = static_cast<size_t>(bufferMb * 1024 * 1024);
    front.refusalBody = refusalBody;
    front.plain = plain;
    // With the embedded store a read takes microseconds and never waits on a network: reads
    // are answered where they were read. Writes, and every call to a store across the network,
    // go to the workers.
    if (dbUrl.rfind("sqlite:", 0) == 0 && rankUrl.empty())
        front.runInline = [](const HttpRequest& r) { return r.method == "GET"; };
    std::optional<StaticFiles> web;
    if (!webDir.empty() && !(web = StaticFiles::open(webDir, error))) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    HttpFront server(
        front,
        [&api, &web](const HttpRequest& r) {
            if (web && StaticFiles::claims(r)) return web->answer(r);
            return handleRequest(api, r);
        },
        logRequest);
    if (!server.useCertificate(files.serverCert.string(), files.serverKey.string(), error)) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    const int bound = server.bind(bind, port, error);
    if (bound <= 0) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        servicenotify::stopping();
        server.stop();
        store->interrupt();  // a store that does not answer holds no request past the stop
    });
    std::printf("tarvo-server listening on %s://%s:%d (data in %s; store %s; %s)\n", plain ? "http" : "https",
                bind.c_str(), bound,
                dir.c_str(), store->describe().c_str(), index->describe().c_str());
    std::fflush(stdout);
    requestlog::start();
    servicenotify::ready("listening on " + bind + ":" + std::to_string(bound) + ", store " + store->describe());
    server.run();
    // Wake the waiter in every case.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    requestlog::stop();
    store->close();
    std::printf("tarvo-server stopped\n");
    std::fflush(stdout);
    return 0;
}
