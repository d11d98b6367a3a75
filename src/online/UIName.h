#pragma once
// The naming pop-up: a first naming registers the device with the server ("tarvo-new-player"),
// a rename changes the name ("tarvo-update-playername"). The name reaches the save record only
// once the server has accepted it; a name of blanks only is refused before anything is sent.
// Script names: uiName/card/title, uiName/card/name (the text input), uiName/card/male (toggle,
// on = male, between the words uiName/card/she and /he), uiName/card/btn0 (register), uiName/card/btn1 (rename), uiName/card/btn2 (cancel),
// uiName/card/limit (shown while the name is at its 16 characters after more were typed).

#include "platform/Screen.h"

#include <functional>
#include <string>

namespace tarvo {

struct GameContext;

class GameSvr;

class UIName final : public Screen {
public:
    using ServerSource = std::function<GameSvr*()>;

    explicit UIName(GameContext& ctx);

    TextInput* name;
    Label* title;
    Button* btn[3];
    Node* activePart;
    Toggle* male;
    Label* limit;  // "16 characters at most", under the input once typing met the limit

    void newPlayer();
    void updateName();
    void onBtnClickCancel();

    // The input's text without white space around it.
    static std::string trimmed(const std::string& text);

protected:
    void onShow() override;
    void update(double dt) override;

private:
    bool takeName(std::string& out);
    // The typed name is sent: none typed or no server shows the error and gives null; otherwise
    // the loading screen goes up and the server is given.
    GameSvr* startRequest(std::string& typed);
    void requestDone();
    void requestFailed();
    void showError(const std::string& text);

    ServerSource gameSvr_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
