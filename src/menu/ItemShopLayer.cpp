#include "menu/ItemShopLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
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

const char* const kButtonImage = "ui/white_round_button.png";
const char* const kTrayImage = "ui/white_round_2.png";
const char* const kCoinImage = "etc/santa_coin3_128.png";
const char* const kNumberFont = "fonts/helsinki.ttf";
const char* const kItemButtonName = "item_button";

constexpr unsigned TEXT_BUY = 5;
constexpr unsigned TEXT_SANTA_COIN = 10;
constexpr unsigned TEXT_CLOSE = 11;
constexpr unsigned TEXT_PRICE = 12;
constexpr unsigned TEXT_ITEM_SHOP = 22;

constexpr float kItemScale = 0.8f;

std::string fontPath() { return CDataManager::GetInstance().GetFontPath(); }
const ITEM_INFO* itemInfo(ITEM_KIND kind) { return CDataManager::GetInstance().GetItemInfo(kind); }

Label* text(const std::string& s, float size, const std::string& font = fontPath())
{
    return Label::createWithTTF(s, font, size);
}

ImageView* ninePlate(const char* image, Size size, Vec2 position, Color3B color)
{
    auto* plate = ImageView::create(image);
    plate->setScale9Enabled(true);
    plate->setContentSize(size);
    plate->setPosition(position);
    plate->setColor(color);
    return plate;
}

} // namespace

bool CItemShopLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CItemShopLayer::update(float) {}

void CItemShopLayer::onEnter()
{
    Layer::onEnter();
    // Nothing below the shop reacts while it is open; the back key comes through the menu.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    BuildScreen();
    UpdateSantaCoin();
    CSoundManager::GetInstance().SetMusicVolume(0.3f);
    CSoundManager::GetInstance().PlayOpenWindowSound();
    SelectItem(ITEM_KIND_CONTINUE);
}

void CItemShopLayer::onExit()
{
    CSoundManager::GetInstance().PlayCloseWindowSound();
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    if (m_pTouchListener) Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
    m_pTouchListener.reset();
    Layer::onExit();
}

void CItemShopLayer::BuildScreen()
{
    const Size visible = Director::getInstance().getVisibleSize();
    const float w = visible.width, h = visible.height;
    const Vec2 c(0.5f * w, 0.5f * h);
    auto handler = [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); };

    auto* dimmer = Sprite::create("black_50.png");
    dimmer->setPosition(c);
    dimmer->setScale(100);
    dimmer->setOpacity(0);
    addChild(dimmer);
    dimmer->runAction(fadeIn(0.1f));

    auto* panel = Sprite::create("ui/green_grade_1.png");
    panel->setPosition(c);
    panel->setScale(620 / 128.0f, 700 / 128.0f);
    addChild(panel);

    addChild(ninePlate("ui/white_round_boxline3.png", Size(646, 726), c + Vec2(0, -10), Color3B(9, 30, 5)));
    addChild(ninePlate("ui/white_round_boxline3.png", Size(650, 730), c, Color3B(39, 180, 35)));

    for (int i = 0; i < 4; ++i) {
        auto* top = Sprite::create("ui/line_cross.png");
        top->setPosition(c + Vec2(150.0f * i - 220, 355));
        addChild(top);
        auto* bottom = Sprite::create("ui/line_cross.png");
        bottom->setPosition(c + Vec2(150.0f * i - 220, -355));
        bottom->setFlippedY(true);
        addChild(bottom);
    }
    for (int j = 0; j < 5; ++j) {
        auto* left = Sprite::create("ui/line_cross.png");
        left->setPosition(c + Vec2(-315, 303 - 148.0f * j));
        left->setRotation(-90);
        addChild(left);
        auto* right = Sprite::create("ui/line_cross.png");
        right->setPosition(c + Vec2(315, 148.0f * j - 303));
        right->setRotation(90);
        addChild(right);
    }

    // The two command buttons, each over a dark plate that shows as its edge.
    auto command = [&](Vec2 at, Color3B plateColor, Color3B color, unsigned title, const char* name) {
        auto* plate = Sprite::create(kButtonImage);
        plate->setPosition(c + at + Vec2(0, -10));
        plate->setColor(plateColor);
        addChild(plate);
        auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
        button->setName(name);
        button->setPosition(c + at);
        button->setColor(color);
        button->setTitleFontName(fontPath());
        button->setTitleFontSize(50);
        button->setTitleColor(Color3B::WHITE());
        button->setTitleText(GetText(title));
        button->addTouchEventListener(handler);
        addChild(button);
        return button;
    };
    m_pBackButton = command(Vec2(170, -280), Color3B(70, 22, 7), Color3B(244, 102, 86), TEXT_CLOSE, "BackButton");
    m_pBuyButton = command(Vec2(-170, -280), Color3B(15, 40, 7), Color3B(72, 184, 56), TEXT_BUY, "BuyButton");

    auto* titleShadow = text(GetText(TEXT_ITEM_SHOP), 70);
    titleShadow->setPosition(0.5f * w, 0.715f * h - 7);
    titleShadow->setTextColor(Color4B(10, 30, 10, 255));
    addChild(titleShadow);
    auto* title = text(GetText(TEXT_ITEM_SHOP), 70);
    title->setPosition(0.5f * w, 0.715f * h);
    addChild(title);

    auto* coinIcon = Sprite::create(kCoinImage);
    coinIcon->setAnchorPoint(Vec2(0.5f, 0));
    coinIcon->setPosition(c + Vec2(-200, 100));
    coinIcon->setScale(0.85f);
    addChild(coinIcon);

    m_pCoinLabel = text("77777", 60, kNumberFont);
    m_pCoinLabel->setName("CoinLabel");
    m_pCoinLabel->setAnchorPoint(Vec2(0, 0));
    m_pCoinLabel->setPosition(c + Vec2(-135, 100));
    m_pCoinLabel->setTextColor(Color4B(255, 255, 170, 255));
    addChild(m_pCoinLabel);

    auto* coinCaption = text(GetText(TEXT_SANTA_COIN), 40);
    coinCaption->setAnchorPoint(Vec2(0, 0));
    coinCaption->setPosition(c + Vec2(-135, 160));
    coinCaption->setTextColor(Color4B(255, 255, 170, 255));
    addChild(coinCaption);

    addChild(ninePlate(kTrayImage, Size(600, 140), c + Vec2(0, 0.008f * h), Color3B(20, 70, 15)));
    InitItemButtons();
    addChild(ninePlate(kTrayImage, Size(600, 170), c + Vec2(0, -140), Color3B(20, 70, 15)));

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
}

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
    if (!m_pNameLabel || !m_pPriceLabel || !m_pDescLabel) return;
    const ITEM_INFO* info = itemInfo(kind);
    m_pNameLabel->setString(info ? info->name : std::string());
    m_pPriceLabel->setString(info ? GetText(TEXT_PRICE) + " : " + std::to_string(info->cost) : std::string());
    m_pDescLabel->setString(info ? info->desc : std::string());
}

void CItemShopLayer::SelectItem(ITEM_KIND kind)
{
    m_eSelectedItem = kind;
    FillItemInfo(kind);
    for (Button* button : m_vecItemButtons) {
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
    if (type != Widget::TouchEventType::ENDED || !sender) return;
    CSoundManager::GetInstance().PlayUIClickSound();

    if (sender == m_pBackButton) {
        removeFromParent();
    } else if (sender == m_pBuyButton) {
        BuySelected();
    } else if (sender->getName() == kItemButtonName) {
        SelectItem(static_cast<ITEM_KIND>(sender->getUserValue()));
    }
}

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
    UpdateSantaCoin();
    InitItemButtons();
    SelectItem(m_eSelectedItem);
}
