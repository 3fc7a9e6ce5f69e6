// The item shop, driven by taps where its buttons are drawn: the first item selected on
// opening, buying with exactly enough coins and one coin short, choosing the other item,
// and descriptions that wrap inside the panel in every language.
#include "menu/ItemShopLayer.h"

#include "data/DataManager.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/services/AudioEngine.h"
#include "MenuLayerTest.h"
#include "harness/EngineTest.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <string>

namespace {
using namespace engine;

// Drives the shop through its drawn nodes: helpers find item buttons by the kind in their user
// value, read the labels and tap, and the tests compare that with the player's data, the journal
// of played sounds and the music volume. The helpers share m_shop, so openShop has to run before
// them. The first tests put the shop on the bare menu layer of the base fixture. The last one
// boots the whole game, reaches the shop through the menu's buttons and ends by reading the save
// file.
class ItemShopLayerTest : public harness::MenuLayerTest {
protected:
    CItemShopLayer* openShop()
    {
        m_shop = make<CItemShopLayer>();
        m_menu->addChild(m_shop, CItemShopLayer::Z_ORDER, CItemShopLayer::NAME);
        step(10);
        return m_shop;
    }
    // The step lets the removal take effect before the next openShop. m_shop keeps its old value,
    // so use it again only after another openShop.
    void closeShop()
    {
        m_shop->removeFromParent();
        step();
    }
    // Returns null when no button carries the kind; count() and pulses() turn that into "(none)"
    // and false.
    Button* itemButton(int kind) const
    {
        for (Button* b : m_shop->GetItemButtons())
            if (b->getUserValue() == kind) return b;
        return nullptr;
    }
    // "(none)" can match no expected text such as "x0", so a missing button or label fails the
    // comparison instead of crashing the test.
    std::string count(int kind) const
    {
        Button* b = itemButton(kind);
        auto* label = b ? b->getChildByName<Label*>("ItemCountLabel") : nullptr;
        return label ? label->getString() : "(none)";
    }
    std::string label(const char* name) const { return m_shop->getChildByName<Label*>(name)->getString(); }
    bool pulses(int kind) const
    {
        Button* b = itemButton(kind);
        return b && b->getActionByTag(CItemShopLayer::PULSE_TAG) != nullptr;
    }
    // A failed ASSERT leaves this helper alone, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void press(const char* name)
    {
        Node* node = m_shop->getChildByName(name);
        ASSERT_NE(node, nullptr) << name;
        tapNode(node);
        step();
    }
    // The path is matched as a part of the journal's path, so an entry with a folder in front
    // still counts.
    int timesPlayed(SOUND_KIND kind) const
    {
        const std::string& path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        int n = 0;
        for (const auto& e : AudioEngine::journal())
            if (e.op == AudioJournalEntry::Op::Play && e.path.find(path) != std::string::npos) ++n;
        return n;
    }

    CItemShopLayer* m_shop = nullptr;
};

TEST_F(ItemShopLayerTest, OpensOnTheFirstItemAndATapSelectsTheOther)
{
    // Different counts for the two kinds (0 and 4) show that each button reads its own.
    player().AddItem(ITEM_KIND_COMBO_KEEP, 4);
    openShop();
    EXPECT_EQ(m_shop->GetSelectedItem(), ITEM_KIND_CONTINUE);
    EXPECT_TRUE(pulses(0));
    EXPECT_FALSE(pulses(1));
    EXPECT_EQ(label("ItemNameLabel"), "Continue");
    EXPECT_EQ(label("ItemPriceLabel"), "Price : 100");
    EXPECT_EQ(label("ItemDescLabel"), CDataManager::GetInstance().GetItemInfo(ITEM_KIND_CONTINUE)->desc);
    EXPECT_EQ(count(0), "x0");
    EXPECT_EQ(count(1), "x4");
    EXPECT_EQ(label("CoinLabel"), "0");
    // The music is turned down while the shop is open; the end of this test expects it back at
    // 1.0.
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 0.3f);

    tapNode(itemButton(1));
    step();
    EXPECT_EQ(m_shop->GetSelectedItem(), ITEM_KIND_COMBO_KEEP);
    EXPECT_FALSE(pulses(0));
    // Losing the selection must also leave the button at 0.8, not just take the pulse action away.
    EXPECT_FLOAT_EQ(itemButton(0)->getScale(), 0.8f);
    EXPECT_TRUE(pulses(1));
    EXPECT_EQ(label("ItemNameLabel"), "Combo Keep");
    EXPECT_EQ(label("ItemPriceLabel"), "Price : 50");

    ASSERT_NO_FATAL_FAILURE(press("BackButton"));
    EXPECT_EQ(m_menu->getChildByName("CItemShopLayer"), nullptr);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 1.0f);
}

TEST_F(ItemShopLayerTest, BuyingWithExactlyEnoughCoinsAndWithOneCoinShort)
{
    struct Case {
        ITEM_KIND kind;
        unsigned coins;
        bool bought;
    };
    // The prices are 100 and 50, so each pair stands on both sides of the limit: 100 buys and 99
    // does not, 50 buys and 49 does not.
    for (Case c : {Case{ITEM_KIND_CONTINUE, 100, true}, Case{ITEM_KIND_CONTINUE, 99, false},
                   Case{ITEM_KIND_COMBO_KEEP, 50, true}, Case{ITEM_KIND_COMBO_KEEP, 49, false}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " with " + std::to_string(c.coins));
        // The round before may have left an item and no coins. Saving as well gives the relaunch
        // below this round's starting state even if a refused purchase writes nothing.
        player().m_nItemCount = {};
        player().m_nSantaCoin = c.coins;
        player().SaveData();
        // Without this the sounds of earlier rounds would be counted in this one.
        AudioEngine::clearJournal();
        openShop();
        // Continue is already selected on opening, so just the other item needs a tap.
        if (c.kind != ITEM_KIND_CONTINUE) {
            tapNode(itemButton(c.kind));
            step();
        }
        ASSERT_NO_FATAL_FAILURE(press("BuyButton"));

        auto* popUp = m_menu->getChildByName<CPopUpLayer*>("CPopUpLayer");
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->GetKind(), c.bought ? POPUP_KIND_PURCHASED : POPUP_KIND_NOT_ENOUGH_COIN);
        EXPECT_EQ(timesPlayed(SOUND_KIND_CASH), c.bought ? 1 : 0);
        EXPECT_EQ(timesPlayed(SOUND_KIND_ERROR), c.bought ? 0 : 1);
        EXPECT_EQ(count(c.kind), c.bought ? "x1" : "x0");
        EXPECT_EQ(label("CoinLabel"), c.bought ? "0" : std::to_string(c.coins));
        EXPECT_EQ(m_shop->GetSelectedItem(), c.kind) << "the same item stays selected";
        EXPECT_TRUE(pulses(c.kind));
        // The kinds are 0 and 1, so 1 - kind is the other one.
        EXPECT_FALSE(pulses(1 - c.kind));

        // What the next launch reads.
        CPlayerManager::Release();
        // The manager is made anew, so these counts come from what was saved and not from memory.
        CPlayerManager::Create()->Init();
        EXPECT_EQ(player().GetItemCount(c.kind), c.bought ? 1u : 0u);
        EXPECT_EQ(player().GetItemCount(static_cast<ITEM_KIND>(1 - c.kind)), 0u);
        EXPECT_EQ(player().GetSantaCoin(), c.bought ? 0u : c.coins);
        // The pop-up hangs on the menu, not on the shop, so closing the shop would leave it for
        // the next round's lookup to find.
        popUp->ClosePopUp();
        closeShop();
    }
}

TEST_F(ItemShopLayerTest, DescriptionsWrapInsideThePanelInEveryLanguage)
{
    for (LANGUAGE_KIND language : {LANGUAGE_KIND_KR, LANGUAGE_KIND_US, LANGUAGE_KIND_JP}) {
        SCOPED_TRACE(language);
        CDataManager::GetInstance().LoadTextData(language);
        openShop();
        for (int kind : {0, 1}) {
            tapNode(itemButton(kind));
            step();
            auto* desc = m_shop->getChildByName<Label*>("ItemDescLabel");
            EXPECT_EQ(desc->getString(), CDataManager::GetInstance().GetItemInfo(kind)->desc);
            // Two lines or more prove that the text really wrapped; a short one would pass the
            // width check below without wrapping.
            EXPECT_GE(desc->getLines().size(), 2u) << "the descriptions are longer than one line";
            EXPECT_LE(desc->getContentSize().width, 520.0f);
        }
        closeShop();
    }
}

// --- the whole game: the shop as the menu opens it -----------------------------------------

class ItemShopFromTheMenuTest : public harness::GameTest {};

TEST_F(ItemShopFromTheMenuTest, ASecondBuyTheCoinsNoLongerCoverChangesNothing)
{
    unsigned price = 0;
    boot("menu", [&] {
        price = static_cast<unsigned>(CDataManager::GetInstance().GetItemInfo(ITEM_KIND_CONTINUE)->cost);
        // One and a half prices pay for one item: at 100 the player has 150, the first purchase
        // leaves 50, and 50 does not cover a second.
        player()->m_nSantaCoin = price + price / 2;
    });
    ASSERT_TRUE(press("ShopButton"));
    stepSeconds(0.3f);
    ASSERT_TRUE(press("ItemShopButton"));
    step(10);
    auto* shop = GetMenuScene()->getChildByName<CItemShopLayer*>("CItemShopLayer");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 2000);

    ASSERT_TRUE(press("BuyButton"));
    auto* popUp = GetMenuScene()->getChildByName<CPopUpLayer*>("CPopUpLayer");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetKind(), POPUP_KIND_PURCHASED);
    ASSERT_TRUE(press("OkButton"));
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), 1u);
    EXPECT_EQ(player()->GetSantaCoin(), price / 2);

    ASSERT_TRUE(press("BuyButton"));
    // Looked up again, because the OK button closed the first notice.
    popUp = GetMenuScene()->getChildByName<CPopUpLayer*>("CPopUpLayer");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetKind(), POPUP_KIND_NOT_ENOUGH_COIN);
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), 1u);
    EXPECT_EQ(player()->GetSantaCoin(), price / 2);

    // The back key closes the notice, then the shop.
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(GetMenuScene()->getChildByName("CItemShopLayer"), shop);
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(GetMenuScene()->getChildByName("CItemShopLayer"), nullptr);

    // The file is read after the game has ended, so it shows what a player would find at the next
    // start.
    shutDown();
    const std::string saved = tempDir().read(CPlayerManager::PLAYER_FILE);
    EXPECT_NE(saved.find("\"santa_coin\":" + std::to_string(price / 2)), std::string::npos) << saved;
    EXPECT_NE(saved.find("{\"itemID\":0,\"count\":1}"), std::string::npos) << saved;
}

} // namespace
