#pragma once
// How a colour looks to someone with one of the three dichromacies, at full severity (the
// simulation of Machado, Oliveira and Fernandes, 2009, applied in linear RGB). The colour checks
// of the tests and the contact sheets' colour-vision pictures (tools/sheet) use it.

#include "platform/Geometry.h"

#include <optional>
#include <string_view>

namespace tarvo {

class ColourVision {
public:
    enum class Deficiency { Protanopia, Deuteranopia, Tritanopia };
    static constexpr Deficiency kAll[] = {Deficiency::Protanopia, Deficiency::Deuteranopia, Deficiency::Tritanopia};

    // The colour as seen with the deficiency (alpha kept).
    static Color simulate(Color c, Deficiency d);
    static const char* name(Deficiency d);
    // "protanopia", "deuteranopia", "tritanopia"; nothing for another name.
    static std::optional<Deficiency> byName(std::string_view name);
};

}  // namespace tarvo
