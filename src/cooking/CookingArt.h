#pragma once
// Pictures of the cooking screens: the gauge segments, the marrow switch, the pan over its
// flame, steam, the pot, wok and oven of the cooking animation, the cookers and their upgrade
// slots, the upgrade light, the rain cloud and the story pictures. Registered only when no
// drawing has that name yet.

namespace tarvo {

class Config;
class Drawables;

void registerCookingArt(Drawables& drawables, const Config& config);

}  // namespace tarvo
