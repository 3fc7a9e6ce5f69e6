// The main menu, for test programs that link the menu.
#include "harness/ScreenProgram.h"

#include "engine/core/Director.h"
#include "menu/MenuScene.h"

namespace {

const bool kAdded = [] {
    harness::ScreenSet& screens = harness::LinkedScreens();
    screens.flow.goToMenu = [] { engine::Director::getInstance().showScene(CMenuScene::createScene()); };
    screens.flow.menuLayer = []() -> engine::Node* { return GetMenuScene(); };
    // This copies the function stored above, so goToMenu has to be assigned first; otherwise the
    // copy would be empty.
    screens.firstScenes["menu"] = screens.flow.goToMenu;
    screens.openLocalRanking.push_back([] {
        if (CMenuScene* menu = GetMenuScene()) menu->OpenRankingList();
        // False, when no menu is up, lets the caller go on to the next screen's entry.
        return GetMenuScene() != nullptr;
    });
    return true;
}();

} // namespace
