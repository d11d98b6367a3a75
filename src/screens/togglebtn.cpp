/*
 * Keeps the on/off state in curActive, which picks both the picture and the disc's colour. apply()
 * is the one place that changes the picture and passes the state to Progress.
 */
#include "screens/togglebtn.h"

#include "progress/PlayerData.h"
#include "progress/Progress.h"

namespace tarvo {

togglebtn::togglebtn(Progress& progress, std::string name, Vec2 size) : Node(std::move(name)), progress_(progress) {
    setSize(size);
    image = &make<Image>("image", active, size * 0.7f);
}

void togglebtn::onShow() {
    // The saved setting is read on the first show only; later shows keep the state the taps have
    // left.
    if (started_) return;
    started_ = true;
    curActive = PlayerData::data->musicOn;
    apply();
}

void togglebtn::onTap() {
    curActive = !curActive;
    apply();
}

void togglebtn::apply() {
    image->picture = curActive ? active : inactive;
    progress_.setMusicOn(curActive);
}

void togglebtn::draw(Canvas& c) const {
    float r = std::min(size().x, size().y) / 2;
    c.fillCircle({0, -0.04f}, r, Theme::shadow);
    c.fillCircle({0, 0}, r, curActive ? Theme::butter : Theme::disabled);
}

}  // namespace tarvo
