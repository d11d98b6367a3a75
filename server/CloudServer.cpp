/*
 * Turns one HTTP request into one JSON envelope. handleRequest checks the API key, the path, the
 * method and, for a POST, the body's type, then decodes the parameters and passes them to
 * CloudApi::call, which checks the uid where one is needed and picks the handler from a table. A
 * handler checks its own fields before it touches the store or the board, and turns their result
 * into an envelope or a refusal. Records and leaderboard pages are read through two answer caches,
 * so each handler that writes must drop what it may have changed, after its write and before it
 * answers.
 */
#include "CloudServer.h"

#include "JsonText.h"
#include "cloudapi/CloudFields.h"
#include "cloudapi/LeaderboardEntry.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tarvo::server {
namespace {

using json = nlohmann::json;

namespace field = cloud::field;
using cloud::Method;

// The library's default object type sorts its keys, so the order given here does not decide the
// order in the text. writtenEnvelope has no such sorting and must write its members in the right
// order itself.
json envelopeJson(json info, int subCode, const std::string& error) {
    return {{cloud::envelope::info, std::move(info)}, {cloud::envelope::subCode, subCode},
            {cloud::envelope::error, error}};
}

CloudAnswer envelope(json info) { return {200, envelopeJson(std::move(info), 0, "").dump()}; }

// The HTTP status is repeated as the envelope's sub-code: a 404 carries sub-code 404, a null info
// and the error text.
CloudAnswer refusal(int status, const std::string& error) {
    return {status, envelopeJson(nullptr, status, error).dump()};
}

// The answer to a store that failed: 503 when its back end cannot be reached.
CloudAnswer storeFailure(CloudStore::Result r) {
    return r == CloudStore::Result::Unavailable ? refusal(503, "storage unavailable, try again later")
                                                : refusal(500, "storage failed");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Counts the code points of valid UTF-8 without control characters; -1 when it is not.
long utf8Chars(const std::string& s, bool allowNewlines) {
    long count = 0;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return -1;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + len > s.size()) return -1;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return -1;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. C0 AF decodes to 0x2F
        // in two bytes, below 0x80, so this overlong form is refused. The upper bound is needed as
        // well, since lead bytes up to F7 pass the mask above, and the surrogates D800 to DFFF are
        // not characters in UTF-8.
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        const bool newline = cp == '\n' || cp == '\r' || cp == '\t';
        if ((cp < 0x20 && !(allowNewlines && newline)) || cp == 0x7F) return -1;
        ++count;
        i += len;
    }
    return count;
}

// The one value of a parameter; error names the fault.
bool single(const CloudCall& c, const std::string& key, std::string& value, std::string& error) {
    // The parameters are a multimap, so a field sent twice is still visible here. It is refused
    // rather than one of its values being picked silently.
    const auto n = c.params.count(key);
    if (n == 0) {
        error = "missing field: " + key;
        return false;
    }
    if (n > 1) {
        error = "repeated field: " + key;
        return false;
    }
    value = c.params.find(key)->second;
    return true;
}

bool validUid(const std::string& uid, size_t maxChars, std::string& error) {
    if (uid.empty() || uid.size() > maxChars) {
        error = "uid must be 1 to " + std::to_string(maxChars) + " characters";
        return false;
    }
    // The loop variable is unsigned because isalnum is undefined for negative values, which a
    // plain char may hold for bytes from 0x80.
    for (unsigned char c : uid) {
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':')) {
            error = "uid may hold only letters, digits and - _ . :";
            return false;
        }
    }
    return true;
}

bool validName(const std::string& name, size_t maxChars, bool allowEmpty, std::string& error) {
    const long n = utf8Chars(name, false);
    // This must come before the cast below, where -1 would turn into a huge count and be reported
    // as a name that is too long.
    if (n < 0) {
        error = "name must be UTF-8 text without control characters";
        return false;
    }
    if (static_cast<size_t>(n) > maxChars) {
        error = "name longer than " + std::to_string(maxChars) + " characters";
        return false;
    }
    if (n == 0 && !allowEmpty) {
        error = "name must not be empty";
        return false;
    }
    return true;
}

bool parseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    // The largest long long has 19 digits, so longer text is refused at once. Nineteen digits can
    // still overflow, as 9999999999999999999 does, and that is left to errno below.
    if (text.empty() || text.size() > 19) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    // strtoll would also take leading blanks and a plus sign; this lets through only digits after
    // an optional minus.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseNumber(const std::string& text, double& out) {
    if (text.empty() || text.size() > 32) return false;
    // Keeps out what strtod takes beyond plain decimals: leading blanks, hexadecimal, "inf" and
    // "nan".
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The characters alone do not make a number: for "1e" strtod stops at the e, so end is not at
    // the terminator. "1e400" overflows to infinity and fails the finite check.
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > 1e15) return false;
    out = v;
    return true;
}

// A save record must be a JSON object: checked without building it (a parse that only accepts).
bool isJsonObject(const std::string& text) {
    // The parser alone would also accept an array, a string or a number, so the first character
    // after the blanks must be a brace. Text of blanks only has no such character and is refused.
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{' && json::accept(text);
}

// An answer written straight into its bytes: the envelope's members in the order a document
// would write them, its info written by `info`.
template <class WriteInfo>
CloudAnswer writtenEnvelope(WriteInfo&& info, size_t expectedBytes = 256) {
    // expectedBytes only sizes the first allocation; a longer answer still fits, at the price of
    // growing the string.
    CloudAnswer a{200, {}};
    a.body.reserve(expectedBytes);
    JsonText j(a.body);
    j.beginObject().key(cloud::envelope::error).string("").key(cloud::envelope::info);
    info(j);
    j.key(cloud::envelope::subCode).integer(0).endObject();
    return a;
}

void writeValue(JsonText& j, double v) { j.number(v); }
void writeValue(JsonText& j, int v) { j.integer(v); }
void writeValue(JsonText& j, const std::string& v) { j.string(v); }

void writeEntry(JsonText& j, const BoardEntry& e) {
    // Levels are stored as checked on their way in (0 to 100000).
    const cloud::LeaderboardEntry row{static_cast<double>(e.num), e.name, static_cast<int>(e.level), e.score};
    j.beginObject();
    // fields() calls this with each key and a pointer to its member, and the member's type picks
    // the writeValue overload. A member of a new type may need an overload of its own.
    auto each = [&](const char* key, auto member) { writeValue(j.key(key), row.*member); };
    cloud::LeaderboardEntry::fields(each);
    j.endObject();
}

// "/default/abc" gives "abc". A path without the prefix gives an empty name, which is looked up
// like any other.
std::string functionOf(const std::string& path) {
    const std::string prefix = "/default/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : std::string();
}

HttpAnswer answer(CloudAnswer&& a) { return {a.status, std::move(a.body), std::move(a.shared)}; }

// A kept answer, or the one `make(keep)` writes: kept when it is a success that `make` did not
// mark as not to keep, and nothing was written since the cache was asked.
template <class Make>
CloudAnswer keptOrMade(AnswerCache& cache, const std::string& key, Make&& make) {
    // The ticket has to be taken before make() reads the store. Taken afterwards, it would hide a
    // write that came during the read, and an outdated answer could be kept.
    AnswerCache::Seen seen = cache.find(key);
    if (seen.text) return {200, {}, std::move(seen.text)};
    bool keep = true;
    CloudAnswer a = make(keep);
    // Failures go out but are not kept, so a passing storage error does not outlive its cause.
    if (a.status != 200 || !keep) return a;
    // From here the text lives in the shared pointer alone. The answer uses it even when the cache
    // declines the offer.
    a.shared = std::make_shared<const std::string>(std::move(a.body));
    a.body.clear();
    cache.offer(key, seen.ticket, a.shared);
    return a;
}

}  // namespace

bool decodeFormComponent(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the input: "%4" has size 2 and is refused at i = 0,
            // while "%41" has size 3 and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= in.size()) return false;
            const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// Use out only after a true result: a malformed field ends the parse with the earlier fields still
// in it.
bool parseForm(const std::string& body, std::multimap<std::string, std::string>& out, size_t maxFields) {
    out.clear();
    size_t start = 0, fields = 0;
    // start may equal the size, which is the empty field after a last '&' or in an empty body. For
    // "a=1&b=2", of size 7, start goes 0, 4, 8 and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        if (++fields > maxFields) {
            out.clear();
            return false;
        }
        const std::string_view field(body.data() + start, end - start);
        if (!field.empty()) {
            // Only the first '=' divides: "a=b=c" is key a with value "b=c". Without one, eq is
            // npos, the whole field becomes the key and the value stays empty. The split comes
            // before decoding, so an encoded %3D or %26 stays part of its key or value.
            const size_t eq = field.find('=');
            std::string key, value;
            if (!decodeFormComponent(field.substr(0, eq), key)) return false;
            if (eq != std::string_view::npos && !decodeFormComponent(field.substr(eq + 1), value)) return false;
            out.emplace(std::move(key), std::move(value));
        }
        start = end + 1;
    }
    return true;
}

// call() searches this table in order, and a function without a row here is answered 404 even
// though its path was recognised.
const CloudApi::Entry CloudApi::kHandlers[] = {
    {cloud::Function::GetGrade, &CloudApi::getGrade},
    {cloud::Function::UpdateGrade, &CloudApi::updateGrade},
    {cloud::Function::GetLeaderboard, &CloudApi::getLeaderboard},
    {cloud::Function::NewPlayer, &CloudApi::newPlayer},
    {cloud::Function::UpdatePlayerName, &CloudApi::updatePlayerName},
    {cloud::Function::GetPlayerData, &CloudApi::getPlayerData},
    {cloud::Function::SavePlayerData, &CloudApi::savePlayerData},
};

// The options are moved into options_ first, so the cache sizes must be read from the member,
// which is declared before both caches. By default 32 MiB splits into 24 for records and 8 for
// pages. Pages also need a rank index that is not shared, since another process could move the
// ranks without this cache being told.
CloudApi::CloudApi(CloudStore& store, Leaderboard& board, CloudOptions options)
    : store_(store),
      board_(board),
      options_(std::move(options)),
      records_(store.soleWriter() ? options_.answerCacheBytes * 3 / 4 : 0),
      pages_(store.soleWriter() && !board.shared() ? options_.answerCacheBytes / 4 : 0) {}

CloudAnswer CloudApi::call(const CloudCall& c) {
    std::string uid, error;
    // The uid is checked once here, so the handlers use it as it is. For a function that needs
    // none it stays empty.
    if (cloud::info(c.function).needsUid &&
        (!single(c, field::uid, uid, error) || !validUid(uid, options_.maxUidChars, error)))
        return refusal(400, error);
    for (const Entry& e : kHandlers)
        if (e.function == c.function) return (this->*e.handler)(c, uid);
    return refusal(404, "no such function");
}

CloudAnswer CloudApi::getLeaderboard(const CloudCall& c, const std::string&) {
    std::string pageText, error;
    long long page = 0;
    if (!single(c, field::page, pageText, error)) return refusal(400, error);
    if (!parseInteger(pageText, 0, 1000000, page)) return refusal(400, "page must be a whole number from 0");
    // The key is the parsed number, not the text sent, so "7" and "007" share one kept page.
    return keptOrMade(pages_, std::to_string(page), [&](bool&) {
        std::vector<BoardEntry> board;
        if (const auto r = board_.page(page, board); r != CloudStore::Result::Ok) return storeFailure(r);
        // The size hint is 64 bytes for the envelope and 80 for each row: 20 rows reserve 1664
        // bytes.
        return writtenEnvelope(
            [&board](JsonText& j) {
                j.beginArray();
                for (const auto& e : board) writeEntry(j, e);
                j.endArray();
            },
            64 + 80 * board.size());
    });
}

CloudAnswer CloudApi::getGrade(const CloudCall&, const std::string& uid) {
    BoardEntry e;
    const auto r = board_.grade(uid, e);
    // A player without a grade is a normal case: status 200 with an empty object, told apart by
    // its sub-code. Other failures get an error status.
    if (r == CloudStore::Result::NotFound) return {200, envelopeJson(json::object(), cloud::kNoGrade, "no grade yet").dump()};
    if (r != CloudStore::Result::Ok) return storeFailure(r);
    return writtenEnvelope([&e](JsonText& j) { writeEntry(j, e); });
}

CloudAnswer CloudApi::getPlayerData(const CloudCall&, const std::string& uid) {
    // The record's escaped copy, made when it was saved, goes from the store into the answer in
    // one copy, and that answer serves every read until the next save: nothing is escaped,
    // built or copied per request.
    return keptOrMade(records_, uid, [&](bool& keep) {
        CloudAnswer a{200, {}};
        JsonText j(a.body);
        j.beginObject().key(cloud::envelope::error).string("").key(cloud::envelope::info).beginObject();
        // The envelope is already half written when the store answers. The two early returns below
        // build a fresh answer and abandon this one, so a partial body is never sent.
        const auto r = store_.appendQuotedData(uid, j.key(cloud::kRecordData).rawValue());
        // Not kept: a flood of unknown players would push the records out.
        if (r == CloudStore::Result::NotFound) {
            keep = false;
            // An unknown player gets status 200 and a null record, not a 404.
            return envelope({{cloud::kRecordData, nullptr}});
        }
        if (r != CloudStore::Result::Ok) return storeFailure(r);
        j.endObject().key(cloud::envelope::subCode).integer(0).endObject();
        return a;
    });
}

CloudAnswer CloudApi::updateGrade(const CloudCall& c, const std::string& uid) {
    std::string name, levelText, scoreText, error;
    long long level = 0;
    double score = 0;
    if (!single(c, field::name, name, error) || !single(c, field::level, levelText, error) ||
        !single(c, field::score, scoreText, error))
        return refusal(400, error);
    // An empty name is allowed here, unlike in writeName: the store then keeps the name the player
    // has.
    if (!validName(name, options_.maxNameChars, true, error)) return refusal(400, error);
    if (!parseInteger(levelText, 0, 100000, level)) return refusal(400, "level must be a whole number from 0");
    if (!parseNumber(scoreText, score)) return refusal(400, "score must be a number from 0");
    // The pages change (a failed write may have reached the store all the same).
    const auto r = board_.update(uid, name, level, score);
    // Every page goes, since one changed score can shift the ranks on many of them. The drop must
    // follow the update: done before it, a page read in between could be kept with the old ranks.
    pages_.dropAll();
    if (r != CloudStore::Result::Ok) return storeFailure(r);
    return envelope(nullptr);
}

CloudAnswer CloudApi::newPlayer(const CloudCall& c, const std::string& uid) { return writeName(c, uid, true); }

CloudAnswer CloudApi::updatePlayerName(const CloudCall& c, const std::string& uid) {
    return writeName(c, uid, false);
}

// With fresh set, a uid that already exists is a conflict (409); without it, a uid that does not
// exist is not found (404). The name is required in both cases.
CloudAnswer CloudApi::writeName(const CloudCall& c, const std::string& uid, bool fresh) {
    std::string name, error;
    if (!single(c, field::name, name, error) || !validName(name, options_.maxNameChars, false, error))
        return refusal(400, error);
    const auto r = fresh ? store_.newPlayer(uid, name) : store_.renamePlayer(uid, name);
    // A graded player's name is on a page (a refusal wrote nothing).
    if (r != CloudStore::Result::Conflict && r != CloudStore::Result::NotFound) pages_.dropAll();
    if (r == CloudStore::Result::Conflict) return refusal(409, "The device has been registered.");
    if (r == CloudStore::Result::NotFound) return refusal(404, "the device is not registered");
    if (r != CloudStore::Result::Ok) return storeFailure(r);
    return envelope(nullptr);
}

CloudAnswer CloudApi::savePlayerData(const CloudCall& c, const std::string& uid) {
    std::string data, error;
    if (!single(c, field::data, data, error)) return refusal(400, error);
    // The text is already percent-decoded, so the limit counts the record's real bytes. Checking
    // it first spares the scan and the JSON parse for a record that is too large.
    if (data.size() > options_.maxDataBytes)
        return refusal(413, "data larger than " + std::to_string(options_.maxDataBytes) + " bytes");
    if (utf8Chars(data, true) < 0) return refusal(400, "data must be UTF-8 text");
    if (!isJsonObject(data)) return refusal(400, "data must be a JSON object");
    // Escaped once, here: every read answers with this copy as it is.
    std::string quoted;
    // Room for the two quotes and a quarter more for escapes: 1000 bytes reserve 1252. A record
    // with more escapes makes the string grow.
    quoted.reserve(data.size() + data.size() / 4 + 2);
    JsonText::appendString(quoted, data);
    const auto r = store_.saveData(uid, data, quoted);
    // Only this player's record is dropped; the pages show ranks, names, levels and scores, which
    // a save does not change.
    records_.drop(uid);  // also when it failed: the write may have reached the store
    if (r != CloudStore::Result::Ok) return storeFailure(r);
    return envelope(nullptr);
}

std::string refusalBody(int status, const std::string& error) { return refusal(status, error).body; }

HttpAnswer handleRequest(CloudApi& api, const HttpRequest& req) {
    const std::string* key = req.header("x-api-key");
    const std::string& expected = api.options().apiKey;
    // The key comes before the path, so a request without the right one gets 401 or 403 whether or
    // not its function exists.
    if (!key || key->empty()) return answer(refusal(401, "missing x-api-key"));
    // The sizes must match first, because the comparison reads key->size() bytes from both
    // strings. CRYPTO_memcmp takes the same time wherever the bytes differ, so the timing does not
    // tell how much of a key was right.
    if (key->size() != expected.size() || CRYPTO_memcmp(key->data(), expected.data(), key->size()) != 0)
        return answer(refusal(403, "wrong x-api-key"));
    const cloud::FunctionInfo* function = cloud::findFunction(functionOf(req.path));
    if (!function) return answer(refusal(404, "no such function"));
    CloudCall c{function->id, {}};
    const Method method = function->method;
    if ((method == Method::Get && req.method != "GET") || (method == Method::Post && req.method != "POST"))
        return answer(refusal(405, std::string("use ") + (method == Method::Get ? "GET" : "POST")));
    // A GET takes its fields from the query alone and a POST from its body alone; the other source
    // is ignored.
    if (method == Method::Get) {
        if (!parseForm(req.query, c.params, api.options().maxFields))
            return answer(refusal(400, "malformed query or too many fields"));
        return answer(api.call(c));
    }
    // Only a form is read: every other kind of body (multipart, JSON, text) is refused whole.
    const std::string* type = req.header("content-type");
    // Parameters after the type are cut off, so "application/x-www-form-urlencoded; charset=UTF-8"
    // passes. A missing header leaves the type empty and ends in the 415 below.
    std::string mediaType = type ? type->substr(0, type->find(';')) : std::string();
    while (!mediaType.empty() && (mediaType.back() == ' ' || mediaType.back() == '\t')) mediaType.pop_back();
    // Media types are compared without regard to case, so the type is lowered before the test.
    for (auto& ch : mediaType) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (mediaType != "application/x-www-form-urlencoded")
        return answer(refusal(415, "send the fields as application/x-www-form-urlencoded"));
    if (!parseForm(req.body, c.params, api.options().maxFields))
        return answer(refusal(400, "malformed form body or too many fields"));
    return answer(api.call(c));
}

}  // namespace tarvo::server
