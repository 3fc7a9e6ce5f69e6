#pragma once
// Gifts of santa coins or items: the free gift of the menu (ready again 300 s after it was
// taken), the reward of a video watched to the end, and the Christmas present. All three
// go through GetFreeGift, which draws a gift from a rate table (or takes a fixed one),
// grants it at once and opens the reveal that shows it until the player taps it away.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "flow/LayerNames.h"

#include <cstdint>
#include <map>
#include <memory>

enum FREE_GIFT_TYPE : unsigned {
    FREE_GIFT_TYPE_COIN_10 = 0,
    FREE_GIFT_TYPE_COIN_20 = 1,
    FREE_GIFT_TYPE_COIN_50 = 2,
    FREE_GIFT_TYPE_ITEM_CONTINUE = 3,
    FREE_GIFT_TYPE_ITEM_COMBO_KEEP = 4,
    FREE_GIFT_TYPE_COIN_100 = 5,
    FREE_GIFT_TYPE_COIN_150 = 6,
    FREE_GIFT_TYPE_COIN_200 = 7,
    FREE_GIFT_TYPE_ITEM_COMBO_KEEP_2 = 8,
    FREE_GIFT_TYPE_ITEM_COMBO_KEEP_3 = 9,
    FREE_GIFT_TYPE_COIN_1000 = 10,  // the Christmas present; in no rate table
    FREE_GIFT_TYPE_MAX = 11,
};

// Gift -> chance, walked in ascending gift order; each table sums to exactly 1 in floats.
using FREE_GIFT_RATE_MAP = std::map<FREE_GIFT_TYPE, float>;

// The menu's free gift: mostly a few coins, now and then an item.
void FillRateMap_FreeGift(FREE_GIFT_RATE_MAP& rates);
// A watched video: items and the larger coin gifts.
void FillRateMap_AdsReward(FREE_GIFT_RATE_MAP& rates);
// The gift a random number r in [0, 1) picks from a table: the first whose interval
// [running sum, running sum + chance) holds r, else the table's first gift.
FREE_GIFT_TYPE PickFreeGiftType(const FREE_GIFT_RATE_MAP& rates, float r);

// Opens the reveal on `parent` (named "CFreeGiftLayer", z-order 1000) and grants the gift:
// the fixed one when given, else one drawn from the ad-reward table (adsReward) or the
// free-gift table. While a reveal is still open on the same parent nothing at all happens
// (nothing drawn, granted, shown or heard) and the answer is false; true when a gift was
// granted and shown. The Christmas present passes FREE_GIFT_TYPE_COIN_1000 as fixed type.
bool GetFreeGift(engine::Node* parent, bool adsReward, const FREE_GIFT_TYPE* fixedType = nullptr);

// Seconds until the next free gift may be taken; below 0 it is ready (0 is not yet).
// Never more than the 300 s wait, even when the device's clock was set back.
int32_t GetRemainFreeGiftTime();

// The reveal: a dark veil, a fading white flash, turning lights, the gift pulsing in the
// middle, and after 3 s the prompt to close; the first tap after that closes it. It
// swallows every touch while open.
class CFreeGiftLayer : public engine::Layer {
public:
    static constexpr const char* NAME = layer_name::FREE_GIFT;
    static constexpr int Z_ORDER = 1000;
    // Seconds before a tap may close the reveal.
    static constexpr float CLOSABLE_AFTER = 3.0f;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Builds the reveal, then ProcessFreeGift(type).
    void InitFreeGift(FREE_GIFT_TYPE type);
    // Grants the gift (coins are saved at once; items save themselves) and shows its image
    // and count. A type outside the table grants and shows nothing.
    void ProcessFreeGift(FREE_GIFT_TYPE type);

    bool IsClosable() const { return m_bClosable; }
    // Closes the reveal as a tap on it does: once it may be closed, else nothing.
    void CloseFreeGift();
    // The gift this reveal shows; FREE_GIFT_TYPE_MAX before InitFreeGift.
    FREE_GIFT_TYPE GetGiftType() const { return m_eType; }

private:
    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    bool m_bClosable = false;
    FREE_GIFT_TYPE m_eType = FREE_GIFT_TYPE_MAX;
};
