// tarvo-server: the local cloud API of the game, over HTTPS on one machine.
//   tarvo-server [--port N] [--bind ADDR] [--data-dir DIR] [--api-key KEY] [--settings FILE]
//                [--db sqlite:PATH|postgresql://...] [--rank redis://HOST:PORT] [--threads N] [--request-seconds S] [--idle-seconds S] [--max-requests N]
//                [--event-threads N] [--max-connections N] [--buffer-mb N] [--heal-seconds S]
//                [--plain-http] [--print-nginx-limits]
// --plain-http serves HTTP without TLS, on a loopback address only, for a TLS front on the same
// machine (nginx); --print-nginx-limits prints the nginx directives that match this server's
// own limits (body size, head size) and exits.
// The defaults come from the game's "cloud" settings (data/settings.json with the user's
// override); the data folder defaults to <user folder>/server. --port 0 picks a free port.
// On start it prints "tarvo-server listening on https://ADDR:PORT" and then one line per request.
// SIGTERM or SIGINT stops it cleanly: no new connections, the requests under way answered (at
// most 5 s), the store closed, "tarvo-server stopped", exit status 0.

#include "CloudServer.h"
#include "StoreUrl.h"
#include "LocalCa.h"

#include "platform/Paths.h"
#include "platform/Settings.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tarvo;
using namespace tarvo::server;

int usage(const char* why) {
    std::fprintf(stderr,
                 "tarvo-server: %s\n"
                 "usage: tarvo-server [--port N] [--bind ADDR] [--data-dir DIR] [--api-key KEY] [--settings FILE]\n"
                 "                    [--db sqlite:PATH|postgresql://...] [--rank redis://HOST:PORT] [--threads N] [--request-seconds S] [--idle-seconds S] [--max-requests N]\n"
                 "                    [--event-threads N] [--max-connections N] [--buffer-mb N] [--heal-seconds S]\n"
                 "                    [--plain-http] [--print-nginx-limits]\n",
                 why);
    return 2;
}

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

    std::string portText, bind = "127.0.0.1", dataDir, apiKey, settingsFile, dbUrl, rankUrl, threadsText, requestText,
        idleText, maxRequestsText, eventThreadsText, maxConnectionsText, bufferText, healText;
    bool haveKey = false, plain = false, printLimits = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--port") ok = value(portText);
        else if (a == "--bind") ok = value(bind);
        else if (a == "--data-dir") ok = value(dataDir);
        else if (a == "--api-key") ok = haveKey = value(apiKey);
        else if (a == "--settings") ok = value(settingsFile);
        else if (a == "--db") ok = value(dbUrl);
        else if (a == "--rank") ok = value(rankUrl);
        else if (a == "--threads") ok = value(threadsText);
        else if (a == "--request-seconds") ok = value(requestText);
        else if (a == "--idle-seconds") ok = value(idleText);
        else if (a == "--max-requests") ok = value(maxRequestsText);
        else if (a == "--event-threads") ok = value(eventThreadsText);
        else if (a == "--max-connections") ok = value(maxConnectionsText);
        else if (a == "--buffer-mb") ok = value(bufferText);
        else if (a == "--heal-seconds") ok = value(healText);
        else if (a == "--plain-http") plain = true;
        else if (a == "--print-nginx-limits") printLimits = true;
        else if (a == "--help" || a == "-h") {
            usage("the local cloud API server");
            return 0;
        }
        else return usage(("unknown option " + a).c_str());
        if (!ok) return usage(("missing value for " + a).c_str());
    }

    if (printLimits) {
        // A front must let through every request this server takes, and no larger.
        const CloudOptions limits;
        const HttpLimits head;
        std::printf("client_max_body_size %zu;\nlarge_client_header_buffers 4 %zuk;\n", limits.maxBodyBytes,
                    head.maxHeadBytes / 1024);
        return 0;
    }
    const Paths paths = Paths::defaults();
    std::string error;
    const std::filesystem::path defaults =
        settingsFile.empty() ? paths.dataDir / "settings.json" : std::filesystem::path(settingsFile);
    const std::filesystem::path override =
        settingsFile.empty() ? paths.userDir / "settings.json" : std::filesystem::path();
    auto settings = Settings::load(defaults, override, error);
    if (!settings) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    if (!haveKey) apiKey = settings->getString("cloud.apiKey");
    if (apiKey.empty()) return usage("no API key: set cloud.apiKey or pass --api-key");
    int port = settings->getInt("cloud.port", 8443);
    if (!portText.empty()) {
        try {
            size_t used = 0;
            port = std::stoi(portText, &used);
            if (used != portText.size() || port < 0 || port > 65535) throw std::out_of_range("port");
        } catch (const std::exception&) {
            return usage("--port needs a number from 0 to 65535");
        }
    }
    auto number = [](const std::string& text, double lo, double hi, double& out) {
        if (text.empty()) return true;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (*end != '\0' || !(v >= lo && v <= hi)) return false;
        out = v;
        return true;
    };
    double threads = 8, requestSeconds = 10, idleSeconds = 5, maxRequests = 1000, eventThreads = 0,
           maxConnections = 20000, bufferMb = 256, healSeconds = 60;
    if (!number(threadsText, 1, 1024, threads) || threads != static_cast<int>(threads))
        return usage("--threads needs a whole number from 1 to 1024");
    if (!number(requestText, 0.1, 3600, requestSeconds)) return usage("--request-seconds needs 0.1 to 3600");
    if (!number(idleText, 0.1, 3600, idleSeconds)) return usage("--idle-seconds needs 0.1 to 3600");
    if (!number(maxRequestsText, 1, 1e6, maxRequests) || maxRequests != static_cast<int>(maxRequests))
        return usage("--max-requests needs a whole number from 1 to 1000000");
    if (!number(eventThreadsText, 1, 1024, eventThreads) || eventThreads != static_cast<int>(eventThreads))
        return usage("--event-threads needs a whole number from 1 to 1024");
    if (!number(maxConnectionsText, 1, 1e6, maxConnections) || maxConnections != static_cast<int>(maxConnections))
        return usage("--max-connections needs a whole number from 1 to 1000000");
    if (!number(bufferText, 1, 65536, bufferMb)) return usage("--buffer-mb needs 1 to 65536");
    if (!number(healText, 0.1, 86400, healSeconds)) return usage("--heal-seconds needs 0.1 to 86400");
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
    front.workers = static_cast<int>(threads);
    front.requestSeconds = requestSeconds;
    front.idleSeconds = idleSeconds;
    front.maxRequestsPerConnection = static_cast<int>(maxRequests);
    front.eventThreads = static_cast<int>(eventThreads);
    front.maxConnections = static_cast<int>(maxConnections);
    front.maxBufferedBytes = static_cast<size_t>(bufferMb * 1024 * 1024);
    front.refusalBody = refusalBody;
    front.plain = plain;
    // With the embedded store a read takes microseconds and never waits on a network: reads
    // are answered where they were read. Writes, and every call to a store across the network,
    // go to the workers.
    if (dbUrl.rfind("sqlite:", 0) == 0 && rankUrl.empty())
        front.runInline = [](const HttpRequest& r) { return r.method == "GET"; };
    HttpFront server(front, [&api](const HttpRequest& r) { return handleRequest(api, r); }, logRequest);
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
        server.stop();
    });
    std::printf("tarvo-server listening on %s://%s:%d (data in %s; store %s; %s)\n", plain ? "http" : "https",
                bind.c_str(), bound,
                dir.c_str(), store->describe().c_str(), index->describe().c_str());
    std::fflush(stdout);
    server.run();
    // Wake the waiter in every case.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    store->close();
    std::printf("tarvo-server stopped\n");
    std::fflush(stdout);
    return 0;
}
