// The three item places under the street, as drawn: each is one solid colour inside its
// outline, with or without items in it, so the snow edge's dark wave behind them does not
// show through. Read back from the drawn frame.
#include "GameLayersFixture.h"

#include "engine/backend/Headless.h"
#include "engine/nodes/Button.h"

#include <algorithm>

namespace {
using namespace engine;

class ItemSlotPictureTest : public gametest::GameLayersTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // The largest spread of any colour channel over the square of half-width `half`
    // around design point `centre`, in the frame as drawn now.
    int ChannelSpread(Vec2 centre, int half)
    {
        headless().drawFrame();
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
        const int cx = static_cast<int>(centre.x), cy = 1279 - static_cast<int>(centre.y);
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                const Color4B p = headless().pixelAt(x, y);
                const int c[3] = {p.r, p.g, p.b};
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], c[k]);
                    high[k] = std::max(high[k], c[k]);
                }
            }
        return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    }
};

// With no item and with one: the places left empty.
TEST_P(ItemSlotPictureTest, EmptyItemPlacesAreSolidOverTheSnowEdge)
{
    const unsigned owned = GetParam();
    ASSERT_NE(PlayingGame(owned), nullptr);
    CUILayer* hud = Hud();
    unsigned empty = 0;
    for (unsigned i = 0; i < CUILayer::ITEM_SLOT_COUNT; ++i) {
        SCOPED_TRACE(i);
        const Button* slot = hud->m_pItemButton[i];
        if (slot->isVisible()) continue;
        ++empty;
        // Well inside the outline (0.7 of its 118 px square): the wave crossed this part.
        EXPECT_LE(ChannelSpread(slot->getParent()->convertToWorldSpace(slot->getPosition()), 30), 6);
    }
    EXPECT_EQ(empty, CUILayer::ITEM_SLOT_COUNT - owned);
}

INSTANTIATE_TEST_SUITE_P(Owned, ItemSlotPictureTest, ::testing::Values(0u, 1u));

} // namespace
