#pragma once
// The save record's copies: the device's, in the preferences store under "gdata", and the game
// server's. The sync loads the device's copy once (load), reshapes it to the configuration and
// repairs the lists that depend on it, then keeps both copies in step: the device's every second,
// the server's every five minutes when the save counter says so. At start-up it makes the choice
// between the device's record and the server's (syncWithServer).
//
// A copy that does not read cleanly is never adopted or overwritten: it is kept aside in the store
// and the player is told (through the record's owner, PlayerData::notify).

#include "progress/PlayerData.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

class Clock;
class Config;
class PrefsStore;
class SaveRecord;

class RecordSync {
public:
    RecordSync(SaveRecord& record, const Config& config, PrefsStore& prefs, Clock& clock, PlayerData& owner);
    RecordSync(const RecordSync&) = delete;
    RecordSync& operator=(const RecordSync&) = delete;

    // The server upload; may stay unset (offline), then nothing is uploaded.
    SaveUploader* uploader = nullptr;

    // --- The device's copy ---
    // Reads the stored record (a fresh one when there is none) and shapes it to the configuration.
    // A stored text that does not read cleanly is kept under "gdata.unreadable.<time>" first; when
    // that fails, or the store cannot be read, the device copy is never written in this run.
    void load();
    // Writes the record under "gdata"; false when the store refused (the player hears it once).
    bool save();
    // The store lost the record (it was damaged and the record could not be copied out of it).
    void reportUnreadable(const std::string& why);

    // --- The server's copy ---
    // Uploads when svrSaveNum < saveNum; true when an upload was sent.
    bool upload();
    // The server confirmed an upload of curSaveNum.
    void uploadConfirmed(int curSaveNum);
    // The start-up sync's choice, once the server has answered without error: a server record
    // with a strictly larger saveNum replaces the record in memory, reshaped and corrected as a
    // load does it (every value that fits is kept); otherwise the local record is uploaded. True
    // when the server's was adopted.
    bool syncWithServer(const std::optional<PlayerData::Data>& server);
    // The same from the server's text. A text that does not read cleanly (not a record, or a
    // member of the wrong type) is never adopted: it is kept aside in the store under
    // "gdata.server-unreadable.<time>", logged, the player is told once a run, and the device's
    // record plays on (and is uploaded as syncWithServer does).
    bool syncWithServerText(std::string_view text);

    // --- Playing before the server has answered (the loading screen's "Play offline") ---
    // The device's copy is played from now on and nothing is uploaded until the server answers:
    // then syncWithServer makes the start-up's choice as usual, keeps the copy that lost it
    // aside in the preferences store (gdata.device.<time> or gdata.server.<time>) and tells the
    // player once when the server's copy replaced the one they were playing. Meanwhile every
    // kAwaitRetrySeconds the server-save loop asks for the server's copy again (askServerCopy).
    static constexpr double kAwaitRetrySeconds = 30.0;
    void playBeforeServerAnswers();
    // The server answered the start-up's fetch (with a record or without one): uploads resume.
    void serverAnswered();
    bool awaitingServer() const { return awaitingServer_; }
    std::function<void()> askServerCopy;

    // --- Running ---
    // Called once per frame with the frame time in seconds, once the owner has started: the
    // device save (1 s) and the server save (300 s, or the retry while the server is awaited).
    void update(double dt);

private:
    // Shapes the record to the configuration (guide and story flags, countries, dishes and items)
    // and runs the corrections; the values that fit are kept.
    void shapeToConfig();
    void correctCounts();  // a negative count from a stored record becomes 0 (with a log line)
    void correctGrowthAchieves();
    void correctDishAchieves();
    void correctProps();
    void correctUpgrades();
    void refreshCardCatchUp();
    // Writes a copy under gdata.<whose>.<time>; false (with a log line) when the store refused.
    bool keepAside(const std::string& whose, const PlayerData::Data& copy);
    void send(const PlayerData::Data& d);

    SaveRecord& record_;
    const Config& config_;
    PrefsStore& prefs_;
    Clock& clock_;
    PlayerData& owner_;

    bool deviceSaveBlocked_ = false;  // the stored record could not be read, or not kept aside
    bool saveFailureTold_ = false;    // the last device save failed and the player was told
    bool awaitingServer_ = false;     // played offline: the start-up's choice waits for the server
    bool serverCopyTold_ = false;     // the unreadable server copy was reported this run
    double saveTimer_ = 0;
    double serverTimer_ = 0;
};

}  // namespace tarvo
