/*
 * Works out the window's size and place and keeps them in a JSON file. fitting() derives a first
 * size from the usable area, load() reads a kept placement back, restored() bounds it by the
 * displays present, and save() writes it. load() checks only the types of the values, not their
 * ranges, so its result has to pass through restored() before a window opens with it.
 */
#include "platform/WindowPlacement.h"

#include "platform/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace tarvo {

namespace {
constexpr int kDesignWidth = 540, kDesignHeight = 960;
constexpr double kMaxShare = 0.9;  // of the usable height
constexpr int kMinVisible = 64;    // of the window that must lie on a display, each way

// A 9:16 size no larger than the design size and within w × h.
void fitInside(int w, int h, int& outW, int& outH) {
    // Height leads and width follows: 1440 × 810 gives 455 × 810, the division cutting the
    // fraction. When that is too wide, width leads instead: 400 × 900 gives 400 × 711.
    outH = std::min(kDesignHeight, h);
    outW = outH * kDesignWidth / kDesignHeight;
    if (outW > w) {
        outW = w;
        outH = outW * kDesignHeight / kDesignWidth;
    }
    outW = std::max(WindowPlacement::kMinWidth, outW);
    outH = std::max(WindowPlacement::kMinHeight, outH);
}
}  // namespace

WindowPlacement WindowPlacement::fitting(const Area& usable) {
    WindowPlacement p;
    fitInside(usable.w > 0 ? usable.w : kDesignWidth, usable.h > 0 ? int(usable.h * kMaxShare) : kDesignHeight,
              p.width, p.height);
    return p;
}

WindowPlacement WindowPlacement::restored(WindowPlacement kept, const std::vector<Area>& displays, const Area& usable) {
    // A kept size below the legible minimum (an older run, an edited file) is raised to it.
    kept.width = std::max(kept.width, kMinWidth);
    kept.height = std::max(kept.height, kMinHeight);
    // The display's limit comes after the minimum and so wins over it; an area without a size
    // leaves the kept size alone.
    if (usable.w > 0 && usable.h > 0) {
        kept.width = std::min(kept.width, usable.w);
        kept.height = std::min(kept.height, usable.h);
    }
    if (kept.hasPosition) {
        bool seen = false;
        for (const Area& d : displays) {
            int ix = std::min(kept.x + kept.width, d.x + d.w) - std::max(kept.x, d.x);
            int iy = std::min(kept.y + kept.height, d.y + d.h) - std::max(kept.y, d.y);
            // Both overlaps must be reached on the same display. On one 1440 wide, a window at x =
            // 1400 shows only 40 points and loses its position.
            if (ix >= std::min(kMinVisible, kept.width) && iy >= std::min(kMinVisible, kept.height)) seen = true;
        }
        if (!seen) kept.hasPosition = false;
    }
    return kept;
}

std::optional<WindowPlacement> WindowPlacement::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    auto text = readTextFile(file, error);
    if (!text) return std::nullopt;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // is_object() has to come first, since value() throws on anything else; text that failed to
    // parse is no object either.
    if (!j.is_object() || !j.value("width", nlohmann::json()).is_number_integer() ||
        !j.value("height", nlohmann::json()).is_number_integer()) {
        error = file.string() + ": not a window placement; the window opens at its first size";
        return std::nullopt;
    }
    WindowPlacement p;
    p.width = j["width"].get<int>();
    p.height = j["height"].get<int>();
    if (j.contains("x") && j.contains("y") && j["x"].is_number_integer() && j["y"].is_number_integer()) {
        p.x = j["x"].get<int>();
        p.y = j["y"].get<int>();
        p.hasPosition = true;
    }
    p.fullscreen = j.contains("fullscreen") && j["fullscreen"].is_boolean() && j["fullscreen"].get<bool>();
    return p;
}

bool WindowPlacement::save(const std::filesystem::path& file, std::string& error) const {
    nlohmann::json j{{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    if (hasPosition) {
        j["x"] = x;
        j["y"] = y;
    }
    // Written beside the target and renamed over it, so a failed write leaves the previous file as
    // it was.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump() << "\n";
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace tarvo
