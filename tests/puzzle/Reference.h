#pragma once
// The plain searches over whole layouts, written the long way round: every visited state is a
// Layout in a hash set keyed by its hash and compared with Equals. The fast searches must agree
// with these exactly.

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "puzzle/BlockLogic.h"
#include "puzzle/LayoutOpt.h"

namespace tarvo::reference {

using Layout = BlockLogic::Layout;

// Buckets by hash code and grid: the layout's own hash ignores columns, which makes its buckets
// long; which layouts count as equal is still Equals' decision alone.
struct LayoutHash {
    size_t operator()(const Layout* l) const {
        size_t h = size_t(uint32_t(l->GetHashCode()));
        for (int32_t v : l->signs.cells()) h = h * 31 + size_t(v);
        return h;
    }
};
struct LayoutEq {
    bool operator()(const Layout* a, const Layout* b) const { return a->Equals(*b); }
};

// Successors of c in generation order: blocks in order, -1 before +1.
template <class F>
void forEachMove(const Layout& c, F&& f) {
    for (size_t i = 0; i < c.blocks.size(); ++i) {
        for (int d : {-1, 1}) {
            auto m = LayoutOpt::moveBlock(c.width, c.height, c.signs, c.blocks[i], d);
            if (!m) continue;
            std::vector<BlockLogic::Block> bs = c.blocks;
            bs[i] = *m;
            f(Layout(bs, c.width, c.height));
        }
    }
}

inline std::optional<std::vector<Layout>> solve(const Layout& current) {
    int t = current.targetIndex();
    std::vector<std::unique_ptr<Layout>> store;
    store.push_back(std::make_unique<Layout>(current.clone()));
    std::unordered_set<const Layout*, LayoutHash, LayoutEq> visited{store[0].get()};
    std::vector<const Layout*> frontier{store[0].get()};
    while (!frontier.empty()) {
        std::vector<const Layout*> next;
        for (const Layout* c : frontier) {
            bool done = false;
            const Layout* goal = nullptr;
            forEachMove(*c, [&](Layout n) {
                if (done) return;
                auto owned = std::make_unique<Layout>(std::move(n));
                owned->parent = c;
                const Layout* np = owned.get();
                if (t >= 0) {
                    const auto& b = np->blocks[size_t(t)];
                    if (b.x == b.targetX && b.y == b.targetY) {
                        goal = np;
                        done = true;
                        store.push_back(std::move(owned));
                        return;
                    }
                }
                if (visited.insert(np).second) {
                    next.push_back(np);
                    store.push_back(std::move(owned));
                }
            });
            if (goal) {
                std::vector<const Layout*> chain;
                for (const Layout* p = goal; p; p = p->parent) chain.push_back(p);
                std::vector<Layout> out;
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.push_back(**it);
                return out;
            }
        }
        frontier.swap(next);
    }
    return std::nullopt;
}

struct Levels {
    std::vector<std::vector<Layout>> levels;
    size_t states = 0;
};

inline Levels walk(const Layout& init) {
    Levels r;
    std::vector<std::unique_ptr<Layout>> store;
    store.push_back(std::make_unique<Layout>(init));
    std::unordered_set<const Layout*, LayoutHash, LayoutEq> visited{store[0].get()};
    std::vector<const Layout*> level{store[0].get()};
    r.levels.push_back({init});
    while (!level.empty()) {
        std::vector<const Layout*> next;
        for (const Layout* c : level) {
            forEachMove(*c, [&](Layout n) {
                n.complex = int(r.levels.size());
                auto owned = std::make_unique<Layout>(std::move(n));
                if (visited.insert(owned.get()).second) {
                    next.push_back(owned.get());
                    store.push_back(std::move(owned));
                }
            });
        }
        if (!next.empty()) {
            std::vector<Layout> copy;
            for (const Layout* l : next) copy.push_back(*l);
            r.levels.push_back(std::move(copy));
        }
        level.swap(next);
    }
    r.states = visited.size();
    return r;
}

}  // namespace tarvo::reference
