#pragma once
// A SQLite file layer over the system's for the store's writer: the log's writes that SQLite
// makes in two calls one after the other (a frame's 24-byte header, then its page; the log's
// own header before its first frame) go to the file in one. The small write waits in the file
// object only until the next call on that file, so nothing is ever seen in another order: by
// the time SQLite does anything else with the log (another write elsewhere, a read, a sync, its
// size) or publishes the frames to the readers, the bytes are in the file. Every other file,
// and every other call, passes through as it is.

namespace tarvo::server {

class SqliteLogVfs {
public:
    // The layer's name for sqlite3_open_v2, registered on first use (not as the default);
    // null when it could not be (then the system's is used).
    static const char* name();
};

}  // namespace tarvo::server
