#pragma once
// Helpers for the save record's field lists (see PlayerData::Data::fields).
//
// Each struct of the record lists its members once, in declared order, in a static
// `fields(visit)` function that calls visit(key, &Struct::member) for each; the JSON writer and reader are visitors over that list. The
// member count of each struct is checked at compile time against the length of its list, and
// every entry must name a member and a key no other entry names, so a member added without its
// line in the list (or listed twice in place of another) fails the build instead of silently
// never being saved.

#include <cstddef>
#include <type_traits>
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

constexpr bool sameKey(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Counts the entries that name `member` or `key`.
template <class M>
struct EntriesNaming {
    M member;
    const char* key;
    std::size_t n = 0;
    template <class M2, class... Tag>
    constexpr void operator()(const char* k, M2 m, Tag...) {
        bool same = sameKey(k, key);
        if constexpr (std::is_same_v<M, M2>) same = same || m == member;
        if (same) ++n;
    }
};

// Whether every entry's member and key appear in the list once.
template <class T>
struct Distinct {
    bool ok = true;
    template <class M, class... Tag>
    constexpr void operator()(const char* k, M m, Tag...) {
        EntriesNaming<M> c{m, k};
        T::fields(c);
        ok = ok && c.n == 1;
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

// Whether T's field list names each member and each key once.
template <class T>
constexpr bool listedOnce() {
    detail::Distinct<T> d;
    T::fields(d);
    return d.ok;
}

// T's field list is its members, each once: with as many entries as members, no member left out.
template <class T>
constexpr bool listsEveryMember() {
    return memberCount<T>() == listedCount<T>() && listedOnce<T>();
}

}  // namespace tarvo::record
