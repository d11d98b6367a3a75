// The one place where the game's screens are built into the screen manager's fields. To add a
// screen: include its header and add one line, for example
//   ui.install(ui.uiMain, std::make_unique<UIMain>());
// Fields left out here get a PendingScreen when UIMgr::start runs.

#include "screens/UIError.h"
#include "screens/UIMgr.h"

#include <memory>

namespace tarvo {

void registerScreens(UIMgr& ui) {
    ui.install(ui.uiError, std::make_unique<UIError>());
}

}  // namespace tarvo
