/*
 * Runs the server process from its command line to its exit, or hands over to the backup and
 * restore commands. Start-up is a chain in run(): signals are blocked, options and settings are
 * read, then the certificate, the back ends, the fronts, the metrics port and the log are made,
 * each from members the earlier steps filled. The ports are bound during that chain, so a port
 * that cannot be had is reported as a start-up error, while requests are taken only in serve().
 * There one thread waits for signals and stops the fronts, and the main thread then takes the rest
 * down in a fixed order. The rate limits and the log level are the settings a running server
 * changes, through applyLiveSettings, which start-up uses too.
 */
#include "ServerMain.h"

#include "RequestLog.h"
#include "ServiceNotify.h"
#include "StoreUrl.h"

#include "platform/OptionParser.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace tarvo::server {
namespace {

// The signals a shell or a supervisor may send that must not end the server: taken by the
// waiting thread (and noted) or ignored outright.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGQUIT};
// Left alone, each of these would end the process by its default action. Being in the waited set,
// they stay pending until waitForSignals takes them.
constexpr int kNotedSignals[] = {SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};
// With SIGPIPE ignored, a write to a connection the client has closed fails with EPIPE in that one
// call instead of ending the process.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGTTIN, SIGTTOU, SIGVTALRM, SIGPROF, SIGXFSZ, SIGURG, SIGWINCH};

// The id becomes the first label of a host name, and a DNS label holds at most 63 characters.
// "ab12" passes; "Ab12", "ab-12" and "ab.12" do not, so an id can add no further label to the
// certificate's name.
bool validEndpointId(const std::string& id) {
    if (id.empty() || id.size() > 63) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

ServerMain::~ServerMain() = default;

int ServerMain::run(int argc, char** argv) {
    // Only the first argument can name a command. The array is passed on shifted by one, so the
    // command's word sits where the parser expects the program's name. This comes before the
    // signals are blocked: backup and restore keep the default handling and Ctrl-C ends them.
    if (argc > 1 && (std::string_view(argv[1]) == "backup" || std::string_view(argv[1]) == "restore"))
        return runCommand(argv[1], argc - 1, argv + 1);
    blockSignals();
    raiseDescriptorLimit();
    // A value means the process is done, with that exit status: bad options, the help text or the
    // printed limits. No value means go on and start the server.
    if (const auto status = readOptions(argc, argv)) return *status;
    std::string error;
    // Each step needs the ones before it; the first that fails stops start-up with its reason.
    if (!loadSettings(error) || !makeCertificate(error) || !openBackends(error) || !makeFront(error) ||
        !startMetrics(error) || !startLog(error)) {
        std::fprintf(stderr, "tarvo-server: %s\n", error.c_str());
        return 1;
    }
    // Reached only when every step succeeded, so serve() uses the store, the index and the front
    // without checking them for null. The page front and the metrics endpoint are optional, and it
    // does check those.
    serve();
    return 0;
}

// The stop signals are taken by one waiting thread: blocked here, before any thread starts (the
// store starts some of its own), so every thread inherits the mask.
void ServerMain::blockSignals() {
    // The same set is blocked here and waited on in waitForSignals. sigwait needs its signals
    // blocked in every thread; otherwise one could be delivered to another thread and act by
    // default.
    sigemptyset(&waited_);
    for (const int sig : kStopSignals) sigaddset(&waited_, sig);
    for (const int sig : kNotedSignals) sigaddset(&waited_, sig);
    pthread_sigmask(SIG_BLOCK, &waited_, nullptr);
    for (const int sig : kIgnoredSignals) std::signal(sig, SIG_IGN);
}

// Each connection is a descriptor: take all the system allows this process.
void ServerMain::raiseDescriptorLimit() {
    // The soft limit may be raised as far as the hard one without privilege, for instance from
    // 1024 to 524288. It is an attempt only: if either call fails, start-up goes on with the limit
    // it has.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Parses the command line into config_, whose initial values serve as the defaults, and checks the
// combinations the parser cannot judge by itself. It runs before the settings are loaded, so it
// also records which options were really given; loadSettings fills in the others.
std::optional<int> ServerMain::readOptions(int argc, char** argv) {
    ServerConfig& c = config_;
    OptionParser opts("tarvo-server",
                      "the local cloud API of the game, over HTTPS on one machine (and `tarvo-server backup|restore "
                      "FILE`: a copy of its SQLite store, see their --help)");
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
                                "go, and reads the settings that change without a restart again."},
                    {"Service", "Run by systemd (tarvo-server.service) the server tells it once the store is "
                                "open and the port listens (Type=notify)."},
                    {"See also", "tarvo(6), systemctl(1), systemd.exec(5)"}})
        .integer("--port", c.port, 0, 65535, "N", "port to listen on; 0 picks a free one; default: cloud.port")
        .text("--bind", c.bind, "ADDR", "address to listen on; default 127.0.0.1")
        .text("--data-dir", c.dataDir, "DIR", "certificates and the SQLite store; default: <user folder>/server")
        .text("--api-key", c.apiKey, "KEY", "the key clients sign with; default: cloud.apiKey")
        .text("--api-key-file", c.apiKeyFile, "FILE", "read the key clients sign with from FILE (its first line)")
        .text("--settings", c.settingsFile, "FILE", "settings read instead of data/settings.json and the override")
        .text("--db", c.dbUrl, "sqlite:PATH|postgresql://...", "the store; default: sqlite:<data dir>/cloud.db")
        .text("--rank", c.rankUrl, "redis://[:PASSWORD@]HOST:PORT[/DB]", "a shared rank index; default: in memory")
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
        .text("--web", c.webDir, "DIR", "also serve the files of DIR at / (the browser build: scripts/web.sh)")
        .flag("--plain-http", c.plain, "plain HTTP on a loopback address, for a TLS front on this machine (nginx)")
        .integer("--web-port", c.webPort, 0, 65535, "N",
                 "also serve the --web files and the API over plain HTTP on 127.0.0.1:N, for a browser on this "
                 "machine beside the games' HTTPS port; 0 picks a free one")
        .flag("--print-nginx-limits", c.printLimits,
              "print the nginx directives matching this server's limits, and exit")
        .integer("--metrics-port", c.metricsPort, 0, 65535, "N",
                 "port of /metrics, /healthz and /readyz (plain HTTP); 0 picks a free one; default: "
                 "server.metricsPort, else none")
        .text("--metrics-bind", c.metricsBind, "ADDR", "loopback address of the metrics port; default 127.0.0.1")
        .text("--log-file", c.logFile, "FILE", "the request log in this file (reopened on SIGHUP); default: standard output")
        .text("--log-format", c.logFormat, "text|json", "a line of text per request, or a JSON object; default text")
        .integer("--log-queue-kb", c.logQueueKb, 16, 4 * 1024 * 1024, "N",
                 "KiB of request log lines waiting for a slow destination before lines are dropped; default 16384");
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    // Answered before the settings are read or anything is opened, so the limits can be printed on
    // a machine where the server is not configured.
    if (c.printLimits) {
        printLimits();
        return 0;
    }
    // makeFront dereferences the parsed format without a test, so a wrong name has to be turned
    // away here.
    if (!logFormatNamed(c.logFormat)) return opts.fail("--log-format needs text or json: " + c.logFormat);
    // Whether the option was given is kept apart from its value: an empty --api-key still counts
    // as given, and loadSettings then reports a missing key instead of taking the one from the
    // settings.
    apiKeyGiven_ = opts.given("--api-key");
    apiKeyFileGiven_ = opts.given("--api-key-file");
    if (apiKeyGiven_ && apiKeyFileGiven_) return opts.fail("give --api-key or --api-key-file, not both");
    if (opts.given("--web-port") && c.webDir.empty()) return opts.fail("--web-port serves the files of --web DIR");
    if (opts.given("--web-port") && c.plain)
        return opts.fail("--web-port is beside an HTTPS port; with --plain-http the page is on --port already");
    // Port 0 is a real request for a free port, so the value cannot tell "not given". With --port
    // 0 this is true and cloud.port is not looked at.
    portGiven_ = opts.given("--port");
    metricsPortGiven_ = opts.given("--metrics-port");
    return std::nullopt;
}

// A front must let through every request this server takes, and no larger.
void ServerMain::printLimits() {
    // Both structures are read with their built-in values. makeFront likewise takes the body limit
    // from a default CloudOptions and leaves maxHeadBytes as it is, so a limit changed at run time
    // there would have to be changed here too.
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
    // Kept for reload(), which reads the same two paths again on SIGHUP.
    settingsDefaults_ = defaults;
    settingsOverride_ = override;
    settings_ = Settings::load(defaults, override, error);
    // The recorder does not exist yet, so the log level waits in pendingLevel_ until makeFront
    // hands it over. The null pointer says that nobody needs a list of changes at start-up.
    if (!settings_ || !applyLiveSettings(*settings_, error, nullptr)) return false;
    if (apiKeyFileGiven_) {
        const auto text = readTextFile(config_.apiKeyFile, error);
        if (!text) return false;
        // Cuts at the first CR or LF: "abc\r\n" gives "abc". Without a line end find_first_of
        // returns npos and the whole text is the key; a file that starts with an empty line gives
        // an empty key, which is refused below.
        config_.apiKey = text->substr(0, text->find_first_of("\r\n"));
    } else if (!apiKeyGiven_) {
        config_.apiKey = settings_->getString("cloud.apiKey");
    }
    if (config_.apiKey.empty()) {
        error = "no API key: set cloud.apiKey or pass --api-key";
        return false;
    }
    if (!portGiven_) config_.port = settings_->getInt("cloud.port", 8443);
    // The fallback of -1 means no metrics port: startMetrics does nothing for a negative number,
    // whereas 0 asks for a free port.
    if (!metricsPortGiven_) config_.metricsPort = settings_->getInt("server.metricsPort", -1);
    // Settled before makeCertificate and openBackends, which keep the certificates and the default
    // cloud.db in this folder.
    dir_ = config_.dataDir.empty() ? paths.userDir / "server" : std::filesystem::path(config_.dataDir);
    return true;
}

// The certificate names every endpoint host exactly: clients do not match "*.localhost".
std::vector<std::string> ServerMain::certificateHosts(std::string& error) const {
    const std::string domain = settings_->getString("cloud.gatewayDomain", "localhost");
    // The list starts with one name, so a successful result is never empty and makeCertificate can
    // take an empty list as failure. With the domain "example.test" and the id "ab12" it becomes
    // localhost, example.test and ab12.example.test.
    std::vector<std::string> hosts = {"localhost"};
    if (domain != "localhost") hosts.push_back(domain);
    const auto& endpoints = settings_->get("cloud.endpoints");
    // No endpoints object is not an error: the certificate then covers localhost and the gateway
    // domain alone.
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
    // When the list is empty, error already holds the reason and no certificate is made. Otherwise
    // ensureLocalCa fills files_, from which makeFront takes the certificate and its key.
    return !hosts.empty() && ensureLocalCa(dir_, hosts, files_, error);
}

// The store, the rank index and the board over them.
bool ServerMain::openBackends(std::string& error) {
    if (config_.dbUrl.empty()) config_.dbUrl = "sqlite:" + (dir_ / "cloud.db").string();
    store_ = openStore(config_.dbUrl, error);
    // A null store or index comes with its reason in error, which run() prints.
    if (!store_) return false;
    // A restore waits for every server on the file to stop.
    if (config_.dbUrl.rfind("sqlite:", 0) == 0 && !storeLock_.take(config_.dbUrl.substr(7), error)) return false;
    index_ = openRankIndex(config_.rankUrl, error);
    if (!index_) return false;
    // The board and the API see the back ends through their counters.
    meteredStore_ = std::make_unique<MeteredStore>(*store_);
    // Both wrappers hold on to the objects above, and the board is built on the wrappers.
    // Replacing store_ or index_ later would mean rebuilding all of these and the API too.
    meteredIndex_ = std::make_unique<MeteredRankIndex>(*index_);
    board_ = std::make_unique<Leaderboard>(*meteredStore_, *meteredIndex_, config_.healSeconds);
    return board_->start(error);
}

// The API over the back ends and the front that serves it, bound to its port.
bool ServerMain::makeFront(std::string& error) {
    CloudOptions options;
    options.apiKey = config_.apiKey;
    // The API shares the board and the counted store with the rest of the process, so a call made
    // through it shows up in the error counters that metricSources reads.
    api_ = std::make_unique<CloudApi>(*meteredStore_, *board_, options);
    HttpFrontOptions front;
    // The front gets its body and header limits from the same options as the API, so the two agree
    // on which request is too large.
    front.limits.maxBodyBytes = options.maxBodyBytes;
    front.limits.maxHeaders = options.maxHeaders;
    front.workers = config_.threads;
    front.requestSeconds = config_.requestSeconds;
    front.idleSeconds = config_.idleSeconds;
    front.maxRequestsPerConnection = config_.maxRequests;
    front.eventThreads = config_.eventThreads;
    front.maxConnections = config_.maxConnections;
    // The option may carry a fraction: 1.5 MB becomes 1572864 bytes.
    front.maxBufferedBytes = static_cast<size_t>(config_.bufferMb * 1024 * 1024);
    front.refusalBody = refusalBody;
    front.plain = config_.plain;
    // With the embedded store a read takes microseconds and never waits on a network: reads
    // are answered where they were read. Writes, and every call to a store across the network,
    // go to the workers.
    if (config_.dbUrl.rfind("sqlite:", 0) == 0 && config_.rankUrl.empty())
        front.runInline = [](const HttpRequest& r) { return r.method == "GET"; };
    if (!config_.webDir.empty() && !(web_ = StaticFiles::open(config_.webDir, error))) return false;
    // The handler captures references, not the unique_ptr members. These objects must therefore
    // stay in place for as long as either front can call it.
    CloudApi& api = *api_;
    RateLimiter& limiter = limiter_;
    std::optional<StaticFiles>& web = web_;
    recorder_ = std::make_unique<RequestRecorder>(metrics_, *logFormatNamed(config_.logFormat));
    // Takes over the level that loadSettings read before there was a recorder. From here on
    // applyLiveSettings sets it on the recorder directly.
    recorder_->setLevel(pendingLevel_);
    RequestRecorder& recorder = *recorder_;
    const HttpFront::Handler handler = [&api, &limiter, &web](const HttpRequest& r) {
        // The game's files are not limited: a page loads many at once.
        if (web && StaticFiles::claims(r)) return web->answer(r);
        // admit() gives a finished answer when a limit refuses the request, and the API is then
        // not called. That answer still goes back through the front, so a 429 is recorded like the
        // rest.
        if (auto refused = limiter.admit(r)) return std::move(*refused);
        return handleRequest(api, r);
    };
    front_ = std::make_unique<HttpFront>(front, handler, [&recorder](const HttpExchange& e) { recorder.record(e); });
    if (!front_->useCertificate(files_.serverCert.string(), files_.serverKey.string(), error)) return false;
    // The number returned is the port really bound, which differs from config_.port when that is
    // 0. serve() prints this one. Zero or less means failure, with the reason in error.
    bound_ = front_->bind(config_.bind, config_.port, error);
    return bound_ > 0 && makePageFront(front, handler, error);
}

// A browser does not trust the local authority the games are given, and http://127.0.0.1 is a
// secure context to it: the page gets plain HTTP, on loopback only, beside the HTTPS port.
bool ServerMain::makePageFront(const HttpFrontOptions& options, const HttpFront::Handler& handler, std::string& error) {
    // Negative means --web-port was not given. That is a success with no page front, and
    // pageFront_ stays null.
    if (config_.webPort < 0) return true;
    // A copy of the main front's options, so the request limits, time limits and inline reads
    // carry over and just the lines below differ. The handler is shared too: both ports use the
    // same rate limiter, files and API.
    HttpFrontOptions page = options;
    page.plain = true;
    page.eventThreads = 1;  // one player's browser
    page.workers = 2;
    page.maxConnections = 256;
    RequestRecorder& recorder = *recorder_;
    pageFront_ = std::make_unique<HttpFront>(page, handler, [&recorder](const HttpExchange& e) { recorder.record(e); });
    pageBound_ = pageFront_->bind("127.0.0.1", config_.webPort, error);
    return pageBound_ > 0;
}

// The operators' port, when one is asked for.
bool ServerMain::startMetrics(std::string& error) {
    if (config_.metricsPort < 0) return true;
    // The two callbacks read the front, the store and the index through this object whenever the
    // port is asked, which is why serve() stops the endpoint before it closes the store.
    metricsEndpoint_ = std::make_unique<MetricsEndpoint>(
        metrics_, [this](const ServerMetrics::Sink& sink) { metricSources(sink); },
        [this](std::string& reason) { return ready(reason); });
    metricsBound_ = metricsEndpoint_->bind(config_.metricsBind, config_.metricsPort, error);
    return metricsBound_ > 0;
}

bool ServerMain::startLog(std::string& error) {
    requestlog::Options o;
    o.file = config_.logFile;
    // The option is in KiB: the default 16384 becomes 16777216 bytes, the same 16 MiB that
    // requestlog::Options starts with.
    o.queueBytes = static_cast<size_t>(config_.logQueueKb) * 1024;
    return requestlog::start(o, error);
}

void ServerMain::metricSources(const ServerMetrics::Sink& sink) const {
    const auto gauge = [&](std::string_view name, std::string_view help, double v) { sink({name, "gauge", help, v}); };
    const auto counter = [&](std::string_view name, std::string_view help, double v) {
        sink({name, "counter", help, v});
    };
    gauge("tarvo_open_connections", "Client connections open now.", front_->openConnections());
    gauge("tarvo_body_budget_used_bytes", "Bytes of request bodies being read, of the shared budget.",
          static_cast<double>(front_->bufferedBytes()));
    gauge("tarvo_body_budget_bytes", "The shared budget for request bodies being read.", config_.bufferMb * 1024 * 1024);
    // One snapshot for the three values below. A negative number means the store has no such
    // figure, and the metric is then left out instead of reported as zero.
    const CloudStore::Stats st = store_->stats();
    if (st.logBytes >= 0) gauge("tarvo_sqlite_wal_bytes", "Size of the SQLite write-ahead log.", static_cast<double>(st.logBytes));
    if (st.checkpoints >= 0)
        counter("tarvo_sqlite_checkpoints_total", "Checkpoints that copied the log back into the database.",
                static_cast<double>(st.checkpoints));
    if (st.logRestarts >= 0)
        counter("tarvo_sqlite_log_restarts_total", "Checkpoints that held the writes so the log starts over.",
                static_cast<double>(st.logRestarts));
    counter("tarvo_store_errors_total", "Store calls that failed or could not reach the store.",
            static_cast<double>(meteredStore_->errors()));
    counter("tarvo_rank_index_errors_total", "Rank index calls that could not reach the index.",
            static_cast<double>(meteredIndex_->errors()));
    counter("tarvo_rank_comparisons_total", "Comparisons of the rank index with the store.",
            static_cast<double>(meteredIndex_->comparisons()));
    counter("tarvo_rank_mends_total", "Comparisons that found the rank index different and mended it.",
            static_cast<double>(meteredIndex_->mends()));
    // Each kind gives one sample under the same metric name, told apart by its label. A kind added
    // to RateLimiter appears here without a change, as long as kKinds counts it.
    for (size_t k = 0; k < RateLimiter::kKinds; ++k) {
        const auto kind = static_cast<RateLimiter::Kind>(k);
        const std::string labels = std::string("bucket=\"") + RateLimiter::nameOf(kind) + "\"";
        sink({"tarvo_rate_limited_total", "counter", "Requests answered 429, by the bucket that was empty.",
              static_cast<double>(limiter_.refused(kind)), labels});
    }
    counter("tarvo_log_lines_dropped_total", "Request log lines dropped because the log's destination did not keep up.",
            static_cast<double>(requestlog::droppedLines()));
}

// Ready when the store and the rank index answer.
bool ServerMain::ready(std::string& reason) const {
    GradeRow row;
    // Asks the plain store, not the counted one, so a failing probe does not raise
    // tarvo_store_errors_total. NotFound is a good answer: what matters is that the store replied,
    // not that such a row exists.
    const auto stored = store_->grade("readyz-probe", row);
    if (stored != CloudStore::Result::Ok && stored != CloudStore::Result::NotFound) {
        reason = "the store does not answer";
        return false;
    }
    bool empty = false;
    // The value of empty is not used; an index with nothing in it is ready as well.
    if (index_->empty(empty) != RankIndex::Result::Ok) {
        reason = "the rank index does not answer";
        return false;
    }
    return true;
}

// Takes the settings that may change while the server runs. Both are read and checked before
// either is applied, so a bad log level does not leave new rate limits behind. With changes null
// it only applies; otherwise it also describes what differs, and leaves the text empty when
// nothing does.
bool ServerMain::applyLiveSettings(const Settings& settings, std::string& error, std::string* changes) {
    RateLimitSettings limits;
    if (!RateLimitSettings::from(settings, limits, error)) return false;
    const std::string levelName = settings.getString("server.logLevel", "info");
    const auto level = logLevelNamed(levelName);
    if (!level) {
        error = "server.logLevel needs info, warn, error or off: " + levelName;
        return false;
    }
    // The old values have to be read before configure() and setLevel() replace them, or the
    // comparison below would find no change.
    const RateLimitSettings before = limiter_.settings();
    const RequestLogLevel levelBefore = recorder_ ? recorder_->level() : pendingLevel_;
    limiter_.configure(limits);
    pendingLevel_ = *level;
    if (recorder_) recorder_->setLevel(*level);
    if (!changes) return true;
    changes->clear();
    if (!(before == limits)) *changes += "rate limits " + before.describe() + " -> " + limits.describe();
    if (levelBefore != *level) {
        // The separator is added only after a rate limit text, so a level change alone reads "log
        // level info -> warn".
        if (!changes->empty()) *changes += "; ";
        *changes += "log level " + std::string(nameOf(levelBefore)) + " -> " + std::string(nameOf(*level));
    }
    return true;
}

// Runs on the signal thread while requests are being answered. A failure at any step leaves the
// old values in force and the server running. Other settings in the file, such as cloud.port or
// cloud.apiKey, are read but not applied: they take effect at the next start.
void ServerMain::reload() {
    std::string error, changes;
    const auto settings = Settings::load(settingsDefaults_, settingsOverride_, error);
    if (!settings || !applyLiveSettings(*settings, error, &changes)) {
        std::fprintf(stderr, "tarvo-server: settings not reloaded, the old ones stay: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "tarvo-server: settings reloaded: %s\n", changes.empty() ? "nothing changed" : changes.c_str());
}

void ServerMain::waitForSignals() {
    for (;;) {
        int sig = 0;
        // sigwait returns an error number on failure and sig is then not to be relied on, so the
        // loop waits again.
        if (sigwait(&waited_, &sig) != 0) continue;
        if (sig == SIGHUP) {
            // The log comes first, so a mistake in the settings file does not keep a rotated log
            // from being let go.
            requestlog::reopen();
            reload();
            continue;
        }
        if (sig == SIGUSR1 || sig == SIGUSR2 || sig == SIGALRM) {
            std::fprintf(stderr, "tarvo-server: signal %s ignored (SIGTERM stops, SIGHUP reloads)\n", sigabbrev_np(sig));
            continue;
        }
        // What is left here is a stop signal. The supervisor is told before the fronts stop, since
        // the requests under way may take seconds to finish.
        servicenotify::stopping();
        if (pageFront_) pageFront_->stop();
        front_->stop();
        store_->interrupt();  // a store that does not answer holds no request past the stop
        // The thread ends here and takes no second signal. Later ones stay blocked and pending, so
        // a repeated Ctrl-C does not cut the shutdown short.
        return;
    }
}

void ServerMain::serve() {
    // Tells the main thread whether the waiter has already done its work. The waiter uses it by
    // reference, so it must live until the join below.
    std::atomic<bool> served{false};
    std::thread waiter([this, &served] {
        waitForSignals();
        served = true;
    });
    if (metricsEndpoint_) {
        std::printf("tarvo-server metrics on http://%s:%d/metrics\n", config_.metricsBind.c_str(), metricsBound_);
        metricsEndpoint_->start();
    }
    std::thread pageServer;
    if (pageFront_) {
        // Printed before the listening line, which scripts wait for.
        std::printf("tarvo-server page on http://127.0.0.1:%d/\n", pageBound_);
        // run() holds its thread until the front is stopped, so the page front needs one of its
        // own beside the main front's.
        pageServer = std::thread([this] { pageFront_->run(); });
    }
    std::printf("tarvo-server listening on %s://%s:%d (data in %s; store %s; %s)\n", config_.plain ? "http" : "https",
                config_.bind.c_str(), bound_, dir_.c_str(), store_->describe().c_str(), index_->describe().c_str());
    // Standard output into a pipe or file is fully buffered; without this a script waiting for the
    // listening line would not see it while the server runs.
    std::fflush(stdout);
    servicenotify::ready("listening on " + config_.bind + ":" + std::to_string(bound_) + ", store " +
                         store_->describe());
    // Returns after stop(), normally called by the waiter. Should it return by itself, the waiter
    // is still in sigwait, and the SIGTERM sent below lets it finish.
    front_->run();
    // Wake the waiter in every case.
    if (!served) pthread_kill(waiter.native_handle(), SIGTERM);
    // After this join no interrupt() can reach the store any more, so it can be closed further
    // down.
    waiter.join();
    if (pageServer.joinable()) {
        pageFront_->stop();  // already, after a stop signal
        pageServer.join();
    }
    // From here the order matters: the endpoint goes first because its callbacks read the store
    // and the log's counter. The log stops once both fronts have returned, so that the lines of
    // the last requests are written out with the rest.
    if (metricsEndpoint_) metricsEndpoint_->stop();
    requestlog::stop();
    store_->close();
    std::fflush(stdout);
    requestlog::status("tarvo-server stopped");
}

// Runs backup or restore as a short process of its own, with its own options, and returns the exit
// status. It starts no server and reads no settings file, so the store is found from --data-dir
// and --db alone; a server started with either option needs the same one here.
int ServerMain::runCommand(const std::string& command, int argc, char** argv) {
    std::string file, dataDir, dbUrl;
    OptionParser opts("tarvo-server " + command,
                      command == "backup" ? "a consistent copy of the SQLite store, taken while the server runs"
                                          : "puts a copy in place of the SQLite store; the server must be stopped");
    opts.positional(file, "FILE", command == "backup" ? "the copy to write" : "the copy to put back")
        .required()
        .text("--data-dir", dataDir, "DIR", "the server's data folder; default: <user folder>/server")
        .text("--db", dbUrl, "sqlite:PATH", "the store; default: sqlite:<data dir>/cloud.db");
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    // The same defaults as loadSettings and openBackends use, so without options the command and
    // the server mean the same file.
    const std::filesystem::path dir = dataDir.empty() ? Paths::defaults().userDir / "server" : std::filesystem::path(dataDir);
    if (dbUrl.empty()) dbUrl = "sqlite:" + (dir / "cloud.db").string();
    if (dbUrl.rfind("sqlite:", 0) != 0)
        return opts.fail("backups of PostgreSQL are made with pg_dump and pg_restore (docs/server.md)");
    // Drops the seven characters of "sqlite:", so "sqlite:/srv/cloud.db" becomes "/srv/cloud.db".
    const std::filesystem::path store = dbUrl.substr(7);
    if (command == "backup") {
        BackupReport report;
        if (!backupStore(store, file, report, error)) {
            std::fprintf(stderr, "tarvo-server: backup: %s\n", error.c_str());
            return 1;
        }
        std::printf("tarvo-server: %s copied to %s (%lld bytes, %.2f s)\n", store.c_str(), file.c_str(), report.bytes,
                    report.seconds);
        return 0;
    }
    // Filled by restoreStore with the place where the replaced store was put. When it stays empty,
    // the message below leaves that part out.
    std::filesystem::path aside;
    if (!restoreStore(file, store, aside, error)) {
        std::fprintf(stderr, "tarvo-server: restore: %s\n", error.c_str());
        return 1;
    }
    std::printf("tarvo-server: %s restored from %s%s\n", store.c_str(), file.c_str(),
                aside.empty() ? "" : ("; the store it replaced is kept as " + aside.string()).c_str());
    return 0;
}

}  // namespace tarvo::server
