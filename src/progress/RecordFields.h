#pragma once
// Helpers for the save record's field lists (see PlayerData::Data::fields).
//
// Each struct of the record lists its members once, in declared order, in a static
// `fields(visit)` function that calls visit(key, &Struct::member) for each; the JSON writer and reader are visitors over that list. The
// member count of each struct is checked at compile time against the length of its list, so a
// member added without its line in the list fails the build instead of silently never being
// saved.

#include <cstddef>
#include <utility>

namespace tarvo::record {

// Passed as a third argument for a list of objects whose null entries the reader drops.
struct SkipNulls {};

namespace detail {

struct AnyMember {
    template <class T>
    operator T&() const;  // NOLINT: only used in unevaluated brace-initialisation
};

template <class T, class... A>
concept BraceInitialisable = requires { T{std::declval<A>()...}; };

template <class T, class... A>
constexpr std::size_t memberCount() {
    if constexpr (BraceInitialisable<T, A..., AnyMember>)
        return memberCount<T, A..., AnyMember>();
    else
        return sizeof...(A);
}

// Counts the entries of a field list.
struct Counter {
    std::size_t n = 0;
    template <class M, class... Tag>
    constexpr void operator()(const char*, M, Tag...) {
        ++n;
    }
};

}  // namespace detail

// The number of members of the aggregate T.
template <class T>
constexpr std::size_t memberCount() {
    return detail::memberCount<T>();
}

// The number of entries in T's field list.
template <class T>
constexpr std::size_t listedCount() {
    detail::Counter c;
    T::fields(c);
    return c.n;
}

}  // namespace tarvo::record
