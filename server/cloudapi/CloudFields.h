#pragma once
// The names in the cloud API's requests and answers, shared by the client and the server.
//
// A request carries form fields (a query for GET, an application/x-www-form-urlencoded body for
// POST). Every answer is the envelope { "info": …, "subCode": 0, "error": "" }:
//   tarvo-get-leaderboard  info: [entry, …], one page
//   tarvo-get-grade        info: entry; subCode kNoGrade and info {} before the first grade
//   tarvo-get-playerdata   info: { "data": the record's JSON text, or null }
//   the writes             info: null; subCode 0 confirms the change
// where an entry is { "num": rank (1 = best), "name", "level", "score" }. A refusal has info
// null, the HTTP status as subCode and the reason in "error".

namespace tarvo::cloud {

// Request fields.
namespace field {
inline constexpr const char* uid = "uid";
inline constexpr const char* name = "name";
inline constexpr const char* level = "level";
inline constexpr const char* score = "score";
inline constexpr const char* page = "page";
inline constexpr const char* data = "data";
}  // namespace field

// Members of the envelope.
namespace envelope {
inline constexpr const char* info = "info";
inline constexpr const char* subCode = "subCode";
inline constexpr const char* error = "error";
}  // namespace envelope

// Members of a leaderboard entry.
namespace entry {
inline constexpr const char* num = "num";
inline constexpr const char* name = "name";
inline constexpr const char* level = "level";
inline constexpr const char* score = "score";
}  // namespace entry

// The member of the save-record answer's info.
inline constexpr const char* kRecordData = "data";

// subCode of a grade answer for a player without a grade yet.
inline constexpr int kNoGrade = 1;

}  // namespace tarvo::cloud
