#pragma once
// The shop of the two consumable items (continue, combo keep): the player's santa coins,
// one button per item with the number held, the selected item's name, price and
// description, a buy button and a back button. Buying spends santa coins and adds one
// item, which the player data saves at once.
//
// Opened by the menu as its child "CItemShopLayer" at z-order 2000; the menu passes the
// back key on through DoBackButtonAction. Buttons scripts press: "BackButton",
// "BuyButton" and the two "item_button"s.
#include "data/ItemInfo.h"
#include "flow/LayerNames.h"
#include "menu/ShopWindow.h"

#include <vector>

namespace engine {
class Button;
class Label;
}

class CItemShopLayer : public CShopWindow {
public:
    static constexpr const char* NAME = layer_name::ITEM_SHOP;
    // Tag of the selected button's pulse.
    static constexpr int PULSE_TAG = 2;

    void InitItemButtons();
    void FillItemInfo(ITEM_KIND kind);
    void SelectItem(ITEM_KIND kind);
    void UpdateSantaCoin();
    // The back key: the shop closes.
    void DoBackButtonAction();
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    // The item whose details are shown, for the menu's dump and for tests.
    ITEM_KIND GetSelectedItem() const { return m_eSelectedItem; }
    const std::vector<engine::Button*>& GetItemButtons() const { return m_vecItemButtons; }

private:
    void BuildWindow() override;
    void BuySelected();

    ITEM_KIND m_eSelectedItem = ITEM_KIND_CONTINUE;
    std::vector<engine::Button*> m_vecItemButtons;
    engine::Label* m_pCoinLabel = nullptr;
    engine::Label* m_pNameLabel = nullptr;
    engine::Label* m_pPriceLabel = nullptr;
    engine::Label* m_pDescLabel = nullptr;
    engine::Button* m_pBackButton = nullptr;
    engine::Button* m_pBuyButton = nullptr;
};
