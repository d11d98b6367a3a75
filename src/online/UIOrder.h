#pragma once
// The leaderboard pop-up: ranks 1 to 3 in fixed slots, further ranks as rows, and the player's
// own line at the bottom (the server's entry when it has a name, else the device's record).
// It shows whatever the last setData / setSelf gave it; the main screen opens it once both
// fetches have succeeded.
// Script names: uiOrder/card/slot<i> (i = 0..2, with /name, /level, /score), uiOrder/card/content
// (rows row<i> with /num, /name, /score), uiOrder/card/up, /down (scroll the rows; shown when there are more than fit),
// uiOrder/card/self (with /num, /name, /score, /level), uiOrder/card/close.

#include "online/Envelopes.h"
#include "platform/Screen.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct GameContext;

class OrderItem;

class UIOrder final : public Screen {
public:
    static constexpr int kVisibleRows = 8;

    struct leaderBoard {
        Node* item = nullptr;
        Label* name = nullptr;
        Image* level = nullptr;
        Label* score = nullptr;
    };
    struct selfObj {
        Label* num = nullptr;
        Label* name = nullptr;
        Label* score = nullptr;
        Image* level = nullptr;
    };

    explicit UIOrder(GameContext& ctx);

    OrderItem* rowTemplate;
    Node* content;
    leaderBoard leaderBoards[3];
    selfObj self;
    Node* activePart;

    void setData(std::vector<LeaderboardItem> page) { data_ = std::move(page); }
    void setSelf(std::optional<LeaderboardItem> entry) { selfData_ = std::move(entry); }
    void onBtnClickClose();
    void scrollRows(int delta);

    const std::vector<OrderItem*>& rows() const { return childs_; }

protected:
    void onShow() override;

private:
    void placeRows();

    std::vector<LeaderboardItem> data_;
    std::optional<LeaderboardItem> selfData_;
    std::vector<OrderItem*> childs_;
    int firstRow_ = 0;
    Button* scrollUp_ = nullptr;
    Button* scrollDown_ = nullptr;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
