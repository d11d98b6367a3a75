#pragma once
// Arithmetic on the record's counts that cannot overflow. A record may come from anywhere (an
// old build, the server, a hand-edited file) and carry any int, so every change to a count goes
// through these: results saturate at the bounds instead of wrapping.
//
//   addCount(d.gold, 300);              // gold stays within 0 .. INT_MAX
//   addCount(d.props[k].number, -1);    // never below 0
//   int total = satAdd(total, level);   // a sum that stops at INT_MAX / INT_MIN

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvo {

// a + b within int's range.
constexpr int satAdd(int a, int64_t b) {
    const int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Clamping b first keeps the sum itself inside int64.
    const int64_t s = int64_t(a) + std::clamp<int64_t>(b, lo - hi, hi - lo);
    return int(std::clamp(s, lo, hi));
}

// a * b within int's range.
constexpr int satMul(int a, int b) {
    const int64_t p = int64_t(a) * int64_t(b);
    return int(std::clamp<int64_t>(p, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A count (gold, a prop's number, a level) changed by delta, kept within 0 .. INT_MAX.
constexpr void addCount(int& count, int64_t delta) { count = std::max(0, satAdd(std::max(count, 0), delta)); }

}  // namespace tarvo
