#pragma once
// The player's save record and its owner. Everything the player has earned lives in one record,
// PlayerData::data, stored as JSON under "gdata" in the preferences store and mirrored to the
// cloud. Code reaches the record through PlayerData::data every time and keeps no reference into
// it: the start-up sync may replace the whole record with the server's copy.
//
// PlayerData::data (and the mission views) are read-only: the record itself is a SaveRecord
// (progress/SaveRecord.h) that the root object owns and hands to the operations of progress/
// alone (Progress, CookingProgress, AchieveProgress, CampaignProgress, SignGifts and the sync,
// RecordSync), so the record changes only through them.
//
// The owner holds what the record's operations tell the player: the messages (which wait until
// the screens run) and the reward presentations.

#include "platform/Clock.h"
#include "progress/NullableList.h"
#include "progress/RecordFields.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// Uploads the record to the game server ("tarvo-save-playerdata"). On success the implementation
// calls `confirmed` with the curSaveNum that was sent (the sync then moves svrSaveNum to it); a
// failure changes nothing and the next turn of the server-save loop tries again.
class SaveUploader {
public:
    virtual ~SaveUploader() = default;
    virtual void savePlayerData(std::string data, int curSaveNum, std::function<void(int curSaveNum)> confirmed) = 0;
};

// Tells the game server the player's new grade (level, score) after a level-up.
class GradeReporter {
public:
    virtual ~GradeReporter() = default;
    virtual void updateGrade() = 0;
};

// A reward item of the reward tip: a picture and a count.
struct RewardItem {
    std::string img;
    int num = 0;
};

// One reward presentation for the animation queue, as produced by the player-level and gift
// rules. The screens turn each into a queue entry: Gift shows the prop-gift pop-up with counts
// num*1, num*1, num*2, num*2 (3 s); LevelUp shows the previous and the new level's icons (2 s);
// Get lists the items whose count is above 0 (2 s, or nothing and one frame when none is).
struct RewardAni {
    enum class Kind { Gift, LevelUp, Get };
    Kind kind = Kind::Get;
    int num = 0;
    std::vector<RewardItem> items;
    double seconds = 0;  // how long it shows; 0 for the presentation's usual time
};

class PlayerData {
public:
    struct Menu {
        bool giftFetched = false;
        NullableList<int> stars;
        NullableList<int> fresh;
        int upgrade = 0;
        int cooklevel = 0;
        int score = 0;
        bool locked = true;
        NullableList<int> gamePlayed;

        template <class V>
        static constexpr void fields(V& v) {
            v("giftFetched", &Menu::giftFetched);
            v("stars", &Menu::stars);
            v("fresh", &Menu::fresh);
            v("upgrade", &Menu::upgrade);
            v("cooklevel", &Menu::cooklevel);
            v("score", &Menu::score);
            v("locked", &Menu::locked);
            v("gamePlayed", &Menu::gamePlayed);
        }
    };

    struct Country {
        NullableList<Menu> menus;

        template <class V>
        static constexpr void fields(V& v) {
            v("menus", &Country::menus);
        }
    };

    struct PlayerAchieve {
        int id = 0;
        int status = 0;  // 0 in progress, 1 reached, 2 received

        template <class V>
        static constexpr void fields(V& v) {
            v("id", &PlayerAchieve::id);
            v("status", &PlayerAchieve::status);
        }
    };

    struct DishAchieve {
        int status = 0;  // 0 nothing, 1 silver claimable, 2 silver received, 3 gold claimable, 4 gold received
        int level = 0;   // 0 none, 1 silver, 2 gold
        int startlevel = 0;

        template <class V>
        static constexpr void fields(V& v) {
            v("status", &DishAchieve::status);
            v("level", &DishAchieve::level);
            v("startlevel", &DishAchieve::startlevel);
        }
    };

    struct Prop {
        int item = 0;
        int number = 0;
        bool unlock = false;

        template <class V>
        static constexpr void fields(V& v) {
            v("item", &Prop::item);
            v("number", &Prop::number);
            v("unlock", &Prop::unlock);
        }
    };

    struct Upgrade {
        int item = 0;
        int level = 0;

        template <class V>
        static constexpr void fields(V& v) {
            v("item", &Upgrade::item);
            v("level", &Upgrade::level);
        }
    };

    struct gift {
        std::optional<std::string> type;  // "prop" or "gold"
        int number = 0;
        int item = 0;

        template <class V>
        static constexpr void fields(V& v) {
            v("type", &gift::type);
            v("number", &gift::number);
            v("item", &gift::item);
        }
    };

    // The save record, members in the order of its JSON text.
    struct Data {
        std::optional<std::string> name;
        int gender = 0;
        int tips = 0;
        int preSelCountry = 0;
        int preSelMenu = 0;
        int preSelMenuItem = 0;
        int preSelCountryCopy = 0;
        int preSelMenuCopy = 0;
        int preSelMenuItemCopy = 0;
        bool musicOn = true;
        bool effectOn = true;
        bool shakeOn = true;
        NullableList<Country> countries = NullableList<Country>::null();
        std::optional<std::string> gameDay;
        int starNum = 0;
        int crownNum = 0;
        NullableList<bool> guide = NullableList<bool>(4, false);
        int playerLevel = 1;
        NullableList<PlayerAchieve> achieves = NullableList<PlayerAchieve>::null();
        NullableList<DishAchieve> dishAchieves = NullableList<DishAchieve>::null();
        NullableList<Prop> props = NullableList<Prop>::null();
        NullableList<Upgrade> upgrades = NullableList<Upgrade>::null();
        int gold = 0;
        std::optional<std::string> signDay;
        int signNum = 0;
        NullableList<gift> gifts = NullableList<gift>::null();
        int goldPurchase = 0;
        int score = 0;
        int saveNum = 0;
        int svrSaveNum = 0;
        bool active = false;
        int activeLevel = 0;
        bool activeReceive = false;
        LocalTime lastActiveDay = minLocalTime();
        NullableList<bool> plot = NullableList<bool>(3, false);
        std::optional<std::string> propStoreTime;
        // Add new members above this line.

        // The field list: the JSON writer and reader both walk it, so it is the one place that
        // names a member's key. To add a member to the record:
        //   1. declare it above with the default a fresh record (or an older record that lacks
        //      it) should have;
        //   2. add one line here, `v("key", &Data::member);`, at the same position as the
        //      declaration (the text is written in this order);
        //   3. add its key to the saved order in tests/progress/SaveRecordTest.cpp
        //      (MembersAreWrittenInDeclaredOrder), at the same position;
        //   4. if it is a struct, give that struct its own `fields` list like the ones above;
        //      supported member types are int, bool, std::optional<std::string>, LocalTime,
        //      NullableList<int|bool> and NullableList<struct with fields>.
        // A member missing from this list, or listed twice, fails the build (see the check after
        // PlayerData).
        // Reading is tolerant: an absent member keeps its default, an unknown key is ignored.
        template <class V>
        static constexpr void fields(V& v) {
            v("name", &Data::name);
            v("gender", &Data::gender);
            v("tips", &Data::tips);
            v("preSelCountry", &Data::preSelCountry);
            v("preSelMenu", &Data::preSelMenu);
            v("preSelMenuItem", &Data::preSelMenuItem);
            v("preSelCountryCopy", &Data::preSelCountryCopy);
            v("preSelMenuCopy", &Data::preSelMenuCopy);
            v("preSelMenuItemCopy", &Data::preSelMenuItemCopy);
            v("musicOn", &Data::musicOn);
            v("effectOn", &Data::effectOn);
            v("shakeOn", &Data::shakeOn);
            v("countries", &Data::countries);
            v("gameDay", &Data::gameDay);
            v("starNum", &Data::starNum);
            v("crownNum", &Data::crownNum);
            v("guide", &Data::guide);
            v("playerLevel", &Data::playerLevel);
            v("achieves", &Data::achieves);
            v("dishAchieves", &Data::dishAchieves, record::SkipNulls{});
            v("props", &Data::props);
            v("upgrades", &Data::upgrades);
            v("gold", &Data::gold);
            v("signDay", &Data::signDay);
            v("signNum", &Data::signNum);
            v("gifts", &Data::gifts);
            v("goldPurchase", &Data::goldPurchase);
            v("score", &Data::score);
            v("saveNum", &Data::saveNum);
            v("svrSaveNum", &Data::svrSaveNum);
            v("active", &Data::active);
            v("activeLevel", &Data::activeLevel);
            v("activeReceive", &Data::activeReceive);
            v("lastActiveDay", &Data::lastActiveDay);
            v("plot", &Data::plot);
            v("propStoreTime", &Data::propStoreTime);
        }
    };

    // The level being played (not saved).
    struct MissionData {
        int level = 0;
        int country = 0;
        int menu = 0;
        int menuItem = 0;
    };

    // Prop item roles.
    static constexpr int kSugar = 0, kSalt = 1, kWater = 2, kIce = 3, kMarrow = 4, kUpgradeCard = 5,
                         kRefreshCard = 6;
    static constexpr const char* kSaveKey = "gdata";
    static constexpr int kMaxRegeneratedCards = 5;

    // The read-only views of the game's record and missions: they show the SaveRecord that lives
    // (progress/SaveRecord.h; the root object owns the game's), null while none does. A write
    // through them does not compile: the record changes only through the operations of
    // progress/, which are handed the writable record when they are built.
    static const Data* const& data;
    static const MissionData* const& mission;
    static const MissionData* const& missionCopy;

    PlayerData() = default;
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // Collaborators, wired by the root object; each may stay unset (then its step is skipped).
    GradeReporter* gradeReporter = nullptr;
    std::function<void(RewardAni)> pushAni;  // the animation queue
    // Shows the player one message (the game's message pop-up). Messages from before start()
    // wait for it; the last one is shown.
    std::function<void(const std::string&)> tellPlayer;

    // What the player is told when the stored progress could not be read, wholly or in part,
    // when it cannot be saved, and when the server's copy replaced the one played offline.
    static constexpr const char* kUnreadableNotice = "Your saved progress could not be read. What could be read was kept.";
    static constexpr const char* kNotSavedNotice = "Progress cannot be saved on this device.";
    static constexpr const char* kServerUnreadableNotice =
        "The kitchen server's copy of your progress could not be read. This device's progress is kept.";
    static constexpr const char* kReplacedNotice =
        "The kitchen server held newer progress, which now plays here. This device's progress was kept aside.";
    // Tells the player `text` now, or once the owner starts when the screens do not run yet.
    void notify(std::string text);
    // The message waiting for start(), empty when none.
    const std::string& pendingNotice() const { return pendingNotice_; }

    static bool isOneDay(LocalTime t1, LocalTime t2);

    // --- Running ---
    // The owner becomes active: the message that waited is shown; from now on the record's loops
    // run (RecordSync::update, Progress::update).
    void start();
    bool started() const { return started_; }

    // --- Reward presentations, on the animation queue ---
    // The gift pop-up for `num` bundles.
    void giftAni(int num);
    void levelUpAni(std::vector<RewardItem> items);
    void getAni(std::vector<RewardItem> items);

    // --- JSON form of the record ---
    static nlohmann::ordered_json toJson(const Data& d);
    static std::string toText(const Data& d);
    // Starts from a fresh record and sets every member present. Nothing only when the text is not
    // a JSON object (error says why); a member of the wrong JSON type keeps its default, the rest
    // is read, and error names every such member (empty when there is none).
    static std::optional<Data> fromJson(const nlohmann::json& j, std::string& error);
    static std::optional<Data> fromText(std::string_view text, std::string& error);

private:
    bool started_ = false;
    std::string pendingNotice_;
};

// Every member of each record struct is in its field list, once.
#define TARVO_RECORD_LISTED(T) \
    static_assert(record::listsEveryMember<T>(), #T ": a member is missing from its field list or listed twice")
TARVO_RECORD_LISTED(PlayerData::Menu);
TARVO_RECORD_LISTED(PlayerData::Country);
TARVO_RECORD_LISTED(PlayerData::PlayerAchieve);
TARVO_RECORD_LISTED(PlayerData::DishAchieve);
TARVO_RECORD_LISTED(PlayerData::Prop);
TARVO_RECORD_LISTED(PlayerData::Upgrade);
TARVO_RECORD_LISTED(PlayerData::gift);
TARVO_RECORD_LISTED(PlayerData::Data);
#undef TARVO_RECORD_LISTED

}  // namespace tarvo
