// A screen that declares a friend or a key of its own (here the name the record's tests once
// used) and tries to reach the game's record through an operation it was handed: it can read
// through the operation; the writable record (PROBE_WRITE) stays out of reach, since no class of
// progress/ names a friend and the record is a private member of the operations alone.
#include "flow/GameContext.h"
#include "progress/Progress.h"
#include "progress/SaveRecord.h"

namespace tarvo {
struct RecordEdit {
#ifdef PROBE_WRITE
    static void write(GameContext& ctx) { ctx.progress.record_.data.gold = 1000; }
#else
    static int read(GameContext& ctx) { return ctx.progress.gold(); }
#endif
};
}  // namespace tarvo
