#pragma once
// The local cloud API: the game's seven server functions over HTTPS, each at "/default/<name>"
// (requests are routed by path; every endpoint host reaches the same server).

#include "AnswerCache.h"
#include "CloudStore.h"
#include "HttpFront.h"
#include "Leaderboard.h"

#include "cloudapi/CloudFunctions.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tarvo::server {

struct CloudOptions {
    std::string apiKey;
    size_t maxBodyBytes = 4 * 1024 * 1024;   // a form body, percent-encoded
    size_t maxDataBytes = 1024 * 1024;       // a save record
    size_t maxNameChars = 64;
    size_t maxUidChars = 128;
    size_t maxHeaders = 100;
    size_t maxFields = 32;                   // of a form or a query (a function takes at most four)
    int threads = 8;
    // Answers kept between the writes that change them (records, leaderboard pages), where the
    // store and the rank index have no other writer; 0 keeps none.
    size_t answerCacheBytes = 32 * 1024 * 1024;
};

// A decoded request of one of the functions, after the checks common to all of them.
struct CloudCall {
    cloud::Function function;
    std::multimap<std::string, std::string> params;
};

struct CloudAnswer {
    int status = 200;
    std::string body;  // JSON envelope
    // When set, the envelope instead: a kept answer, shared with whoever else is sending it.
    AnswerCache::Text shared = nullptr;
};

class CloudApi {
public:
    CloudApi(CloudStore& store, Leaderboard& board, CloudOptions options);
    // The answer to a function call with its parameters (method already checked): the player's
    // uid checked where the function takes one, then the function's own handler.
    CloudAnswer call(const CloudCall& c);
    const CloudOptions& options() const { return options_; }

private:
    // One per function of cloud::kFunctions; `uid` is empty for a function without one.
    using Handler = CloudAnswer (CloudApi::*)(const CloudCall& c, const std::string& uid);
    struct Entry {
        cloud::Function function;
        Handler handler;
    };
    static const Entry kHandlers[];

    CloudAnswer getGrade(const CloudCall& c, const std::string& uid);
    CloudAnswer updateGrade(const CloudCall& c, const std::string& uid);
    CloudAnswer getLeaderboard(const CloudCall& c, const std::string& uid);
    CloudAnswer newPlayer(const CloudCall& c, const std::string& uid);
    CloudAnswer updatePlayerName(const CloudCall& c, const std::string& uid);
    CloudAnswer getPlayerData(const CloudCall& c, const std::string& uid);
    CloudAnswer savePlayerData(const CloudCall& c, const std::string& uid);
    // newPlayer and updatePlayerName: a checked name, then the store's write.
    CloudAnswer writeName(const CloudCall& c, const std::string& uid, bool fresh);

    CloudStore& store_;
    Leaderboard& board_;
    CloudOptions options_;
    // Each record's answer until its next save, and pages until the next write of a grade or
    // a name; empty (size 0) where another process writes the store or moves the index too.
    AnswerCache records_;
    AnswerCache pages_;
};

// The answer to one request read whole: the key, the function and its method, the body's type,
// then the function itself. Every answer is a JSON envelope; no exception's text is ever in one.
HttpAnswer handleRequest(CloudApi& api, const HttpRequest& request);
// The envelope of a refusal.
std::string refusalBody(int status, const std::string& error);

// Decodes one key or value of a form ('+' is a space, %XX a byte); false when it is malformed.
bool decodeFormComponent(std::string_view in, std::string& out);
// Decodes an application/x-www-form-urlencoded body; false when it is malformed or has more than
// maxFields fields (empty ones between '&'s count too), so a large body of tiny fields builds no
// large map.
bool parseForm(const std::string& body, std::multimap<std::string, std::string>& out, size_t maxFields = 32);

}  // namespace tarvo::server
