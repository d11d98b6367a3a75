#include "CommitTurns.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace tarvo::server {
namespace {

// The futex directly: the standard library's wait spins and yields first, a system call or more
// per sleeper where a group commit takes tens of microseconds anyway.
void sleepWhile(std::atomic<uint32_t>& word, uint32_t seen) {
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void wakeAll(std::atomic<uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

void CommitTurns::waitWritten(uint64_t group) {
    if (lastWritten() >= group) return;
    Channel& c = channels_[group % kChannels];
    c.sleeping.fetch_add(1);
    for (;;) {
        // The word is read before the group is looked at: a group written in between changes
        // the word, so the sleep does not begin.
        const uint32_t seen = c.word.load();
        if (written_.load() >= group) break;
        sleepWhile(c.word, seen);
    }
    c.sleeping.fetch_sub(1);
}

void CommitTurns::written(uint64_t group) {
    written_.store(group);
    Channel& c = channels_[group % kChannels];
    c.word.fetch_add(1);
    if (c.sleeping.load() > 0) wakeAll(c.word);
}

}  // namespace tarvo::server
