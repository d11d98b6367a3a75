/*
 * Sifts pointers to entries by their `at`, writing each entry's new index back at every move, so
 * set() and remove() start from the entry without searching. The entries stay their owners'
 * property: one must be removed before it is destroyed or moved in memory.
 */
#include "DeadlineHeap.h"

namespace tarvo::server {

void DeadlineHeap::place(size_t slot, Entry* e) {
    heap_[slot] = e;
    e->slot = slot;
}

void DeadlineHeap::up(size_t slot) {
    Entry* e = heap_[slot];
    while (slot > 0) {
        const size_t parent = (slot - 1) / 2;
        if (heap_[parent]->at <= e->at) break;
        place(slot, heap_[parent]);
        slot = parent;
    }
    place(slot, e);
}

void DeadlineHeap::down(size_t slot) {
    Entry* e = heap_[slot];
    const size_t n = heap_.size();
    for (;;) {
        size_t child = 2 * slot + 1;
        if (child >= n) break;
        if (child + 1 < n && heap_[child + 1]->at < heap_[child]->at) ++child;
        if (e->at <= heap_[child]->at) break;
        place(slot, heap_[child]);
        slot = child;
    }
    place(slot, e);
}

void DeadlineHeap::set(Entry& e, Clock::time_point at) {
    if (at == Clock::time_point::max()) {
        remove(e);
        return;
    }
    if (e.slot == kNone) {
        e.at = at;
        heap_.push_back(&e);
        up(heap_.size() - 1);
        return;
    }
    const bool earlier = at < e.at;
    e.at = at;
    if (earlier) up(e.slot);
    else down(e.slot);
}

void DeadlineHeap::remove(Entry& e) {
    if (e.slot == kNone) return;
    const size_t slot = e.slot;
    Entry* last = heap_.back();
    heap_.pop_back();
    e.slot = kNone;
    e.at = Clock::time_point::max();
    // The entry was itself the last: its slot is now past the end, so nothing may be placed there.
    if (last == &e) return;
    place(slot, last);
    up(slot);
    // The filler may come from another subtree and be earlier than its new parent, or later than
    // its children; at most one of the two sifts moves it.
    down(last->slot);
}

uint64_t DeadlineHeap::popDue(Clock::time_point now) {
    if (heap_.empty() || heap_.front()->at > now) return 0;
    Entry& e = *heap_.front();
    const uint64_t owner = e.owner;
    remove(e);
    return owner;
}

}  // namespace tarvo::server
