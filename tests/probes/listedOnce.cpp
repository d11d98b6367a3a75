// The same struct with each member listed once: accepted.
#include "progress/RecordFields.h"

struct Pair {
    int a = 0;
    int b = 0;
    template <class V>
    static constexpr void fields(V& v) {
        v("a", &Pair::a);
        v("b", &Pair::b);
    }
};
static_assert(tarvo::record::listsEveryMember<Pair>(), "Pair: a member is missing from its field list or listed twice");
