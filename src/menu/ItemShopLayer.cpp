/*
 * Builds the item shop window and sells its items for santa coins. BuildWindow lays out the panel,
 * the coin counter, the item buttons and three detail labels, then selects the continue item.
 * Touches arrive in buttonEvent, which goes by the sender: back closes the shop, buy runs
 * BuySelected, an item button runs SelectItem. The selection is the shared state, written by
 * SelectItem and read by BuySelected. After a purchase attempt the buttons are built anew from the
 * player data, so the selection has to be applied once more.
 */
#include "menu/ItemShopLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <string>

using namespace engine;

namespace {

const char* const kTrayImage = "ui/white_round_2.png";
// Shared by the item buttons: buttonEvent knows them by this name and reads which item was meant
// from the user value.
const char* const kItemButtonName = "item_button";

constexpr unsigned TEXT_BUY = 5;
constexpr unsigned TEXT_CLOSE = 11;
constexpr unsigned TEXT_PRICE = 12;
constexpr unsigned TEXT_ITEM_SHOP = 22;

// Rest size of an item button. SelectItem returns each button to it, and the pulse swings between
// it and 0.9.
constexpr float kItemScale = 0.8f;

std::string fontPath() { return CDataManager::GetInstance().GetFontPath(); }
const ITEM_INFO* itemInfo(ITEM_KIND kind) { return CDataManager::GetInstance().GetItemInfo(kind); }

Label* text(const std::string& s, float size, const std::string& font = fontPath())
{
    return Label::createWithTTF(s, font, size);
}

} // namespace

void CItemShopLayer::BuildWindow()
{
    const Size visible = Director::getInstance().getVisibleSize();
    const float h = visible.height;
    const Vec2 c(0.5f * visible.width, 0.5f * h);
    auto handler = [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); };

    AddDimmer(c);
    auto* panel = Sprite::create("ui/green_grade_1.png");
    panel->setPosition(c);
    // Wanted size over image size: an image 128 a side comes out as 620 by 700, a little inside
    // the border drawn next.
    panel->setScale(620 / 128.0f, 700 / 128.0f);
    addChild(panel);
    AddBorder(c, Size(650, 730), Color3B(39, 180, 35), Size(646, 726), Color3B(9, 30, 5));
    AddCrossLines(c, 355, 303, 148, 5);

    m_pBackButton = AddCommandButton(c + Vec2(170, -280), Color3B(70, 22, 7), Color3B(244, 102, 86), GetText(TEXT_CLOSE),
                                     "BackButton", handler);
    m_pBuyButton = AddCommandButton(c + Vec2(-170, -280), Color3B(15, 40, 7), Color3B(72, 184, 56), GetText(TEXT_BUY),
                                    "BuyButton", handler);
    AddTitle(GetText(TEXT_ITEM_SHOP), 0.715f);
    m_pCoinLabel = AddCoinCounter(c + Vec2(-200, 100), 1.0f);

    addChild(ImageView::createPlate(kTrayImage, Size(600, 140), c + Vec2(0, 0.008f * h), Color3B(20, 70, 15)));
    InitItemButtons();
    addChild(ImageView::createPlate(kTrayImage, Size(600, 170), c + Vec2(0, -140), Color3B(20, 70, 15)));

    m_pNameLabel = text("", 40);
    m_pNameLabel->setName("ItemNameLabel");
    m_pNameLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_pNameLabel->setPosition(c + Vec2(-260, -90));
    addChild(m_pNameLabel);

    m_pPriceLabel = text("", 40);
    m_pPriceLabel->setName("ItemPriceLabel");
    m_pPriceLabel->setAnchorPoint(Vec2(1, 0.5f));
    m_pPriceLabel->setPosition(c + Vec2(260, -90));
    m_pPriceLabel->setTextColor(Color4B(250, 250, 120, 255));
    addChild(m_pPriceLabel);

    m_pDescLabel = text("", 32);
    m_pDescLabel->setName("ItemDescLabel");
    m_pDescLabel->setAnchorPoint(Vec2(0, 1));
    m_pDescLabel->setPosition(c + Vec2(-260, -130));
    m_pDescLabel->setMaxLineWidth(520);
    addChild(m_pDescLabel);

    // These two come last because they fill what was built above: FillItemInfo does nothing while
    // a label is missing, and the pulse reaches only buttons already in m_vecItemButtons.
    UpdateSantaCoin();
    SelectItem(ITEM_KIND_CONTINUE);
}

// Throws the old buttons away and builds new ones, which is how the counts get refreshed after a
// purchase. New buttons stand still, so a call must be followed by SelectItem to bring the pulse
// back.
void CItemShopLayer::InitItemButtons()
{
    for (Button* button : m_vecItemButtons) button->removeFromParent();
    m_vecItemButtons.clear();

    const Size visible = Director::getInstance().getVisibleSize();
    for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
        const auto kind = static_cast<ITEM_KIND>(k);
        const ITEM_INFO* info = itemInfo(kind);
        if (!info) {
            log("item shop: item %u has no entry in the item file, it is not offered", k);
            continue;
        }
        auto* button = Button::create(info->iconFilePath, info->iconFilePath, info->iconFilePath);
        button->setSwallowTouches(true);
        // Placed by item number, not by how many buttons exist: item 0 stands 216 left of the
        // middle, item 1 at 96 left. An item that was skipped leaves its gap.
        button->setPosition(0.5f * visible.width - 216 + 120.0f * k, 0.51f * visible.height);
        button->setName(kItemButtonName);
        button->setUserValue(static_cast<int>(k));
        button->setScale(kItemScale);
        button->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
        const Size cs = button->getContentSize();

        auto* shadow = Sprite::create("ui/item/item_icon_white.png");
        shadow->setColor(Color3B(15, 15, 15));
        shadow->setPosition(0.5f * cs.width, 0.5f * cs.height - 10);
        button->addChild(shadow, -1);

        // Appended rather than "x" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
        std::string count = "x";
        count += std::to_string(CPlayerManager::GetInstance().GetItemCount(kind));
        // The count is drawn twice: this dark copy stands 5 lower than the outlined label added
        // after it and reads as its shadow.
        auto* countShadow = text(count, 50);
        countShadow->setAnchorPoint(Vec2(1, 0));
        countShadow->setPosition(cs.width - 5, 0);
        countShadow->setTextColor(Color4B(10, 10, 50, 255));
        button->addChild(countShadow);
        auto* countLabel = text(count, 50);
        countLabel->setName("ItemCountLabel");
        countLabel->setAnchorPoint(Vec2(1, 0));
        countLabel->setPosition(cs.width - 5, 5);
        countLabel->setTextColor(Color4B(150, 150, 250, 255));
        countLabel->enableOutline(Color4B(10, 10, 50, 255), 3);
        button->addChild(countLabel);

        addChild(button);
        m_vecItemButtons.push_back(button);
    }
}

void CItemShopLayer::FillItemInfo(ITEM_KIND kind)
{
    // All three labels are needed, so before BuildWindow has made them a call changes nothing.
    if (!m_pNameLabel || !m_pPriceLabel || !m_pDescLabel) return;
    const ITEM_INFO* info = itemInfo(kind);
    m_pNameLabel->setString(info ? info->name : std::string());
    m_pPriceLabel->setString(info ? GetText(TEXT_PRICE) + " : " + std::to_string(info->cost) : std::string());
    m_pDescLabel->setString(info ? info->desc : std::string());
}

// Makes `kind` the item that BuySelected will buy, shows its details and lets its button alone
// pulse. Selecting the same item again just restarts the pulse.
void CItemShopLayer::SelectItem(ITEM_KIND kind)
{
    m_eSelectedItem = kind;
    FillItemInfo(kind);
    for (Button* button : m_vecItemButtons) {
        // A pulse may be stopped halfway, say at 0.87, so the size is put back by hand before a
        // new one starts.
        button->stopActionByTag(PULSE_TAG);
        button->setScale(kItemScale);
        if (button->getUserValue() == static_cast<int>(kind)) {
            Action* pulse =
                button->runAction(forever(then(easeOut(3, scaleTo(0.3f, 0.9f)), easeIn(3, scaleTo(0.3f, kItemScale)))));
            if (pulse) pulse->setTag(PULSE_TAG);
        }
    }
}

void CItemShopLayer::UpdateSantaCoin()
{
    if (m_pCoinLabel) m_pCoinLabel->setString(std::to_string(CPlayerManager::GetInstance().GetSantaCoin()));
}

void CItemShopLayer::DoBackButtonAction() { removeFromParent(); }

void CItemShopLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    // Only a completed press counts; the other touch phases, and a call without a sender, are
    // passed over without a sound.
    if (type != Widget::TouchEventType::ENDED || !sender) return;
    CSoundManager::GetInstance().PlayUIClickSound();

    if (sender == m_pBackButton) {
        // Closing may end this layer's life, so nothing after it in this call may touch a member.
        removeFromParent();
    } else if (sender == m_pBuyButton) {
        BuySelected();
    } else if (sender->getName() == kItemButtonName) {
        SelectItem(static_cast<ITEM_KIND>(sender->getUserValue()));
    }
}

// Sells one of the selected item. The checks run from the cheapest refusal on: no usable entry,
// too few coins, then BuyItem itself, whose failure gives only the error sound.
void CItemShopLayer::BuySelected()
{
    const ITEM_INFO* info = itemInfo(m_eSelectedItem);
    // An item the files lack, or one with a negative price (a damaged file), is not sold.
    if (!info || info->cost < 0) {
        log("item shop: item %u cannot be bought", unsigned(m_eSelectedItem));
        CSoundManager::GetInstance().PlayUIErrorSound();
        return;
    }
    // The shop is the menu's child, so its parent is the menu the notice belongs on.
    Node* popUpParent = getParent();
    // The cast holds because negative costs were turned away above; a cost of -1 would otherwise
    // become a huge unsigned price.
    if (!CPlayerManager::GetInstance().HasSantaCoin(static_cast<unsigned>(info->cost))) {
        CSoundManager::GetInstance().PlayUIErrorSound();
        OpenPopUp(popUpParent, POPUP_KIND_NOT_ENOUGH_COIN);
        return;
    }
    if (CPlayerManager::GetInstance().BuyItem(m_eSelectedItem)) {
        CSoundManager::GetInstance().PlayEffect(SOUND_KIND_CASH);
        OpenPopUp(popUpParent, POPUP_KIND_PURCHASED);
    } else {
        CSoundManager::GetInstance().PlayUIErrorSound();
    }
    // Done after a failed BuyItem too, so that the window shows what the player data now holds.
    // The buy button is not among the buttons rebuilt here, so the sender of the running event
    // stays alive.
    UpdateSantaCoin();
    InitItemButtons();
    SelectItem(m_eSelectedItem);
}
