#pragma once
// The costume shop: the reindeer as a preview, the player's santa coins and a scrolling
// list of costume groups (costume id div 100). A group opens the group window with its
// costumes; a costume opens the detail window with its name, its price and the buy and
// equip buttons. A costume may be tried on the preview without owning it; buying and
// equipping change the player data, which saves itself.
//
// Opened by the menu as its child "CShopLayer" at z-order 2000; the menu passes the back
// key on through DoBackButtonAction. Buttons scripts press: "BackButton", the list cells
// "OpenSubItemsBtn", the group window's costumes "ItemsBtn", "GroupCloseButton", and in
// the detail window "BuyButton", "EquipButton", "DetailCloseButton".
#include "flow/LayerNames.h"
#include "menu/ShopWindow.h"

#include <cstdint>
#include <map>
#include <vector>

class CPlayerComponent;
namespace engine {
class Button;
class Label;
class ListView;
class Sprite;
}

class CShopLayer : public CShopWindow {
public:
    static constexpr const char* NAME = layer_name::SHOP;
    // The group window has this many places.
    static constexpr size_t GROUP_SIZE = 8;

    void InitItemList();
    void OpenSubItemsWindow(uint32_t groupKey);
    void CloseSubItemsWindow();
    void OpenSubWindow(uint32_t costumeId);
    void CloseSubWindow();
    void UpdateEquipButtonState();
    void UpdateEquipedLabel();
    void UpdateEquipedLabelInSubItemWindow();
    void UpdateSantaCoin();
    // The back key: closes the detail window, else the group window, else the shop.
    void DoBackButtonAction();
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    // What the shop shows, for the menu's dump and for tests: the costume of the open
    // detail window (0 when closed) and the group of the open group window (0 when closed;
    // IsSubItemsWindowOpen tells group 0, ids below 100, from none).
    uint32_t GetSelectedCostume() const { return m_nSelectedCostume; }
    uint32_t GetOpenGroup() const { return m_nOpenGroup; }
    bool IsSubItemsWindowOpen() const { return m_pSubItemsWindowCloseButton != nullptr; }
    bool IsSubWindowOpen() const { return m_pSubWindowCloseButton != nullptr; }
    const std::map<uint32_t, std::vector<uint32_t>>& GetGroupMap() const { return m_mapGroup; }
    engine::Node* GetCharacter() const { return m_pCharacter; }

private:
    // A group of more than GROUP_SIZE costumes has a list cell per GROUP_SIZE; `page`
    // says which of them a window shows.
    void OpenSubItemsWindow(uint32_t groupKey, size_t page);
    void BuySelected();
    // The equip button: puts on, takes off, tries on or ends the try-on, by its state.
    void ToggleEquip();
    void BuildGroupMap();
    void BuildWindow() override;
    void StopHighlight();
    // A list cell or a costume button: the plate, its two black backgrounds and the picture.
    engine::Button* MakeCostumeCell(uint32_t costumeId, bool tinted, const char* name, int userValue);
    bool IsWorn(uint32_t costumeId) const;
    void PlaceCharacterHome();

    std::map<uint32_t, std::vector<uint32_t>> m_mapGroup;
    uint32_t m_nSelectedCostume = 0;
    uint32_t m_nOpenGroup = 0;
    size_t m_nOpenGroupPage = 0;
    engine::Node* m_pCharacter = nullptr;
    CPlayerComponent* m_pPlayerComponent = nullptr;
    engine::Vec2 m_CharacterHome;
    engine::Sprite* m_pCharacterShadow = nullptr;
    engine::Sprite* m_pCharacterGlow = nullptr;
    engine::Label* m_pCoinLabel = nullptr;
    engine::ListView* m_pCostumeList = nullptr;
    engine::Node* m_pSubWindow = nullptr;       // the detail window
    engine::Node* m_pSubItemsWindow = nullptr;  // the group window
    engine::Button* m_pBuyButton = nullptr;
    engine::Button* m_pEquipButton = nullptr;
    engine::Button* m_pSubWindowCloseButton = nullptr;
    engine::Button* m_pSubItemsWindowCloseButton = nullptr;
    engine::Button* m_pHighlightedButton = nullptr;
    engine::Button* m_pBackButton = nullptr;
};
