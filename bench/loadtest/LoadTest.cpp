// tarvo-loadtest: fills a store with graded players through its bulk path, starts its own
// tarvo-server on a free port, and measures each function over kept HTTPS connections.
//   tarvo-loadtest --players N --connections C [--db URL] [--data-dir DIR] [--seconds S]
//                  [--rank redis://HOST:PORT] [--servers K]
// With --servers K (a shared store: --db postgresql://...) K server processes run, and each
// connection talks to one of them in turn. Prints one line per operation:
//   OP players=N conns=C rps=R p50_ms=X p99_ms=Y errors=E
// (times seen by the client), and on stderr the time inside the server's handler for each,
//   handler OP p50_ms=X p99_ms=Y
// The players are player-0 ... player-<N-1>, with distinct scores over the whole range. With
// --data-dir the filled store stays there (a later run with the same N reuses it, and
// tarvo-server --data-dir DIR serves it).

#include "Leaderboard.h"
#include "MemoryRankIndex.h"
#include "SqliteStore.h"
#include "ServerProcess.h"
#include "StoreUrl.h"

#include "platform/OptionParser.h"

#include <curl/curl.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {

using namespace tarvo;
using namespace tarvo::server;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Passed to the servers with --api-key and sent by every connection as x-api-key; the two must
// stay equal or each request is answered 403.
const std::string kKey = "LoadTestKey0123456789abcdefghijklmnopqrs";

// A file that cannot be opened reads as an empty string, which handlerTimes takes as a log without
// samples.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Distinct scores spread over the whole range: a permutation of 0..n-1, scaled.
double scoreOf(long long i, long long n) {
    // With n = 10, players 1 and 2 get (1000003 % 10) * 10 + 5 = 35 and 65. The product stays near
    // 10^14 for the largest accepted player count, far inside long long.
    const long long step = 1000003;  // a prime: coprime with any n below it and most above
    return static_cast<double>((i * step) % n) * 10 + 5;
}

bool fill(CloudStore& store, long long players) {
    // The last player is written in the final batch, so finding it is taken to mean that an
    // earlier run finished filling the store.
    GradeRow last;
    if (store.grade("player-" + std::to_string(players - 1), last) == CloudStore::Result::Ok) {
        std::fprintf(stderr, "loadtest: the store already holds the players\n");
        return true;
    }
    const auto start = Clock::now();
    std::vector<GradeRow> batch;
    for (long long i = 0; i < players; ++i) {
        batch.push_back({"player-" + std::to_string(i), "Player " + std::to_string(i), {scoreOf(i, players), i % 60, 0}});
        // The second condition flushes the remainder: 45000 players go in as 20000, 20000 and
        // 5000.
        if (batch.size() == 20000 || i + 1 == players) {
            if (store.bulkGrades(batch) != CloudStore::Result::Ok) return false;
            batch.clear();
        }
    }
    std::fprintf(stderr, "loadtest: %lld players stored in %.1f s\n", players,
                 std::chrono::duration<double>(Clock::now() - start).count());
    return true;
}

// Percent-encodes a form value, so that characters such as & = + and % in a record cannot be taken
// for separators or escapes. A quote becomes %22 and a space %20.
std::string encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char is outside what isalnum accepts, and its shift
    // would index before the hex table.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A save record of about 4.5 KB.
std::string record(long long i) {
    std::string r = "{\"saveNum\":" + std::to_string(i) + ",\"name\":\"Player " + std::to_string(i) + "\",\"levels\":[";
    // The length ends the loop, not a count. Each step adds at most four characters, so the
    // finished record is at most 4505 bytes. For i = 5 the numbers begin 5, 42, 79.
    for (int k = 0; r.size() < 4500; ++k) r += (k ? "," : "") + std::to_string((k * 37 + i) % 1000);
    return r + "]}";
}

// One server process with the path of its log, which main needs later to find the handler times of
// each operation.
struct Server {
    ServerProcess process;
    fs::path log;

    bool start(const fs::path& binary, const fs::path& dir, const std::string& db, const std::string& rank,
               int number, std::string& error) {
        const fs::path settings = dir / "loadtest-settings.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the process that reads it starts.
        std::ofstream(settings) << "{\"cloud\": {\"gatewayDomain\": \"localhost\"}}\n";
        // The servers share one folder, so the number keeps their logs apart.
        log = dir / ("loadtest-server-" + std::to_string(number) + ".log");
        // Port 0 asks the system for a free port; the one obtained is read afterwards through
        // port().
        std::vector<std::string> args = {binary.string(), "--port", "0", "--data-dir", dir.string(),
                                         "--api-key", kKey, "--settings", settings.string()};
        if (!db.empty()) {
            args.push_back("--db");
            args.push_back(db);
        }
        if (!rank.empty()) {
            args.push_back("--rank");
            args.push_back(rank);
        }
        return process.start(std::move(args), log, std::chrono::seconds(600), error);
    }
    int port() const { return process.port; }
};

struct Request {
    std::string url;
    std::string body;  // POST when not empty
};

// Rates count finished requests, failed ones included; p50 and p99 are milliseconds.
struct Figures {
    double rps = 0, p50 = 0, p99 = 0;
    long errors = 0;
};

// Sorts the caller's vector in place and takes the element at the truncated position: with 10
// samples, 0.99 gives index 9, the largest. The min keeps p = 1 inside the vector, and no samples
// give 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Sample {
    std::vector<double> ms;
    long errors = 0;
};

// Runs `make` requests over the connections [first, first + conns) for `seconds` on this thread.
Sample runSome(const std::function<Request(long long, int)>& make, int first, int conns, double seconds,
               const std::string& ca, std::atomic<long long>& next) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(conns));
    // Everything one transfer needs until it ends. The request has to live here because curl keeps
    // only a pointer to the POST body, not a copy.
    struct Slot {
        CURL* easy = nullptr;
        Request request;
        std::string answer;
        curl_slist* headers = nullptr;
        Clock::time_point start;
        int number = 0;
    };
    // Sized once and never grown: curl holds pointers to the slots and to their answers, which a
    // reallocation would leave dangling.
    std::vector<Slot> slots(static_cast<size_t>(conns));
    for (int i = 0; i < conns; ++i) slots[static_cast<size_t>(i)].number = first + i;
    std::vector<double> ms;
    long errors = 0;
    // Starts the slot's next request. The number comes from a counter shared by all client
    // threads, so no two requests of a run get the same one. The slot must not be in the multi
    // handle at this point, since its URL and body are replaced.
    auto launch = [&](Slot& s) {
        s.request = make(next++, s.number);
        s.answer.clear();
        curl_easy_setopt(s.easy, CURLOPT_URL, s.request.url.c_str());
        if (s.request.body.empty()) {
            curl_easy_setopt(s.easy, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(s.easy, CURLOPT_POSTFIELDS, s.request.body.c_str());
            curl_easy_setopt(s.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(s.request.body.size()));
        }
        // The clock starts before the handle is added, so a slot's first sample also contains the
        // connection and TLS setup.
        s.start = Clock::now();
        curl_multi_add_handle(multi, s.easy);
    };
    for (auto& s : slots) {
        s.easy = curl_easy_init();
        s.headers = curl_slist_append(nullptr, ("x-api-key: " + kKey).c_str());
        s.headers = curl_slist_append(s.headers, "Content-Type: application/x-www-form-urlencoded");
        // An empty Expect header stops curl from asking for 100-continue on larger bodies, which
        // would add a wait to the measured time.
        s.headers = curl_slist_append(s.headers, "Expect:");
        curl_easy_setopt(s.easy, CURLOPT_HTTPHEADER, s.headers);
        curl_easy_setopt(s.easy, CURLOPT_CAINFO, ca.c_str());
        // Lets the completion loop get from a finished easy handle back to its slot.
        curl_easy_setopt(s.easy, CURLOPT_PRIVATE, &s);
        curl_easy_setopt(s.easy, CURLOPT_TIMEOUT, 10L);
        // The plus turns the lambda into a plain function pointer, which a variadic call needs.
        // Returning anything but the full byte count would make curl abort the transfer.
        curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, +[](char* p, size_t size, size_t n, void* out) {
            static_cast<std::string*>(out)->append(p, size * n);
            return size * n;
        });
        curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s.answer);
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (auto& s : slots) launch(s);
    int running = conns;
    bool stopping = false;
    while (running > 0) {
        // Overwrites running with the number of unfinished transfers. It can be 0 while finished
        // ones still wait to be read, which is why each relaunch below adds one to keep the loop
        // going.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Slot* s = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &s);
            long status = 0;
            curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            // HTTP 200 alone is not success: the envelope must also carry subCode 0. The text is
            // matched without spaces, as the server writes its JSON.
            const bool ok = m->data.result == CURLE_OK && status == 200 && s->answer.find("\"subCode\":0") != std::string::npos;
            if (!ok) {
                // Only the first three failures are printed per client thread, so a run on four
                // threads shows at most twelve.
                if (errors < 3)
                    std::fprintf(stderr, "loadtest: failed request %s: %ld %s %s\n", s->request.url.c_str(), status,
                                 curl_easy_strerror(m->data.result), s->answer.substr(0, 120).c_str());
                ++errors;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s->start).count());
            // The handle must leave the multi before launch can add it again. The message m is not
            // valid after this call, so everything needed from it has been read above.
            curl_multi_remove_handle(multi, m->easy_handle);
            // Past the end no slot is launched again, but requests already under way are waited
            // for and counted.
            if (Clock::now() >= end) stopping = true;
            if (!stopping) {
                launch(*s);
                ++running;
            }
        }
        // Sleeps until a socket is ready or 100 ms pass, instead of spinning on perform.
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (auto& s : slots) {
        // The easy handle goes first because it still refers to the header list; the multi handle
        // goes after all of them.
        curl_easy_cleanup(s.easy);
        curl_slist_free_all(s.headers);
    }
    curl_multi_cleanup(multi);
    return {std::move(ms), errors};
}

// Runs `make` requests over `conns` kept connections for `seconds`, on up to four client threads.
Figures run(const std::function<Request(long long, int)>& make, int conns, double seconds, const std::string& ca) {
    // Never more threads than connections, so every thread has at least one.
    const int threads = std::min(conns, 4);
    std::atomic<long long> next{0};
    std::vector<Sample> samples(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    const auto start = Clock::now();
    for (int t = 0; t < threads; ++t) {
        // Splits the connections without gaps when they do not divide evenly: 10 over 4 threads
        // start at 0, 2, 5 and 7 with 2, 3, 2 and 3 connections.
        const int first = conns * t / threads, count = conns * (t + 1) / threads - first;
        // The loop values are captured by copy because they change while the thread runs. Each
        // thread writes only its own element of samples, and they are read after the joins, so no
        // lock is needed.
        workers.emplace_back([&, t, first, count] {
            samples[static_cast<size_t>(t)] = runSome(make, first, count, seconds, ca, next);
        });
    }
    for (auto& w : workers) w.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> ms;
    Figures f;
    for (auto& s : samples) {
        ms.insert(ms.end(), s.ms.begin(), s.ms.end());
        f.errors += s.errors;
    }
    // Elapsed covers the wait for the last answers too, so requests finishing after the deadline
    // do not inflate the rate.
    f.rps = static_cast<double>(ms.size()) / elapsed;
    f.p50 = percentile(ms, 0.5);
    f.p99 = percentile(ms, 0.99);
    return f;
}

// The handler times the server logged for one function since `from` (a byte offset of its log).
std::pair<double, double> handlerTimes(const std::vector<std::pair<fs::path, size_t>>& logs,
                                       const std::string& function) {
    std::vector<double> ms;
    for (const auto& [log, from] : logs) {
    const std::string text = readFile(log);
    // substr throws when the offset lies past the end, so a log shorter than its offset counts as
    // empty.
    std::istringstream in(text.size() > from ? text.substr(from) : std::string());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string method, name, unit;
        int status;
        double t;
        // Matches the five columns that the server's logRequest writes, for example "GET
        // tarvo-get-grade 200 0.125 ms". Lines of another shape or another function are skipped.
        if (f >> method >> name >> status >> t >> unit && name == function && unit == "ms") ms.push_back(t);
    }
    }
    return {percentile(ms, 0.5), percentile(ms, 0.99)};
}

}  // namespace

// Fills the store, starts the servers on it, then measures the operations one after another. A
// failed request is only counted; a failure while preparing ends the program with an error.
int main(int argc, char** argv) {
    long long players = -1;
    int conns = -1;
    double seconds = 3;
    std::string db, dataDir, rank;
    int servers = 1;
    OptionParser opts("tarvo-loadtest", "fills a store with players, then measures the cloud server under load");
    opts.integer("--players", players, 1LL, 100000000LL, "N", "players in the store")
        .required()
        .integer("--connections", conns, 1, 1000, "C", "connections sending requests at once")
        .required()
        .text("--db", db, "URL", "the store; default: SQLite in the data folder")
        .text("--data-dir", dataDir, "DIR", "keep the filled store there; default: a temporary folder")
        .number("--seconds", seconds, 0.001, 3600, "S", "length of the measured run; default 3")
        .text("--rank", rank, "redis://HOST:PORT", "a shared rank index")
        .integer("--servers", servers, 1, 16, "K", "server processes over a shared store; default 1");
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();
    // rfind from position 0 is a starts-with test; an empty --db, meaning SQLite, fails it as
    // well.
    if (servers > 1 && db.rfind("postgres", 0) != 0) return opts.fail("--servers above 1 needs --db postgresql://...");

    fs::path dir;
    bool temporary = false;
    if (dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "tarvo-loadtest-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        if (!::mkdtemp(pattern.data())) return opts.fail("cannot make a temporary folder");
        dir = pattern;
        temporary = true;
    } else {
        dir = dataDir;
        fs::create_directories(dir);
    }
    {
        std::string error;
        // The store lives only inside this block and is released before any server process opens
        // the same database.
        auto store = openStore(db.empty() ? "sqlite:" + (dir / "cloud.db").string() : db, error);
        if (!store) {
            std::fprintf(stderr, "tarvo-loadtest: %s\n", error.c_str());
            return 1;
        }
        if (!fill(*store, players)) {
            std::fprintf(stderr, "tarvo-loadtest: the store cannot be filled\n");
            return 1;
        }
    }
    // The server program is expected in the same folder as this one, whatever the current
    // directory is.
    const fs::path binary = fs::canonical("/proc/self/exe").parent_path() / "tarvo-server";
    std::vector<std::unique_ptr<Server>> fleet;
    const auto started = Clock::now();
    for (int i = 0; i < servers; ++i) {
        fleet.push_back(std::make_unique<Server>());
        // Servers start one after another, so the time printed below is the sum for the whole
        // fleet.
        if (!fleet.back()->start(binary, dir, db, rank, i, error)) {
            std::fprintf(stderr, "tarvo-loadtest: %s\n", error.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "loadtest: the server started in %.1f s\n",
                 std::chrono::duration<double>(Clock::now() - started).count());
    // Must run before run() starts threads that use curl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::vector<std::string> bases;
    for (const auto& s : fleet) bases.push_back("https://localhost:" + std::to_string(s->port()) + "/default/");
    const std::string ca = (dir / "ca.pem").string();
    // Requests are made by several client threads at once: the choices are a hash of the request's
    // number, and the count of saved records is shared.
    thread_local unsigned long long state = 0;
    // A splitmix64 generator with one state per thread, so the client threads need no lock. Zero
    // means not yet seeded: the first draw takes the thread's id, made odd so that it is not zero.
    // Draws depend on that id and on how many the thread has made.
    auto random = [] {
        if (state == 0) state = std::hash<std::thread::id>{}(std::this_thread::get_id()) | 1;
        unsigned long long z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    auto anyPlayer = [&] { return "player-" + std::to_string(random() % static_cast<unsigned long long>(players)); };
    // One more than the highest number given to a save request so far; it tells get-playerdata
    // which players may have a record.
    std::atomic<long long> saved{0};
    struct Op {
        const char* name;
        std::function<Request(long long, int)> make;
    };
    // The order matters: saves run before loads, so the loads find records. A connection stays
    // with one server, c % servers: with 3 servers, connection 5 uses base 2.
    const std::vector<Op> ops = {
        {"get-leaderboard", [&](long long, int c) { return Request{bases[c % servers] + "tarvo-get-leaderboard?page=0", ""}; }},
        {"get-grade", [&](long long, int c) { return Request{bases[c % servers] + "tarvo-get-grade?uid=" + anyPlayer(), ""}; }},
        {"update-grade",
         [&](long long, int c) {
             // The name is sent empty, which the server accepts for this function. Scores are
             // drawn from 0 to players * 10 - 1, the range the stored ones cover: for 1000 players
             // those run from 5 to 9995.
             return Request{bases[c % servers] + "tarvo-update-grade", "uid=" + anyPlayer() + "&name=&level=" +
                                                             std::to_string(random() % 60) + "&score=" +
                                                             std::to_string(random() % static_cast<unsigned long long>(players * 10))};
         }},
        {"save-playerdata",
         [&](long long i, int c) {
             // Raises saved to i + 1 but never lowers it. With saved at 5, request 3 changes
             // nothing and request 7 makes it 8; a failed exchange reloads seen and the test is
             // repeated.
             for (long long seen = saved.load(); seen < i + 1 && !saved.compare_exchange_weak(seen, i + 1);) {
             }
             return Request{bases[c % servers] + "tarvo-save-playerdata",
                            "uid=player-" + std::to_string(i % players) + "&data=" + encode(record(i))};
         }},
        {"get-playerdata",
         [&](long long, int c) {
             // Kept between 1 and players: the lower bound avoids a modulo by zero when nothing
             // was saved, the upper one follows from saves wrapping around the players. With 100
             // players and 250 saves, n is 100.
             const long long n = std::min(std::max(saved.load(), 1LL), players);
             return Request{bases[c % servers] + "tarvo-get-playerdata?uid=player-" +
                                std::to_string(random() % static_cast<unsigned long long>(n)),
                            ""};
         }},
    };
    for (const auto& op : ops) {
        std::vector<std::pair<fs::path, size_t>> logs;
        // Log sizes are taken before the run, so that only lines added by this operation are read.
        for (const auto& s : fleet) logs.emplace_back(s->log, fs::file_size(s->log));
        const Figures f = run(op.make, conns, seconds, ca);
        std::printf("%s players=%lld conns=%d rps=%.0f p50_ms=%.3f p99_ms=%.3f errors=%ld\n", op.name, players, conns,
                    f.rps, f.p50, f.p99, f.errors);
        std::fflush(stdout);
        // A client can have its answer before the server's log line is in the file; the pause lets
        // late lines arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto [h50, h99] = handlerTimes(logs, std::string("tarvo-") + op.name);
        std::fprintf(stderr, "handler %s p50_ms=%.3f p99_ms=%.3f\n", op.name, h50, h99);
    }
    // The servers go first, since they use the folder that is removed below.
    fleet.clear();
    curl_global_cleanup();
    if (temporary) fs::remove_all(dir);
    return 0;
}
