#include "menu/FreeGiftLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace engine::choreo;

namespace {

const char* const kCoinImage = "etc/santa_coin3_128.png";
// The white flash of the reveal covers the whole layer as it fades.
constexpr int FLASH_Z_ORDER = 100;

// What one gift hands out: coins, or a count of one item.
struct GiftGrant {
    unsigned coins = 0;
    ITEM_KIND item = ITEM_KIND_CONTINUE;
    unsigned items = 0;
    bool showCount = true;  // the two single items show their icon alone
};

const GiftGrant kGrants[FREE_GIFT_TYPE_MAX] = {
    {10, ITEM_KIND_CONTINUE, 0, true},       // FREE_GIFT_TYPE_COIN_10
    {20, ITEM_KIND_CONTINUE, 0, true},       // FREE_GIFT_TYPE_COIN_20
    {50, ITEM_KIND_CONTINUE, 0, true},       // FREE_GIFT_TYPE_COIN_50
    {0, ITEM_KIND_CONTINUE, 1, false},       // FREE_GIFT_TYPE_ITEM_CONTINUE
    {0, ITEM_KIND_COMBO_KEEP, 1, false},     // FREE_GIFT_TYPE_ITEM_COMBO_KEEP
    {100, ITEM_KIND_CONTINUE, 0, true},      // FREE_GIFT_TYPE_COIN_100
    {150, ITEM_KIND_CONTINUE, 0, true},      // FREE_GIFT_TYPE_COIN_150
    {200, ITEM_KIND_CONTINUE, 0, true},      // FREE_GIFT_TYPE_COIN_200
    {0, ITEM_KIND_COMBO_KEEP, 2, true},      // FREE_GIFT_TYPE_ITEM_COMBO_KEEP_2
    {0, ITEM_KIND_COMBO_KEEP, 3, true},      // FREE_GIFT_TYPE_ITEM_COMBO_KEEP_3
    {1000, ITEM_KIND_CONTINUE, 0, true},     // FREE_GIFT_TYPE_COIN_1000
};

std::string fontPath()
{
    return CDataManager::GetInstance().GetFontPath();
}

bool isJapanese()
{
    return CDataManager::GetInstance().GetLanguage() == LANGUAGE_KIND_JP;
}

Label* revealText(const std::string& text, float size)
{
    auto* label = Label::createWithTTF(text, fontPath(), size);
    label->enableOutline(Color4B(50, 50, 50, 200), 3);
    return label;
}

} // namespace

void FillRateMap_FreeGift(FREE_GIFT_RATE_MAP& rates)
{
    rates[FREE_GIFT_TYPE_COIN_10] = 0.35f;
    rates[FREE_GIFT_TYPE_COIN_20] = 0.3f;
    rates[FREE_GIFT_TYPE_COIN_50] = 0.21f;
    rates[FREE_GIFT_TYPE_ITEM_CONTINUE] = 0.04f;
    rates[FREE_GIFT_TYPE_ITEM_COMBO_KEEP] = 0.1f;
}

void FillRateMap_AdsReward(FREE_GIFT_RATE_MAP& rates)
{
    rates[FREE_GIFT_TYPE_ITEM_CONTINUE] = 0.2f;
    rates[FREE_GIFT_TYPE_ITEM_COMBO_KEEP] = 0.1f;
    rates[FREE_GIFT_TYPE_COIN_100] = 0.1f;
    rates[FREE_GIFT_TYPE_COIN_150] = 0.075f;
    rates[FREE_GIFT_TYPE_COIN_200] = 0.05f;
    rates[FREE_GIFT_TYPE_ITEM_COMBO_KEEP_2] = 0.225f;
    rates[FREE_GIFT_TYPE_ITEM_COMBO_KEEP_3] = 0.25f;
}

FREE_GIFT_TYPE PickFreeGiftType(const FREE_GIFT_RATE_MAP& rates, float r)
{
    if (rates.empty()) return FREE_GIFT_TYPE_COIN_10;
    // The running sum is kept in floats like the chances, so the edges fall where the
    // tables say (0.35 is the first value of the second interval, not the last of the first).
    float sum = 0.0f;
    for (const auto& [type, chance] : rates) {
        if (sum <= r && r < sum + chance) return type;
        sum += chance;
    }
    return rates.begin()->first;
}

bool GetFreeGift(Node* parent, bool adsReward, const FREE_GIFT_TYPE* fixedType)
{
    if (!parent) {
        log("GetFreeGift: no layer to show the gift on, nothing given");
        return false;
    }
    // A reveal still open: the tap (or the call) that led here is not a second gift.
    if (parent->getChildByName(CFreeGiftLayer::NAME)) return false;

    auto* layer = make<CFreeGiftLayer>();
    if (!layer) return false;
    parent->addChild(layer, CFreeGiftLayer::Z_ORDER, CFreeGiftLayer::NAME);

    FREE_GIFT_TYPE type;
    if (fixedType) {
        type = *fixedType;
    } else {
        FREE_GIFT_RATE_MAP rates;
        if (adsReward)
            FillRateMap_AdsReward(rates);
        else
            FillRateMap_FreeGift(rates);
        type = PickFreeGiftType(rates, Random::randomReal(0.0f, 1.0f));
    }
    layer->InitFreeGift(type);
    CSoundManager::GetInstance().PlayEffect(SOUND_KIND_FX_2012040320, false, 1.0f);
    return true;
}

int32_t GetRemainFreeGiftTime()
{
    int64_t remain = CPlayerManager::GetInstance().GetFreeGiftRemainTime();
    // The save may hold a moment so far back that the difference leaves 32 bits; it is
    // simply long ready.
    return static_cast<int32_t>(std::max<int64_t>(remain, INT32_MIN));
}

// --- the reveal ---------------------------------------------------------------------------

bool CFreeGiftLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CFreeGiftLayer::onEnter()
{
    Layer::onEnter();
    m_pTouchListener = EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [this](Touch*, Event*) {
        CloseFreeGift();
        return true;
    };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
}

void CFreeGiftLayer::CloseFreeGift()
{
    if (m_bClosable) removeFromParent();
}

void CFreeGiftLayer::onExit()
{
    // The two big light wheels are shown by nothing after it.
    engine::Director::getInstance().giveBackMemorySoon();
    if (m_pTouchListener) Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
    m_pTouchListener.reset();
    Layer::onExit();
}

// Scheduled as the menu's layers are; the reveal is all actions and taps.
void CFreeGiftLayer::update(float) {}

void CFreeGiftLayer::InitFreeGift(FREE_GIFT_TYPE type)
{
    const Size visible = Director::getInstance().getVisibleSize();
    const float w = visible.width, h = visible.height;
    const Vec2 centre(0.5f * w, 0.5f * h);

    auto* veil = Sprite::create("white.png");
    veil->setPosition(centre);
    veil->setColor(Color3B::BLACK());
    veil->setScale(100);
    veil->setOpacity(200);
    addChild(veil, 0);

    auto* flash = Sprite::create("white.png");
    flash->setPosition(centre);
    flash->setScale(100);
    addChild(flash, FLASH_Z_ORDER);
    flash->runAction(fadeOut(3.0f));

    auto* glow = Sprite::create("ui/shadow_1.png");
    glow->setPosition(centre);
    addChild(glow, 0);
    glow->runAction(forever(then(scaleTo(1.0f, 7.0f), scaleTo(1.0f, 10.0f))));

    // The two light wheels turn opposite ways at speeds of their own.
    auto* lightLeft = Sprite::create("effect/light_fx1.png");
    lightLeft->setScale(3);
    lightLeft->setPosition(centre);
    lightLeft->setOpacity(170);
    addChild(lightLeft, 0);
    lightLeft->runAction(forever(rotateBy(1.0f, -Random::randomReal(5.0f, 10.0f))));

    auto* lightRight = Sprite::create("effect/light_fx2.png");
    lightRight->setScale(3);
    lightRight->setPosition(centre);
    lightRight->setOpacity(170);
    addChild(lightRight, 0);
    lightRight->runAction(forever(rotateBy(1.0f, Random::randomReal(5.0f, 10.0f))));

    auto* headline = revealText(GetText(1004), 50);
    headline->setPosition(0.5f * w, 0.33f * h);
    addChild(headline, 0);

    auto* prompt = revealText(GetText(1005), isJapanese() ? 50 * 0.75f : 50);
    prompt->setName("FreeGiftClosePrompt");
    prompt->setPosition(0.5f * w, 0.2f * h);
    prompt->setVisible(false);
    addChild(prompt, 0);
    prompt->runAction(then(wait(CLOSABLE_AFTER), show(), call([this] { m_bClosable = true; })));
    // Once the prompt to close shows, a press on it closes the reveal as a tap does.
    openFocusScope(this).add(prompt);
    prompt->runAction(forever(then(easeOut(2, moveBy(0.15f, Vec2(0, 10))), easeIn(2, moveBy(0.15f, Vec2(0, -10))), wait(1.0f))));

    ProcessFreeGift(type);
}

void CFreeGiftLayer::ProcessFreeGift(FREE_GIFT_TYPE type)
{
    if (static_cast<unsigned>(type) >= FREE_GIFT_TYPE_MAX) {
        log("free gift: unknown gift %u, nothing given", static_cast<unsigned>(type));
        return;
    }
    m_eType = type;
    const GiftGrant& grant = kGrants[type];
    CPlayerManager& player = CPlayerManager::GetInstance();
    std::string image = kCoinImage;
    unsigned count = grant.coins;
    if (grant.coins > 0) {
        player.AddSantaCoin(grant.coins);
        player.SaveData();
    } else {
        player.AddItem(grant.item, grant.items);
        const ITEM_INFO* info = CDataManager::GetInstance().GetItemInfo(grant.item);
        if (info)
            image = info->iconFilePath;
        else
            log("free gift: item %u has no entry in the item file, showing the coin instead", unsigned(grant.item));
        count = grant.items;
    }

    const Size visible = Director::getInstance().getVisibleSize();
    auto* gift = Sprite::create(image);
    gift->setName("FreeGiftImage");
    gift->setPosition(0.5f * visible.width, 0.5f * visible.height);
    gift->setScale(2.0f);
    addChild(gift, 0);
    gift->runAction(forever(then(easeOut(2, scaleTo(0.3f, 2.25f)), easeIn(2, scaleTo(0.3f, 2.0f)), wait(2.0f))));

    if (grant.showCount) {
        // A child of the gift, at its bottom-right corner, so it pulses with it.
        // Appended rather than "x" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
        std::string text = "x";
        text += std::to_string(count);
        auto* label = revealText(text, 50);
        label->setName("FreeGiftCount");
        label->setAnchorPoint(Vec2(1, 0));
        label->setPosition(gift->getContentSize().width, 0);
        gift->addChild(label);
    }
}
