// The costume shop, driven by taps where its buttons are drawn: groups by the hundreds of
// the costume ids, buying with exactly enough coins and one short, trying on (undone when
// the detail window closes), putting on and taking off with the equipped marks, and the
// back key. On a small catalogue of our own, drawn with the built costume images.
#include "menu/ShopLayer.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "MenuLayerTest.h"
#include "harness/EngineTest.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <filesystem>
#include <string>
#include <algorithm>
#include <vector>

namespace {
using namespace engine;

// Writes a small costume catalogue as JSON, opens the costume shop on it and follows the way a
// player takes: a cell of the list opens a group window, a costume there opens the detail window,
// and its buttons buy, try on or wear. The catalogue has to be in place before the managers load,
// which is why it is written in prepareAssets. The helpers look for visible nodes, so what a
// closed window hides cannot be pressed. Results are read from the preview, the marks, the
// player's data and the save file. The last fixture repeats the way in the whole game, starting
// from the menu.
std::string costume(unsigned id, unsigned cost, const char* part, const char* image)
{
    return "{\"itemID\":" + std::to_string(id) + ",\"cost\":" + std::to_string(cost) +
           ",\"posX\":20,\"posY\":150,\"scale\":0.5,\"part\":\"" + part + "\",\"images\":[{\"strFile\":\"" + image +
           "\",\"zOrder\":0,\"colorR\":200,\"colorG\":100,\"colorB\":50}]}";
}

// Two hats and a pair of glasses in groups 1 and 2, a full group of eight moustaches, and
// nine eyebrows, one more than a group window holds.
std::string catalogue()
{
    // The tests rely on these values: costume 101 costs 300, which the purchase test meets exactly
    // and misses by one, and the two hats share one part, so wearing one replaces the other.
    std::vector<std::string> all = {costume(101, 300, "COSTUME_PART_HAT", "costume/hat_santa.png"),
                                    costume(102, 400, "COSTUME_PART_HAT", "costume/hat_elf.png"),
                                    costume(250, 150, "COSTUME_PART_GLASSES", "costume/glasses_round.png")};
    // Both bounds are included: 301 to 308 are eight and fill one window, while 401 to 409 are
    // nine, so 409 goes to a second page.
    for (unsigned id = 301; id <= 308; ++id) all.push_back(costume(id, 100, "COSTUME_PART_MUSTACHE", "costume/stache_curly.png"));
    for (unsigned id = 401; id <= 409; ++id) all.push_back(costume(id, 100, "COSTUME_PART_EYEBROW", "costume/brows_bushy.png"));
    std::string text = "{\"bodyPosX\":8,\"bodyPosY\":-77,\"headPosX\":10,\"headPosY\":90,\"bodyScale\":0.6,"
                       "\"headScale\":0.5,\"equipTest\":0,\"data\":[";
    // The comma goes before each entry except the first, as JSON allows none after the last.
    for (size_t i = 0; i < all.size(); ++i) text += (i ? "," : "") + all[i];
    return text + "]}";
}

// Opens the shop on the bare menu layer with the catalogue above. m_shop is set by openShop, and
// the helpers that read or press inside the shop need it.
class ShopLayerTest : public harness::MenuLayerTest {
protected:
    // A small catalogue of our own, so the shop's groups and places are known.
    void prepareAssets() override
    {
        std::filesystem::create_directories(m_fixture.file("data"));
        m_fixture.write("data/costume.json", catalogue());
        // The names cover the costumes whose group titles are checked: 101, 250, 301 and 409 each
        // come first on their page. The others, such as 401, have no text here.
        m_fixture.write("data/costume_name_us.json",
                        R"({"texts":[{"textID":101,"text":"Santa Hat"},{"textID":102,"text":"Elf Hat"},)"
                        R"({"textID":250,"text":"Round Glasses"},{"textID":301,"text":"Curly"},{"textID":409,"text":"Ninth Brow"}]})");
        // The fixture's folder comes first, so that its catalogue is found ahead of the built
        // assets; those supply the costume images.
        FileUtils::getInstance().setSearchPaths({m_fixture.path(), FROSTEL_TEST_ASSETS});
    }
    CShopLayer* openShop()
    {
        m_shop = make<CShopLayer>();
        m_menu->addChild(m_shop, CShopLayer::Z_ORDER, CShopLayer::NAME);
        step(10);
        return m_shop;
    }
    // Gives the costumes directly, without a purchase, so the coins stay as they are. Saving lets
    // relaunched() find them too. An id passed twice is stored twice.
    void own(std::initializer_list<unsigned> ids)
    {
        for (unsigned id : ids) player().m_vecHasCostumes.push_back(id);
        player().SaveData();
    }
    // Taps the first visible node of that name (as a script's `press` does), and lets the frame run.
    void press(const std::string& name)
    {
        // The search starts at the menu, so it reaches pop-ups as well as the shop; pressCostume
        // stays inside the shop.
        Node* node = visible(m_menu, name);
        ASSERT_NE(node, nullptr) << name;
        tapNode(node);
        step();
    }
    // Goes depth first in child order and returns the first match, or null. An invisible node is
    // skipped with everything below it, so the buttons of a hidden window are not found. A
    // negative userValue means that any value will do.
    static Node* visible(Node* root, const std::string& name, int userValue = -1)
    {
        for (Node* child : root->getChildren()) {
            if (!child->isVisible()) continue;
            if (child->getName() == name && (userValue < 0 || child->getUserValue() == userValue)) return child;
            if (Node* found = visible(child, name, userValue)) return found;
        }
        return nullptr;
    }
    // Cells of one kind share a name, so the user value tells them apart: the group key on a list
    // cell, the costume id in a group window.
    void pressCostume(const char* name, int userValue)
    {
        Node* node = visible(m_shop, name, userValue);
        ASSERT_NE(node, nullptr) << name << " " << userValue;
        tapNode(node);
        step();
    }
    // A group with two pages has two cells with the same key, and this takes the first one found.
    // To choose a page, compare the cell's tag too, as the group test does.
    void openGroup(int key) { pressCostume("OpenSubItemsBtn", key); }
    // The costume's group window has to be open. An open detail window may stay: the tests go
    // straight from one costume to another.
    void openCostume(int id) { pressCostume("ItemsBtn", id); }

    // What the preview character draws.
    bool previewShows(const std::string& image) const
    {
        for (Node* child : m_shop->GetCharacter()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child); s && s->isVisible() && s->getImagePath() == image) return true;
        return false;
    }
    // The title tells the state: "Wear" for an owned costume, "Try On" for one not owned, "Take
    // Off" for one on the character.
    std::string equipTitle() const
    {
        auto* button = dynamic_cast<Button*>(visible(m_shop, "EquipButton"));
        return button ? button->getTitleText() : "(no equip button)";
    }
    // Null counts as no mark, so callers can pass on the result of a search that found nothing.
    static bool markShown(Node* cell)
    {
        Node* mark = cell ? cell->getChildByName("EquippedLabel") : nullptr;
        return mark && mark->isVisible();
    }
    // Reads the mark on the group's first page (tag 0); a group that is not in the list gives
    // false.
    bool listMark(int group) const
    {
        for (Node* row : m_shop->getChildByName<ListView*>("CostumeList")->getItems())
            for (Node* cell : row->getChildren())
                if (cell->getUserValue() == group && cell->getTag() == 0) return markShown(cell);
        return false;
    }
    bool groupMark(int id) const { return markShown(visible(m_shop, "ItemsBtn", id)); }
    int timesPlayed(SOUND_KIND kind) const
    {
        const std::string& path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        int n = 0;
        for (const auto& e : AudioEngine::journal())
            if (e.op == AudioJournalEntry::Op::Play && e.path.find(path) != std::string::npos) ++n;
        return n;
    }
    // Drops the player in memory and loads it again from the save file, so what it returns has
    // really been saved. Fetch the player anew after this call instead of keeping an older
    // reference.
    CPlayerManager& relaunched()
    {
        CPlayerManager::Release();
        CPlayerManager::Create()->Init();
        return player();
    }

    // Holds the catalogue files, apart from tempDir(), where the player's file is read.
    harness::TempDir m_fixture;
    CShopLayer* m_shop = nullptr;
};

TEST_F(ShopLayerTest, GroupsAreTheHundredsOfTheIdsAndAGroupWindowHoldsEight)
{
    openShop();
    std::vector<std::pair<int, int>> cells;  // group key, page
    std::vector<std::string> pictures;
    for (Node* row : m_shop->getChildByName<ListView*>("CostumeList")->getItems())
        for (Node* cell : row->getChildren()) {
            cells.emplace_back(cell->getUserValue(), cell->getTag());
            auto* picture = cell->getChildByName<Sprite*>("CostumePicture");
            pictures.push_back(picture ? picture->getImagePath() : "");
        }
    // Dividing an id by 100 gives its group: 101 and 102 give 1, 250 gives 2. Group 4 is there
    // twice, because its ninth costume needs page 1.
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}}));
    EXPECT_EQ(pictures.front(), "costume/hat_santa.png") << "the group's first costume stands for it";

    struct Case {
        int group, page;
        std::vector<int> ids;
        const char* title;
    };
    // Two rows of four, filled from the left: slot k is in column k % 4 and row k / 4. Costume 306
    // is slot 5, so it belongs at (-67, -130).
    const Vec2 places[8] = {{-200, 20}, {-67, 20}, {67, 20}, {200, 20}, {-200, -130}, {-67, -130}, {67, -130}, {200, -130}};
    for (const Case& c : {Case{1, 0, {101, 102}, "Santa Hat"}, Case{2, 0, {250}, "Round Glasses"},
                          Case{3, 0, {301, 302, 303, 304, 305, 306, 307, 308}, "Curly"}, Case{4, 1, {409}, "Ninth Brow"}}) {
        SCOPED_TRACE(c.group);
        Node* cell = nullptr;
        // Both key and page are compared, since the two cells of group 4 differ only in their tag.
        for (Node* row : m_shop->getChildByName<ListView*>("CostumeList")->getItems())
            for (Node* candidate : row->getChildren())
                if (candidate->getUserValue() == c.group && candidate->getTag() == c.page) cell = candidate;
        ASSERT_NE(cell, nullptr);
        tapNode(cell);
        step();
        ASSERT_TRUE(m_shop->IsSubItemsWindowOpen());
        EXPECT_EQ(m_shop->GetOpenGroup(), static_cast<uint32_t>(c.group));
        std::vector<int> ids;
        // Counts item buttons alone, so the window's other children, such as its title, do not
        // shift the places.
        size_t k = 0;
        for (Node* child : m_shop->getChildByName("CostumeGroupWindow")->getChildren())
            if (child->getName() == "ItemsBtn") {
                ids.push_back(child->getUserValue());
                EXPECT_EQ(child->getPosition(), places[k++]);
                // The player of this test has been given no costumes, so each cell must show the
                // lock and the label.
                EXPECT_TRUE(child->getChildByName("LockIcon") && child->getChildByName("NotOwnedLabel")) << "not owned";
                // The costume shows, dimmed, beside a padlock that leaves it in sight.
                const Node* picture = child->getChildByName("CostumePicture");
                const Node* lock = child->getChildByName("LockIcon");
                if (picture && lock) {
                    EXPECT_TRUE(picture->isVisible());
                    // The picture's tint is judged by its brightest channel, which must lie
                    // between the ends: (120, 120, 120) passes, while (255, 90, 90) does not count
                    // as dimmed and (0, 0, 0) is blacked out.
                    const Color3B dim = picture->getColor();
                    EXPECT_LT(std::max({dim.r, dim.g, dim.b}), 255) << "dimmed";
                    EXPECT_GT(std::max({dim.r, dim.g, dim.b}), 0) << "not blacked out";
                    // Lock and picture are children of the same cell, so their boxes are in the
                    // same coordinates and can be compared directly.
                    const Rect lockBox = lock->getBoundingBox(), pictureBox = picture->getBoundingBox();
                    EXPECT_FALSE(lockBox.containsPoint(Vec2(pictureBox.getMidX(), pictureBox.getMidY())))
                        << "the padlock leaves the costume's middle free";
                    EXPECT_LT(lockBox.size.width, 0.5f * child->getContentSize().width);
                }
                auto* label = child->getChildByName<Label*>("NotOwnedLabel");
                if (label) {
                    EXPECT_NE(label->getTextColor(), Color4B(Color3B(255, 33, 33))) << "no red on red";
                }
            }
        EXPECT_EQ(ids, c.ids);
        auto* title = m_shop->getChildByName("CostumeGroupWindow")->getChildByName<Label*>("GroupTitle");
        EXPECT_EQ(title->getString(), c.title);
        // World boxes are used so that the comparison holds whatever the parents of the title and
        // the button are.
        EXPECT_LT(title->getWorldBoundingBox().getMaxX(), visible(m_shop, "GroupCloseButton")->getWorldBoundingBox().getMinX())
            << "a long name ends before the close button";
        // The window has to be closed before the next round, which taps a cell of the list and
        // expects that tap to open its own group.
        ASSERT_NO_FATAL_FAILURE(press("GroupCloseButton"));
        EXPECT_FALSE(m_shop->IsSubItemsWindowOpen());
    }
}

TEST_F(ShopLayerTest, BuyingWithExactlyEnoughCoinsAndWithOneCoinShort)
{
    struct Case {
        unsigned coins;
        bool bought;
    };
    for (Case c : {Case{300, true}, Case{299, false}}) {
        SCOPED_TRACE(c.coins);
        // The first round buys costume 101. If it stayed owned, the second round would find no buy
        // button.
        player().m_vecHasCostumes.clear();
        player().m_nSantaCoin = c.coins;
        player().SaveData();
        // Starts the sound counts of this round at zero.
        AudioEngine::clearJournal();
        openShop();
        ASSERT_NO_FATAL_FAILURE(openGroup(1));
        openCostume(101);
        EXPECT_EQ(m_shop->GetSelectedCostume(), 101u);
        EXPECT_EQ(equipTitle(), "Try On");
        // Checked first, because the next line uses the node without asking whether it was found.
        ASSERT_NE(visible(m_shop, "CostumePrice"), nullptr);
        EXPECT_EQ(static_cast<Label*>(visible(m_shop, "CostumePrice"))->getString(), "300");
        ASSERT_NO_FATAL_FAILURE(press("BuyButton"));

        auto* popUp = m_menu->getChildByName<CPopUpLayer*>("CPopUpLayer");
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->GetKind(), c.bought ? POPUP_KIND_PURCHASED : POPUP_KIND_NOT_ENOUGH_COIN);
        EXPECT_EQ(timesPlayed(SOUND_KIND_CASH), c.bought ? 1 : 0);
        EXPECT_EQ(timesPlayed(SOUND_KIND_ERROR), c.bought ? 0 : 1);
        // After a refusal both windows stay open, so the player is still looking at the same
        // costume.
        EXPECT_EQ(m_shop->IsSubItemsWindowOpen(), !c.bought) << "a purchase closes both windows";
        EXPECT_EQ(m_shop->IsSubWindowOpen(), !c.bought);
        EXPECT_EQ(m_shop->getChildByName<Label*>("CoinLabel")->getString(), c.bought ? "0" : "299");

        // Read back from the save file: a purchase must have stored both the costume and the lower
        // coins, and a refusal must have changed neither.
        CPlayerManager& saved = relaunched();
        EXPECT_EQ(saved.HasCostume(101), c.bought);
        EXPECT_EQ(saved.GetSantaCoin(), c.bought ? 0u : 299u);
        EXPECT_EQ(saved.GetEquiped(COSTUME_PART_HAT), 0u) << "buying does not put it on";

        // The notice is over the shop until its OK.
        tapNode(popUp->GetOkButton());
        step();
        EXPECT_EQ(m_menu->getChildByName("CPopUpLayer"), nullptr);
        if (c.bought) {
            // The bought costume has no lock any more.
            ASSERT_NO_FATAL_FAILURE(openGroup(1));
            ASSERT_NE(visible(m_shop, "ItemsBtn", 101), nullptr);
            EXPECT_EQ(visible(m_shop, "ItemsBtn", 101)->getChildByName("LockIcon"), nullptr);
            // The other hat keeps its lock, so buying one costume does not open up its whole
            // group.
            EXPECT_NE(visible(m_shop, "ItemsBtn", 102)->getChildByName("LockIcon"), nullptr);
        }
        // The next round opens a shop of its own, so this one must be gone by then.
        m_shop->removeFromParent();
        step();
    }
}

TEST_F(ShopLayerTest, TryingOnShowsOnlyOnThePreviewAndEndsWithTheDetailWindow)
{
    // Owning 101 but not 102 gives both cases in one slot: the first hat is really worn, the
    // second can just be tried on.
    own({101});
    player().Equip(COSTUME_PART_HAT, 101);
    // Taken after Equip, so anything the shop writes from here on would show in the comparison at
    // the end.
    const std::string saved = tempDir().read(CPlayerManager::PLAYER_FILE);
    openShop();
    EXPECT_TRUE(previewShows("costume/hat_santa.png"));

    ASSERT_NO_FATAL_FAILURE(openGroup(1));
    openCostume(102);
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    EXPECT_TRUE(previewShows("costume/hat_elf.png"));
    EXPECT_FALSE(previewShows("costume/hat_santa.png")) << "the try-on takes the slot";
    EXPECT_EQ(equipTitle(), "Take Off");
    ASSERT_NO_FATAL_FAILURE(press("DetailCloseButton"));
    EXPECT_FALSE(m_shop->IsSubWindowOpen());
    EXPECT_TRUE(m_shop->IsSubItemsWindowOpen()) << "back to the group window";
    EXPECT_FALSE(previewShows("costume/hat_elf.png"));
    EXPECT_TRUE(previewShows("costume/hat_santa.png"));

    // Another costume opened ends the try-on too; so does taking it off.
    openCostume(102);
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    openCostume(101);
    EXPECT_FALSE(previewShows("costume/hat_elf.png"));
    openCostume(102);
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    // The button now says "Take Off", so the second press ends the try-on that the first one
    // started.
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    EXPECT_FALSE(previewShows("costume/hat_elf.png"));
    EXPECT_EQ(equipTitle(), "Try On");

    // The back key: the detail window, then the group window, then the shop.
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    // Called directly, as the menu here is a bare layer. Each call closes one level, and closing
    // the detail window this way must undo the try-on just as its close button does.
    m_shop->DoBackButtonAction();
    EXPECT_FALSE(m_shop->IsSubWindowOpen());
    EXPECT_FALSE(previewShows("costume/hat_elf.png"));
    EXPECT_TRUE(m_shop->IsSubItemsWindowOpen());
    m_shop->DoBackButtonAction();
    EXPECT_FALSE(m_shop->IsSubItemsWindowOpen());
    EXPECT_EQ(m_menu->getChildByName("CShopLayer"), m_shop);
    // With no window left open, this call closes the shop itself.
    m_shop->DoBackButtonAction();
    step();
    EXPECT_EQ(m_menu->getChildByName("CShopLayer"), nullptr);
    EXPECT_EQ(tempDir().read(CPlayerManager::PLAYER_FILE), saved) << "trying on saves nothing";
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 1.0f);
}

TEST_F(ShopLayerTest, PuttingOnAndTakingOffMovesTheEquippedMarks)
{
    // The glasses are owned but never put on, so the mark of group 2 must stay off while the hats
    // change.
    own({101, 102, 250});
    openShop();
    EXPECT_FALSE(listMark(1));
    ASSERT_NO_FATAL_FAILURE(openGroup(1));
    openCostume(101);
    EXPECT_EQ(equipTitle(), "Wear");
    EXPECT_EQ(visible(m_shop, "BuyButton"), nullptr) << "owned: no price, no buy button";
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    EXPECT_EQ(player().GetEquiped(COSTUME_PART_HAT), 101u);
    EXPECT_EQ(equipTitle(), "Take Off");
    EXPECT_TRUE(previewShows("costume/hat_santa.png"));
    // Both marks are checked with the windows still open: they have to follow the button at once,
    // not at the next opening.
    EXPECT_TRUE(listMark(1));
    EXPECT_TRUE(groupMark(101));
    EXPECT_FALSE(groupMark(102));

    // The other hat takes the slot and the mark.
    openCostume(102);
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    EXPECT_EQ(player().GetEquiped(COSTUME_PART_HAT), 102u);
    EXPECT_FALSE(groupMark(101));
    EXPECT_TRUE(groupMark(102));
    EXPECT_TRUE(listMark(1));
    EXPECT_FALSE(listMark(2));

    // Hat 102 is being worn, so this press takes it off; 0 stands for an empty slot.
    ASSERT_NO_FATAL_FAILURE(press("EquipButton"));
    EXPECT_EQ(player().GetEquiped(COSTUME_PART_HAT), 0u);
    EXPECT_FALSE(groupMark(102));
    EXPECT_FALSE(listMark(1));
    EXPECT_FALSE(previewShows("costume/hat_elf.png"));
    // Loaded again from the file, so taking a costume off is saved as well as putting one on.
    EXPECT_EQ(relaunched().GetEquiped(COSTUME_PART_HAT), 0u);
}

TEST_F(ShopLayerTest, TheShopTakesEveryTouchAndItsBackButtonClosesIt)
{
    int pressed = 0;
    // A button scaled up to lie under the points tapped below, in layer order 0 beneath the shop.
    // It would count any tap that the shop lets through.
    auto* below = Button::create("white.png");
    below->setScale(40);
    below->setPosition(360, 640);
    // Counts the end of a touch alone, so that one tap adds one and not one for each touch event.
    below->addTouchEventListener([&](Node*, Widget::TouchEventType t) { pressed += t == Widget::TouchEventType::ENDED; });
    m_menu->addChild(below, 0);
    openShop();
    tap(Vec2(20, 20));
    tap(Vec2(360, 640));
    EXPECT_EQ(pressed, 0);

    // The detail window lies over the shop's close button; a tap on the window's plate
    // where the close button is hidden keeps the shop open.
    ASSERT_NO_FATAL_FAILURE(openGroup(1));
    openCostume(101);
    Node* back = m_shop->getChildByName("BackButton");
    const Rect box = back->getWorldBoundingBox();
    // A point inside the close button, 15 in from its right edge and 10 up from its lower edge,
    // where the window's plate covers it.
    const Vec2 hidden(box.getMaxX() - 15, box.getMinY() + 10);
    Node* window = m_shop->getChildByName("CostumeDetailWindow");
    // The plate is 330 by 390 around the window's position, hence the halves 165 and 195.
    const Rect plate(window->getPositionX() - 165, window->getPositionY() - 195, 330, 390);
    // If the layout moves, the test stops here; otherwise the tap could miss the plate and the
    // checks after it would prove nothing.
    ASSERT_TRUE(plate.containsPoint(hidden)) << "the point is on the window's plate";
    // The point must not lie on the equip button either, or the tap would do something of its own.
    ASSERT_EQ(visible(m_shop, "EquipButton")->getWorldBoundingBox().containsPoint(hidden), false);
    tap(hidden);
    step();
    EXPECT_EQ(m_menu->getChildByName("CShopLayer"), m_shop);
    EXPECT_TRUE(m_shop->IsSubWindowOpen());

    // Closed from the top down, as each window lies over what was opened before it.
    ASSERT_NO_FATAL_FAILURE(press("DetailCloseButton"));
    ASSERT_NO_FATAL_FAILURE(press("GroupCloseButton"));
    ASSERT_NO_FATAL_FAILURE(press("BackButton"));
    EXPECT_EQ(m_menu->getChildByName("CShopLayer"), nullptr);
    // The same corner as in the first tap. Now that the shop is gone the button below answers,
    // which shows that the earlier zero was the shop's doing and not a missed button.
    tap(Vec2(20, 20));
    EXPECT_EQ(pressed, 1);
}

// --- the whole game: the shop as the menu opens it -----------------------------------------

class ShopFromTheMenuTest : public harness::GameTest {
protected:
    // The first visible node of that name whose user value is `value`, as drawn.
    static Node* findCell(Node* root, const char* name, int value)
    {
        // Searches as visible() does above, skipping hidden branches, but always compares the
        // value.
        for (Node* child : root->getChildren()) {
            if (!child->isVisible()) continue;
            if (child->getName() == name && child->getUserValue() == value) return child;
            if (Node* found = findCell(child, name, value)) return found;
        }
        return nullptr;
    }
    void tapCell(const char* name, int value)
    {
        // Starts at the running scene, so the cell is found wherever the menu has placed the shop.
        Node* cell = findCell(Director::getInstance().getRunningScene(), name, value);
        ASSERT_NE(cell, nullptr) << name << " " << value;
        tapNode(cell);
        step();
    }
};

TEST_F(ShopFromTheMenuTest, BoughtWithExactlyItsPriceThenWornAndStillWornAfterTheProgramEnds)
{
    unsigned price = 0;
    boot("menu", [&] {
        // The price comes from the loaded data, so the test does not depend on what costume 101
        // costs there.
        price = static_cast<unsigned>(CDataManager::GetInstance().GetCostumeData(101)->cost);
        player()->m_nSantaCoin = price;
    });
    // With a price of 0 the empty purse checked below would not show that anything had been paid.
    ASSERT_GT(price, 0u);
    ASSERT_TRUE(press("ShopButton"));
    // Gives the shop panel time to open before its button is pressed.
    stepSeconds(0.3f);
    ASSERT_TRUE(press("CostumeShopButton"));
    step(10);
    auto* shop = GetMenuScene()->getChildByName<CShopLayer*>("CShopLayer");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 2000);

    ASSERT_NO_FATAL_FAILURE(tapCell("OpenSubItemsBtn", 1));
    ASSERT_NO_FATAL_FAILURE(tapCell("ItemsBtn", 101));
    ASSERT_TRUE(press("BuyButton"));
    auto* popUp = GetMenuScene()->getChildByName<CPopUpLayer*>("CPopUpLayer");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetKind(), POPUP_KIND_PURCHASED);
    EXPECT_EQ(player()->GetSantaCoin(), 0u);
    EXPECT_TRUE(player()->HasCostume(101));

    // The back key closes the notice first, and the shop stays.
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(GetMenuScene()->getChildByName("CPopUpLayer"), nullptr);
    ASSERT_EQ(GetMenuScene()->getChildByName("CShopLayer"), shop);

    // The purchase closed both windows, so the way to the costume starts again from the list.
    ASSERT_NO_FATAL_FAILURE(tapCell("OpenSubItemsBtn", 1));
    ASSERT_NO_FATAL_FAILURE(tapCell("ItemsBtn", 101));
    ASSERT_TRUE(press("EquipButton"));
    EXPECT_EQ(player()->GetEquiped(COSTUME_PART_HAT), 101u);
    // Back key: detail window, group window, then the shop itself.
    for (int i = 0; i < 3; ++i) {
        // A frame runs after each press, so that one level has closed before the next key arrives.
        pressKey(KeyCode::KEY_BACK);
        step();
    }
    EXPECT_EQ(GetMenuScene()->getChildByName("CShopLayer"), nullptr);

    // The game is ended first, so the file holds what the next start would load: no coins left,
    // hat 101 worn and listed as owned.
    shutDown();
    const std::string saved = tempDir().read(CPlayerManager::PLAYER_FILE);
    EXPECT_NE(saved.find("\"santa_coin\":0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"equip_cos_hat\":101"), std::string::npos) << saved;
    EXPECT_NE(saved.find("{\"costumeID\":101}"), std::string::npos) << saved;
}

} // namespace
