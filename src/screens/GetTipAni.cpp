#include "screens/GetTipAni.h"

#include "progress/Config.h"

#include <algorithm>

namespace tarvo {

GetTipAni::GetTipAni() : Node("getTipAni") {
    template_ = std::make_unique<GetItem>();
    rowTemplate = template_.get();
    setSize({20, 40});
    setBlocksInput(true);
    auto& dim = make<Panel>("backdrop", Vec2{20, 40}, Color::rgb(0x3A2110, 110), 0.f);
    dim.dropShadow = false;
    card_ = &make<Panel>("card", Vec2{5.4f, 5.2f}, Theme::paper, 0.35f);
    card_->border = Theme::wood;
    getreward = &card_->make<Node>("getreward");
    auto& title = getreward->make<Label>("title", "You got", 0.42f, Theme::tomatoDark);
    title.bold = true;
    title.setPosition({0, 2.0f});
    content = &getreward->make<Node>("content");
    leveUpObj = &card_->make<Node>("levelUp");
    auto& lt = leveUpObj->make<Label>("title", "Level up!", 0.46f, Theme::tomatoDark);
    lt.bold = true;
    lt.setPosition({0, 1.7f});
    before = &leveUpObj->make<Image>("before", "", Vec2{1.5f, 1.5f});
    before->setPosition({-1.4f, 0});
    after = &leveUpObj->make<Image>("after", "", Vec2{1.9f, 1.9f});
    after->setPosition({1.4f, 0});
    auto& arrow = leveUpObj->make<Label>("arrow", "→", 0.6f, Theme::wood);
    arrow.bold = true;
}

void GetTipAni::setGetItems(std::vector<getItem> items, bool levelUp) {
    getItems = std::move(items);
    levelUpAni = levelUp;
}

void GetTipAni::onShow() {
    if (levelUpAni) {
        getreward->hide();
        const Config* cfg = Config::ins;
        int lv = PlayerData::data ? PlayerData::data->playerLevel : 1;
        if (cfg && lv >= 2 && lv - 1 < int(cfg->playerLevels.size()) + 0 && lv - 2 >= 0) {
            before->picture = cfg->playerLevels[size_t(lv - 2)].icon;
            after->picture = cfg->playerLevels[size_t(lv - 1)].icon;
        }
        card_->setSize({5.4f, 4.2f});
        leveUpObj->show();
        return;
    }
    leveUpObj->hide();
    for (GetItem* row : childs) row->remove();
    childs.clear();
    int shown = 0;
    for (const getItem& it : getItems) {
        if (it.num > 0) ++shown;
    }
    // The card grows with the rows; the title stays at its top.
    float h = std::max(3.2f, 2.0f + 0.95f * float(shown));
    card_->setSize({5.4f, h});
    getreward->findAs<Label>("title")->setPosition({0, h / 2 - 0.6f});
    float top = h / 2 - 1.55f;
    int i = 0;
    for (const getItem& it : getItems) {
        if (it.num <= 0) continue;
        auto row = rowTemplate->cloneAs<GetItem>();
        row->setScale(1.f);
        row->setPosition({0, top - 0.95f * float(i++)});
        GetItem& r = content->add(std::move(row));
        r.show();
        r.init(it.img, it.num);
        childs.push_back(&r);
    }
    getreward->show();
}

}  // namespace tarvo
