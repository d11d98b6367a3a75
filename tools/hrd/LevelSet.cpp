#include "LevelSet.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "puzzle/HrdMission.h"
#include "puzzle/LayoutOpt.h"
#include "puzzle/StateSearch.h"

namespace tarvo::hrd {

namespace {

using Layout = BlockLogic::Layout;
using Block = BlockLogic::Block;
using BT = BlockLogic::BlockType;

struct Mix {
    int h, v, t;  // two-cell horizontal (target included), two-cell vertical, three-cell
};

// Block mixes for a 6 x 6 board, from sparse to crowded.
const Mix kMixes[] = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {2, 2, 2}, {2, 3, 2}, {3, 3, 2}, {3, 2, 3}, {2, 4, 3},
                      {3, 4, 3}, {4, 3, 3}, {4, 4, 3}, {3, 5, 3}, {5, 4, 3}, {4, 4, 4}, {3, 4, 4}, {4, 5, 3},
                      {5, 5, 2}, {4, 3, 4}, {5, 3, 4}, {3, 6, 3}};

struct Candidate {
    std::string line;
    int moves = 0;
    int mix = 0;
    int row = 0;      // the target's row
    int blocks = 0;
    int family = 0;   // candidates of one climb are variations of each other
    bool used = false;
};

constexpr int W = 6, H = 6;

BlockLogic::Grid holderOf(const std::vector<Block>& blocks) {
    BlockLogic::Grid holder(W, H);
    for (const Block& b : blocks) {
        bool v = BlockLogic::isVertical(b.blockType);
        for (int k = 0; k < BlockLogic::lengthOf(b.blockType); ++k) holder.at(v ? b.x : b.x + k, v ? b.y + k : b.y) = 1;
    }
    return holder;
}

bool place(PuzzleRandom& r, std::vector<Block>& blocks, BT type) {
    BlockLogic::Grid holder = holderOf(blocks);
    Block b(type, -1, -1);
    if (!LayoutOpt::randomPlaceBlock(r, W, H, holder, b)) return false;
    blocks.push_back(b);
    return true;
}

// One placement: the target on its goal in a random row, the rest wherever they fit.
std::vector<Block> placement(PuzzleRandom& r, int mixIndex) {
    const Mix& mix = kMixes[mixIndex];
    std::vector<Block> blocks;
    Block t(BT::H2, W - 2, r.drawMod(H), W - 2, -1);
    t.targetY = t.y;
    blocks.push_back(t);
    for (int i = 1; i < mix.h; ++i) place(r, blocks, BT::H2);
    for (int i = 0; i < mix.v; ++i) place(r, blocks, BT::V2);
    for (int i = 0; i < mix.t; ++i) place(r, blocks, r.draw() % 2 ? BT::H3 : BT::V3);
    return blocks;
}

// The layout of the placement's reachable set farthest from every goal.
std::optional<Candidate> evaluate(const std::vector<Block>& blocks, int mixIndex) {
    StateSearch::Hardest h = StateSearch::hardest(Layout(blocks, W, H), 40000);
    if (!h.complete || !h.layout || h.moves < 2) return std::nullopt;
    Candidate c;
    c.moves = h.moves;
    c.mix = mixIndex;
    c.row = h.layout->blocks[0].y;
    c.blocks = int(h.layout->blocks.size());
    c.line = LevelFile::toLine(*h.layout, h.moves + 1);
    return c;
}

// A small change to a placement: a block taken away, added, or put somewhere else.
std::vector<Block> mutate(PuzzleRandom& r, std::vector<Block> blocks) {
    static const BT kinds[] = {BT::H2, BT::V2, BT::H3, BT::V3, BT::V2};
    int op = r.drawMod(3);
    if (op == 0 && blocks.size() > 8) {
        blocks.erase(blocks.begin() + 1 + r.drawMod(int(blocks.size()) - 1));
    } else if (op == 1 || blocks.size() < 2) {
        place(r, blocks, kinds[r.drawMod(5)]);
    } else {
        size_t i = size_t(1 + r.drawMod(int(blocks.size()) - 1));
        BT type = blocks[i].blockType;
        blocks.erase(blocks.begin() + long(i));
        place(r, blocks, type);
    }
    return blocks;
}

struct Dish {
    int items;
    int lo, hi;        // shortest solutions of its generated levels
    int fixedAt = -1;  // item taken from the hard positions
    int hardIndex = -1;
};

}  // namespace

OptionParser levelSetParser(LevelSetOptions& o) {
    OptionParser p("hrd levelset", "builds the game's level set (data/levels.txt) from the hard positions");
    p.text("--hard", o.hardFile, "FILE", "the seven hard positions, one level line each")
        .required()
        .integer("--seed", o.seed, uint64_t(0), std::numeric_limits<uint64_t>::max(), "S",
                 "seed of the generator; default 20261223")
        .integer("--tries", o.tries, 1LL, 1000000000LL, "N", "generated layouts to choose from; default 4000")
        .integer("--climbs", o.climbs, 0, 100000, "N", "hill climbs for the hardest dishes; default 60");
    return p;
}

int levelSet(const LevelSetOptions& o) {
    const uint64_t seed = o.seed;
    const std::string& hardFile = o.hardFile;
    const long long tries = o.tries;
    const int climbs = o.climbs, climbSteps = 100;
    std::vector<std::string> hard;
    {
        std::ifstream in(hardFile);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) hard.push_back(line);
    }
    if (hard.size() < 7) {
        std::cerr << "hrd: " << hardFile << " needs the seven hard positions\n";
        return 1;
    }

    // The dish plan. Country ticks are 2.0 s, 1.5 s and 1.0 s (100 ticks per bar): the longest
    // finales go where the bar lasts longest, and France stays within reach of 100 seconds.
    std::vector<Dish> plan = {
        // Italy
        {3, 3, 7}, {4, 8, 12}, {4, 13, 18}, {4, 19, 25}, {5, 27, 36}, {5, 40, 48, 4, 5},
        // Japan
        {3, 12, 16}, {4, 17, 22}, {4, 23, 28}, {4, 29, 34}, {5, 35, 40}, {5, 42, 52, 4, 2},
        // France
        {3, 18, 22}, {4, 23, 27}, {4, 29, 33, 0, 6}, {4, 33, 36}, {5, 37, 40}, {5, 40, 45},
        // Headroom: harder levels for later use, the four longest known positions last.
        {25, 44, 75, -1, -1},
    };

    // The pool of candidates, by shortest solution.
    PuzzleRandom r(seed);
    std::vector<Candidate> pool;
    std::set<std::string> seen;
    std::map<int, int> byMoves;
    auto enough = [&] {
        // Enough once every band of the plan has a few more than it needs.
        for (const Dish& d : plan) {
            int need = d.items - (d.fixedAt >= 0 ? 1 : 0);
            if (&d == &plan.back()) need = 21;
            int have = 0;
            for (int m = d.lo; m <= d.hi; ++m) have += byMoves[m];
            if (have < need * 2) return false;
        }
        return true;
    };
    const int nMixes = int(std::size(kMixes));
    for (long long i = 0; i < tries && !(i % 200 == 0 && enough()); ++i) {
        // Sparse mixes make the short early levels; crowded ones the long ones.
        int mix = int(i % 10 == 0 ? r.drawMod(5) : i % 10 < 4 ? 3 + r.drawMod(nMixes - 3) : 8 + r.drawMod(nMixes - 8));
        auto c = evaluate(placement(r, mix), mix);
        if (!c || !seen.insert(c->line).second) continue;
        c->family = int(i);
        ++byMoves[c->moves];
        pool.push_back(*c);
    }
    // Long levels are rare among random placements: climb towards them by small changes,
    // keeping a change whenever the farthest layout gets no shorter.
    for (int chain = 0; chain < climbs; ++chain) {
        int mix = 8 + r.drawMod(nMixes - 8);
        std::vector<Block> cur = placement(r, mix);
        auto c = evaluate(cur, mix);
        int score = c ? c->moves : 0;
        for (int step = 0; step < climbSteps; ++step) {
            std::vector<Block> next = mutate(r, cur);
            auto n = evaluate(next, mix);
            if (!n || n->moves < score) continue;
            cur = std::move(next);
            score = n->moves;
            n->family = int(tries) + chain;
            if (score >= 30 && seen.insert(n->line).second) {
                ++byMoves[n->moves];
                pool.push_back(*n);
            }
        }
    }
    std::cerr << "pool: " << pool.size() << " levels;";
    for (auto [m, n] : byMoves) std::cerr << " " << m << ":" << n;
    std::cerr << "\n";

    std::vector<std::string> out;
    int prevRow = -1, prevMix = -1, prevMoves = 0, prevFamily = -1;
    std::map<int, int> familyUse;
    for (const Dish& d : plan) {
        bool headroom = &d == &plan.back();
        int generated = headroom ? 21 : d.items - (d.fixedAt >= 0 ? 1 : 0);
        prevMoves = std::max(prevMoves, d.lo);
        if (d.fixedAt == 0) {
            out.push_back(hard[size_t(d.hardIndex)]);
            prevMoves = std::max(prevMoves, LevelFile::fromLine(hard[size_t(d.hardIndex)]).bestStep);
        }
        for (int k = 0; k < generated; ++k) {
            int want = generated == 1 ? d.lo : d.lo + (d.hi - d.lo) * k / (generated - 1);
            want = std::max(want, prevMoves);
            // The closest unused candidate at or above the last level of this dish, varying the
            // target row and the block mix from the level before.
            Candidate* best = nullptr;
            long bestScore = 0;
            for (Candidate& c : pool) {
                if (c.used || c.moves < prevMoves || c.moves > d.hi) continue;
                long score = long(std::abs(c.moves - want)) * 10 + (c.row == prevRow ? 4 : 0) + (c.mix == prevMix ? 3 : 0) +
                             (c.family == prevFamily ? 40 : 0) + 15 * familyUse[c.family];
                // The first dish teaches: few blocks on the board.
                if (&d == &plan[0]) score += 8 * c.blocks;
                if (!best || score < bestScore) {
                    best = &c;
                    bestScore = score;
                }
            }
            if (!best) {
                std::cerr << "hrd: no level with " << prevMoves << "-" << d.hi << " moves for line " << out.size()
                          << "; try more --tries\n";
                return 1;
            }
            best->used = true;
            out.push_back(best->line);
            prevRow = best->row;
            prevMix = best->mix;
            prevMoves = best->moves;
            prevFamily = best->family;
            ++familyUse[best->family];
        }
        if (d.fixedAt > 0) out.push_back(hard[size_t(d.hardIndex)]);
        if (headroom)
            for (int hi : {4, 3, 1, 0}) out.push_back(hard[size_t(hi)]);
        prevMoves = 0;
        if (&d == &plan[5] || &d == &plan[11]) prevRow = prevMix = -1;
    }
    if (out.size() != 100) {
        std::cerr << "hrd: built " << out.size() << " lines instead of 100\n";
        return 1;
    }
    for (const std::string& l : out) std::cout << l << "\n";
    return 0;
}

}  // namespace tarvo::hrd
