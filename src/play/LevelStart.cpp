#include "play/LevelStart.h"

#include "screens/flow/UIMgr.h"

namespace tarvo {

void playMissionNow() {
    UIMgr* ui = UIMgr::ins;
    if (!ui) return;
    ui->switchMainUi(ui->uiGame);
    if (ui->hrdBlockGame) ui->hrdBlockGame->restart();
}

void startGameFromPlay(int country, int menu, int item) {
    UIMgr* ui = UIMgr::ins;
    if (!ui) return;
    ui->startGame(country, menu, item);
    // Until the daily-attempt notice is built its placeholder would end the road here.
    if (!ui->uiStack.empty() && ui->uiStack.back() == ui->uiNotice && !isBuilt(ui->uiNotice)) {
        ui->popUi(ui->uiNotice);
        playMissionNow();
    }
}

}  // namespace tarvo
