// A record struct whose field list names one member twice (and so never the other): refused.
#include "progress/RecordFields.h"

struct Pair {
    int a = 0;
    int b = 0;
    template <class V>
    static constexpr void fields(V& v) {
        v("a", &Pair::a);
        v("b", &Pair::a);
    }
};
static_assert(tarvo::record::listsEveryMember<Pair>(), "Pair: a member is missing from its field list or listed twice");
