#pragma once
// The game's read-only tables: cuisines with their dishes and menu items, food pictures, player
// levels, props, cookers, growth achievements, stories, loading tips, sounds, the campaign's
// pictures and the shop's catalogue. Filled once at start from data/config/*.json and the three text resources in
// data/text/, then handed to everything that reads them (const) and never changed.
//
// Pictures and sounds are names (see docs/content.md): "emoji:🍅" is an emoji drawn with the
// colour emoji font, "tray:🍅" the same emoji on a serving tray (the target block), every other
// name ("ui.gold", "block.wood.h2", ...) is a drawing of the art module. Sounds are clip names
// of the sound module ("btn", "move", "pass", ...).

#include "platform/Clock.h"
#include "progress/ConfigFields.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class Settings;

using Picture = std::string;
using Sound = std::string;

// Each table struct lists its JSON members once, in declared order, in `fields(v)` (see
// progress/ConfigFields.h): Config::load reads every table through these lists, and a member
// left out of its list fails the build.

// One dish (a "menu"); also the JSON record of the dishes text resource.
struct CfgFood {
    int startLevel = 0;          // level number of menu item 0; item k plays startLevel + k
    int gift = 0;                // above 0: a gift dish
    std::string name;            // display name
    std::vector<int> items;      // per menu item: its food-item picture index
    std::vector<int> factors;    // ideal fire, seasoning, time on the 1..5 gauge (0 counts as 1)

    template <class V>
    static constexpr void fields(V& v) {
        v("startLevel", &CfgFood::startLevel);
        v("gift", &CfgFood::gift);
        v("name", &CfgFood::name);
        v("items", &CfgFood::items);
        v("factors", &CfgFood::factors);
    }
};

// One cuisine.
struct CfgCountry {
    Picture bg;
    Picture icon;
    Picture menuItemBgNormal;
    Picture menuItemBgGift;
    Picture menuItemBgLock;
    Picture btnPrev;
    Picture btnNext;
    std::string name;            // key of this country in the dishes text resource
    std::vector<CfgFood> foods;  // filled from the dishes text resource

    template <class V>
    static constexpr void fields(V& v) {
        v("bg", &CfgCountry::bg);
        v("icon", &CfgCountry::icon);
        v("menuItemBgNormal", &CfgCountry::menuItemBgNormal);
        v("menuItemBgGift", &CfgCountry::menuItemBgGift);
        v("menuItemBgLock", &CfgCountry::menuItemBgLock);
        v("btnPrev", &CfgCountry::btnPrev);
        v("btnNext", &CfgCountry::btnNext);
        v("name", &CfgCountry::name);
        v("foods", &CfgCountry::foods, CfgFilled{});
    }
};

struct PlayerLevel {
    int level = 0;        // the level number this record stands for
    std::string name;     // title shown
    int starNeed = 0;     // star total at which this level is reached
    Picture icon;

    template <class V>
    static constexpr void fields(V& v) {
        v("level", &PlayerLevel::level);
        v("name", &PlayerLevel::name);
        v("starNeed", &PlayerLevel::starNeed);
        v("icon", &PlayerLevel::icon);
    }
};

struct CfgProp {
    std::string name;
    std::vector<std::string> desc;             // shown once unlocked
    std::vector<std::string> unlockCondition;  // shown while locked
    Picture sprite;

    template <class V>
    static constexpr void fields(V& v) {
        v("name", &CfgProp::name);
        v("desc", &CfgProp::desc);
        v("unlockCondition", &CfgProp::unlockCondition);
        v("sprite", &CfgProp::sprite);
    }
};

struct CfgLevelEffect {
    Picture sprite;
    int effect = 0;

    template <class V>
    static constexpr void fields(V& v) {
        v("sprite", &CfgLevelEffect::sprite);
        v("effect", &CfgLevelEffect::effect);
    }
};

// One cooker: its effect per upgrade level (from level 0) and a description with "{{num}}".
struct CfgUpgrade {
    std::vector<CfgLevelEffect> level;
    std::string desc;

    template <class V>
    static constexpr void fields(V& v) {
        v("levels", &CfgUpgrade::level);
        v("desc", &CfgUpgrade::desc);
    }
};

// Price and slot picture of one upgrade level, shared by all cookers.
struct CfgUpgradeLevel {
    Picture sprite;
    int needMarrow = 0;
    int needgold = 0;

    template <class V>
    static constexpr void fields(V& v) {
        v("sprite", &CfgUpgradeLevel::sprite);
        v("needMarrow", &CfgUpgradeLevel::needMarrow);
        v("needgold", &CfgUpgradeLevel::needgold);
    }
};

// One growth achievement.
struct achieve {
    int id = 0;
    std::string name;
    std::string content;
    std::string type;
    int condition = 0;

    template <class V>
    static constexpr void fields(V& v) {
        v("id", &achieve::id);
        v("name", &achieve::name);
        v("content", &achieve::content);
        v("type", &achieve::type);
        v("condition", &achieve::condition);
    }
};

struct CfgPlot {
    Picture bg;
    std::vector<std::string> desc;  // filled from the plotDesc text resource

    template <class V>
    static constexpr void fields(V& v) {
        v("bg", &CfgPlot::bg);
        v("desc", &CfgPlot::desc, CfgFilled{});
    }
};

// A menu item whose picture dresses one campaign level's board.
struct ActiveBolck {
    int country = 0;
    int menu = 0;
    int item = 0;

    template <class V>
    static constexpr void fields(V& v) {
        v("country", &ActiveBolck::country);
        v("menu", &ActiveBolck::menu);
        v("item", &ActiveBolck::item);
    }
};

struct ActiveImage {
    std::vector<Picture> foodItem;
    Picture stageBg;
    Picture stageShadowBg;
    Picture gameBg;
    std::vector<Picture> uiBg;
    std::vector<ActiveBolck> activeBolcks;

    template <class V>
    static constexpr void fields(V& v) {
        v("foodItem", &ActiveImage::foodItem);
        v("stageBg", &ActiveImage::stageBg);
        v("stageShadowBg", &ActiveImage::stageShadowBg);
        v("gameBg", &ActiveImage::gameBg);
        v("uiBg", &ActiveImage::uiBg);
        v("activeBolcks", &ActiveImage::activeBolcks);
    }
};

// One offer of the shop (data/config/shop.json).
struct CfgShopOffer {
    std::string id;     // the purchase store's product id
    std::string name;
    std::string desc;   // the line under the name (gold pack, video gift)
    Picture picture;
    std::string price;  // a paid pack's price as shown; the store charges it
    int bundles = 0;    // prop bundles it gives
    int upgradeCards = 0;
    int refreshCards = 0;
    int marrow = 0;
    int gold = 0;

    // The price is read beside the list: a paid pack's is a text, the gold pack's a number.
    template <class V>
    static constexpr void fields(V& v) {
        v("id", &CfgShopOffer::id);
        v("name", &CfgShopOffer::name);
        v("desc", &CfgShopOffer::desc, CfgOptional{});
        v("picture", &CfgShopOffer::picture);
        v("price", &CfgShopOffer::price, CfgFilled{});
        v("bundles", &CfgShopOffer::bundles);
        v("upgradeCards", &CfgShopOffer::upgradeCards, CfgOptional{});
        v("refreshCards", &CfgShopOffer::refreshCards, CfgOptional{});
        v("marrow", &CfgShopOffer::marrow, CfgOptional{});
        v("gold", &CfgShopOffer::gold, CfgOptional{});
    }
};

// The shop's catalogue: the gold pack (bought with gold, dearer with each one bought), the video
// gift and the paid packs of the purchase store, in the order the shop shows them.
struct CfgShop {
    static constexpr size_t kMaxPacks = 6;  // the shop's card holds three rows of two
    CfgShopOffer goldPack;
    int goldPackPrice = 0;
    int goldPackPriceStep = 0;
    CfgShopOffer videoGift;
    float marrowChance = 0;  // the gold pack and the video gift also give one marrow this often
    std::vector<CfgShopOffer> packs;
};

struct BlockTex {
    Picture h2, h3, v2, v3;

    template <class V>
    static constexpr void fields(V& v) {
        v("h2", &BlockTex::h2);
        v("h3", &BlockTex::h3);
        v("v2", &BlockTex::v2);
        v("v3", &BlockTex::v3);
    }
};

struct Audios {
    std::vector<Sound> bgs;
    Sound btn;
    Sound pass;
    Sound cooking;
    Sound cookExcellent;
    Sound cookGood;
    Sound btnMove;
    Sound cookerUpgrade;
    Sound glory;
    Sound trace;
    Sound fail = "fail";  // the fail screen (time ran out)
    Sound coin = "coin";  // a reward tip that pays gold

    template <class V>
    static constexpr void fields(V& v) {
        v("bgs", &Audios::bgs);
        v("btn", &Audios::btn);
        v("pass", &Audios::pass);
        v("cooking", &Audios::cooking);
        v("cookExcellent", &Audios::cookExcellent);
        v("cookGood", &Audios::cookGood);
        v("btnMove", &Audios::btnMove);
        v("cookerUpgrade", &Audios::cookerUpgrade);
        v("glory", &Audios::glory);
        v("trace", &Audios::trace);
        v("fail", &Audios::fail, CfgOptional{});
        v("coin", &Audios::coin, CfgOptional{});
    }
};

class Config {
public:
    // The three text resources, as read from data/text/.
    std::string dishes;
    std::string plotDesc;
    std::string tipText;

    std::vector<int> foodItemTrays;
    std::vector<Picture> foodItemsWithTrays;
    std::vector<Picture> foodItemsWithoutTrays;
    std::vector<CfgCountry> countries;
    std::vector<BlockTex> blockTexGroups;
    Audios audios;
    std::vector<PlayerLevel> playerLevels;
    std::vector<float> playerLevelBonus;
    std::vector<CfgProp> propItems;
    std::vector<Picture> propDebuffItems;
    std::vector<Picture> propFrames;
    std::vector<CfgUpgrade> cookerUpgrade;
    std::vector<CfgUpgradeLevel> cookerUpgradeLevels;
    std::vector<Picture> cookerUpgradeActiveLevelImg;
    std::vector<achieve> achieves;
    std::vector<Picture> dishAchieveBg;
    std::vector<Picture> cookingActiveBg;
    std::vector<Picture> cookingNotActiveBg;
    Picture gold;
    std::vector<Picture> tabsBg;
    LocalTime campaignEndTime = makeLocalTime(2019, 12, 26);
    bool campaignEnd = false;
    ActiveImage campaignImages;
    std::vector<PlayerLevel> campaignLevels;
    Audios campaignAudios;
    std::vector<CfgPlot> plots;
    CfgShop shop;
    std::vector<std::string> tipStr;

    // Not part of the picture tables: the ingredient's name per food-item picture index, for
    // lists and notices that show a name beside the picture.
    std::vector<std::string> foodItemNames;

    Config() = default;
    ~Config();
    Config(const Config&) = default;
    Config& operator=(const Config&) = default;

    // Reads every table from dataDir (data/config/*.json, data/text/*.json), parses the three
    // text resources, checks the rules other parts rely on and decides whether the campaign has
    // ended at `now`. levelLineCount is the number of lines of the level file; every dish must fit
    // into it. The campaign end date is the setting "campaignEndTime" (default 2019-12-26).
    // Returns null with an error naming the file and the fault when start-up cannot go on.
    static std::unique_ptr<Config> load(const std::filesystem::path& dataDir, int levelLineCount,
                                        const Settings& settings, LocalTime now, std::string& error);

    // The steps of load: the tables of data/config/, then the text resources of data/text/.
    bool readTables(const std::filesystem::path& configDir, std::string& error);
    bool readTexts(const std::filesystem::path& textDir, std::string& error);

    // The three parse steps of start-up; false with an error naming the resource.
    bool readDishes(std::string& error);
    bool readPlots(std::string& error);
    bool readTipStr(std::string& error);

    // Whether the campaign has ended on the local date of `now` (the time of day plays no part).
    bool hasCampaignEnd(LocalTime now) const;

    // Checks the rules the rest of the game relies on; false with a message naming the file under
    // the data folder and the fault ("config/props.json: ...", "text/dishes.json: ...").
    bool validate(int levelLineCount, std::string& error) const;
    bool validateShop(std::string& error) const;

    // The orthographic half-height of the main view, in world units, so the visible width is
    // always 7.3125 units whatever the screen's aspect.
    static double viewHalfHeight(int screenWidthPx, int screenHeightPx);

    // Country c, dish m of country c, and the food-item picture index of its menu item k; null
    // when an index lies outside the tables (so callers need no bounds checks of their own).
    const CfgCountry* country(int c) const;
    const CfgFood* dish(int c, int m) const;
    const int* item(int c, int m, int k) const;

    // Total number of dishes over all countries, and the flat index of dish m of country c.
    int dishCount() const;
    int flatDishIndex(int country, int menu) const;
};

}  // namespace tarvo
