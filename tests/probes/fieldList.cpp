// A struct's field list: each member once builds; one member listed twice in place of the other
// (PROBE_WRITE) does not, or the other would never be saved.
#include "progress/RecordFields.h"

struct Pair {
    int a = 0;
    int b = 0;
    template <class V>
    static constexpr void fields(V& v) {
        v("a", &Pair::a);
#ifdef PROBE_WRITE
        v("b", &Pair::a);
#else
        v("b", &Pair::b);
#endif
    }
};
static_assert(tarvo::record::listsEveryMember<Pair>(), "Pair: a member is missing from its field list or listed twice");
