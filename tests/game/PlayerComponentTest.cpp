// The reindeer and its costumes: what is drawn, in which order, worn, tried on and taken off,
// on a small catalogue of our own (written into a temporary asset folder searched before the
// built assets, whose images the costumes use).
#include "game/PlayerComponent.h"

#include "data/DataManager.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/nodes/Sprite.h"
#include "harness/EngineTest.h"
#include "player/PlayerManager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using namespace engine;

// Dresses a character from a catalogue written as JSON text, then reads back its child sprites,
// the saved player file and, for one case, the drawn pixels. SetUp loads the catalogue into
// CDataManager and then starts CPlayerManager; makePlayer builds the character from both. Tests
// change clothes through the component, usually step a frame, and compare image paths in child
// order, which stands for drawing order. Worn costumes reach player_data.json, while a costume
// being tried on is held in m_nTempCostume and must leave that file alone.
const char* const kBody = "costume/body.png";
const char* const kHead = "costume/head.png";
const char* const kThorn = "costume/thorn_left.png";
const char* const kEar = "costume/ear_left.png";

// `images` is one or more layer() results already joined by commas, without brackets. `extra` goes
// in after the part, so it has to begin with its own comma, as in ,"hideEar":true. Position (20,
// 150) and scale 0.5 are the same for each costume made here, and tests expect those numbers back.
std::string costume(unsigned id, const char* part, const std::string& images, const char* extra = "")
{
    return "{\"itemID\":" + std::to_string(id) + ",\"cost\":10,\"posX\":20,\"posY\":150,\"scale\":0.5,\"part\":\"" + part +
           "\"" + extra + ",\"images\":[" + images + "]}";
}

std::string layer(const char* file, int z = 0, const char* rgb = "255,255,255")
{
    // The colour is cut at its first and last comma: in "111,168,240" these are at 3 and 7, which
    // gives "111", then three characters from 4, "168", then the rest from 8, "240". It needs
    // exactly three numbers without spaces.
    std::string c(rgb);
    auto first = c.find(','), second = c.rfind(',');
    return std::string("{\"strFile\":\"") + file + "\",\"zOrder\":" + std::to_string(z) + ",\"colorR\":" +
           c.substr(0, first) + ",\"colorG\":" + c.substr(first + 1, second - first - 1) + ",\"colorB\":" +
           c.substr(second + 1) + "}";
}

// One costume per slot (so the whole drawing order shows), rivals in the hat and glasses
// slots, and the awkward ones: ear hiders, an animation, an animation without images and a
// glasses layer placed over the ear.
std::string catalogue(float hatPosY = 150)
{
    std::string hat = costume(101, "COSTUME_PART_HAT", layer("costume/hat_santa.png"));
    if (hatPosY != 150) {
        auto at = hat.find("\"posY\":150");
        // Ten is the length of "posY":150 with its quotes, just as costume() writes it. If the
        // fixed 150 there changes, find() gives npos and replace() throws. Only hat 101 moves; the
        // other costumes keep their place.
        hat.replace(at, 10, "\"posY\":" + std::to_string(static_cast<int>(hatPosY)));
    }
    // These twelve and the two squares added below make the fourteen that SetUp counts, so a
    // costume added here means raising that number too.
    std::vector<std::string> all = {
        hat,
        costume(102, "COSTUME_PART_HAT",
                layer("costume/hat_beanie.png", 0, "111,168,240") + "," + layer("costume/hat_beanie_pom.png", 1)),
        costume(103, "COSTUME_PART_HAT", layer("costume/hat_trapper.png"), ",\"hideEar\":true"),
        costume(104, "COSTUME_PART_HAT",
                layer("costume/hat_crown_1.png") + "," + layer("costume/hat_crown_2.png") + "," +
                    layer("costume/hat_crown_3.png"),
                ",\"animate\":true"),
        costume(201, "COSTUME_PART_GLASSES", layer("costume/glasses_round.png")),
        costume(301, "COSTUME_PART_MUSTACHE", layer("costume/stache_curly.png")),
        costume(401, "COSTUME_PART_EYEBROW", layer("costume/brows_bushy.png")),
        costume(501, "COSTUME_PART_NOSE", layer("costume/nose_carrot.png")),
        costume(502, "COSTUME_PART_NOSE", "", ",\"animate\":true"),
        costume(601, "COSTUME_PART_NECK", layer("costume/neck_scarf.png")),
        costume(602, "COSTUME_PART_NECK", layer("costume/neck_bowtie.png"), ",\"hideEar\":true"),
        costume(701, "COSTUME_PART_CLOTH_ONE", layer("costume/cloth_coat.png", 0, "216,65,59")),
    };
    std::string text = "{\"bodyPosX\":8,\"bodyPosY\":-77,\"headPosX\":10,\"headPosY\":90,\"bodyScale\":0.6,"
                       "\"headScale\":0.5,\"equipTest\":0,\"data\":[";
    // The comma goes before each entry from the second on. The squares that follow carry a leading
    // comma of their own, so the list must not be empty by then.
    for (size_t i = 0; i < all.size(); ++i) text += (i ? "," : "") + all[i];
    // A plain white square on the middle of the ear's inner part, at two depths in the glasses slot.
    const char* onEar = ",{\"itemID\":%u,\"cost\":10,\"posX\":-80,\"posY\":45,\"scale\":1,\"part\":\"COSTUME_PART_GLASSES\","
                        "\"images\":[{\"strFile\":\"white.png\",\"zOrder\":%d,\"colorR\":255,\"colorG\":0,\"colorB\":255}]}";
    // A filled-in square takes under 200 characters. snprintf would cut a longer one short,
    // leaving JSON that does not parse.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, onEar, 295u, 95);
    text += buffer;
    std::snprintf(buffer, sizeof buffer, onEar, 296u, 0);
    text += buffer;
    return text + "]}";
}

class PlayerComponentTest : public harness::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::filesystem::create_directories(m_fixture.file("data"));
        m_fixture.write("data/costume.json", catalogue());
        FileUtils::getInstance().setSearchPaths({m_fixture.path(), FROSTEL_TEST_ASSETS});
        CDataManager::Create()->LoadCostumeData();
        // Stops the test here if the loader drops an entry, before a missing costume shows up as a
        // puzzling difference in the drawing.
        ASSERT_EQ(CDataManager::GetInstance().GetCostumeTable().size(), 14u);
        CPlayerManager::Create()->Init();
    }
    void TearDown() override
    {
        // The managers go in the reverse of the order they were made, and before the base class
        // takes the engine down.
        CPlayerManager::Release();
        CDataManager::Release();
        EngineTest::TearDown();
    }

    // A character on stage, dressed from what the player file says now.
    CPlayerComponent* makePlayer()
    {
        // The node holds the sprites and the component changes the clothes, so the node is kept in
        // m_player and the component is returned. A test that needs another save has to load it
        // before this call.
        m_player = CreatePlayer();
        m_player->setPosition(360, 500);
        scene()->addChild(m_player);
        step();
        return dynamic_cast<CPlayerComponent*>(m_player->getComponent("CPlayerComponent"));
    }
    // Image paths the character draws, in drawing order (hidden ones left out).
    std::vector<std::string> drawn() const
    {
        // A hidden sprite is left out here but is still a child: with the ear hidden, drawn()
        // omits it while spriteOf() and getChildrenCount() still find it.
        std::vector<std::string> paths;
        for (Node* child : m_player->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->isVisible())
                paths.push_back(sprite->getImagePath());
        return paths;
    }
    bool shows(const std::string& path) const
    {
        auto paths = drawn();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
    Sprite* spriteOf(const std::string& path) const
    {
        // Gives the first child showing exactly this path now, hidden or not. An animated sprite
        // changes its path as it runs, so it can be found by its first image only while that image
        // shows.
        for (Node* child : m_player->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImagePath() == path) return sprite;
        return nullptr;
    }
    // Before anything is saved this is an empty string, so a search in it fails as a plain
    // mismatch instead of as a missing file.
    std::string playerFile() { return tempDir().exists("player_data.json") ? tempDir().read("player_data.json") : ""; }

    harness::TempDir m_fixture;
    // Null until makePlayer runs. The helpers above go through it unchecked, so makePlayer comes
    // first in a test.
    Node* m_player = nullptr;
};

TEST_F(PlayerComponentTest, NothingWornShowsTheBareCharacter)
{
    CPlayerComponent* player = makePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, kHead, kThorn, kEar}));
    // The count takes in hidden children, so this also proves that no invisible leftovers hang on
    // the character.
    EXPECT_EQ(m_player->getChildrenCount(), 4u);
    EXPECT_EQ(player->m_pBody, spriteOf(kBody));
    EXPECT_EQ(player->m_pEar, spriteOf(kEar));
    EXPECT_EQ(player->m_nTempCostume, 0u);
    // The catalogue places and scales body and head; antler and ear sit at fixed points at
    // the head's scale.
    const struct {
        Sprite* sprite;
        Vec2 position;
        float scale;
        int depth;
    } parts[] = {{player->m_pBody, Vec2(8, -77), 0.6f, 0},
                 {player->m_pHead, Vec2(10, 90), 0.5f, 50},
                 {player->m_pThorn, Vec2(-46, 104), 0.5f, 110},
                 {player->m_pEar, Vec2(-46, 45), 0.5f, 120}};
    for (const auto& part : parts) {
        ASSERT_NE(part.sprite, nullptr);
        EXPECT_EQ(part.sprite->getPosition(), part.position) << part.sprite->getImagePath();
        EXPECT_FLOAT_EQ(part.sprite->getScale(), part.scale) << part.sprite->getImagePath();
        EXPECT_EQ(part.sprite->getLocalZOrder(), part.depth) << part.sprite->getImagePath();
    }
}

TEST_F(PlayerComponentTest, EverySlotIsDrawnAtItsOwnDepth)
{
    CPlayerComponent* player = makePlayer();
    // The slots are filled in an order unlike the one they are drawn in: the hat goes on first yet
    // is drawn after all the other costumes, and the coat goes on last yet is drawn first. The
    // result can therefore only come from the depths of the slots.
    for (unsigned id : {101u, 201u, 301u, 401u, 501u, 601u, 701u}) player->EquipCostume(id);
    step();
    // Cloth on the body under the head, a hat on the head under the antler and the ear.
    EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, "costume/cloth_coat.png", "costume/neck_scarf.png", kHead,
                                                 "costume/stache_curly.png", "costume/nose_carrot.png",
                                                 "costume/brows_bushy.png", "costume/glasses_round.png",
                                                 "costume/hat_santa.png", kThorn, kEar}));
    Sprite* coat = spriteOf("costume/cloth_coat.png");
    EXPECT_EQ(coat->getColor(), Color3B(216, 65, 59));
    // The coat stands at the catalogue's own numbers, neither shifted by the body's position nor
    // multiplied by its 0.6 scale.
    EXPECT_EQ(coat->getPosition(), Vec2(20, 150));
    EXPECT_FLOAT_EQ(coat->getScale(), 0.5f);
    EXPECT_EQ(spriteOf("costume/hat_beanie_pom.png"), nullptr);
}

TEST_F(PlayerComponentTest, EarHiddenByACostumeComesBackWhenItIsTakenOff)
{
    struct Case {
        unsigned id;
        COSTUME_PART part;
        const char* key;
    } cases[] = {{103, COSTUME_PART_HAT, "\"equip_cos_hat\":"}, {602, COSTUME_PART_NECK, "\"equip_cos_neck\":"}};
    // One character goes through both cases, so the second also shows that the first left nothing
    // behind.
    CPlayerComponent* player = makePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        player->EquipCostume(c.id);
        step();  // the images of the old look are freed now
        // Looked at after the step on purpose: an m_pEar still pointing at the ear of the old look
        // would be a freed sprite by now. Hiding keeps the ear as a child and only makes it
        // invisible, so the pointer must not be null.
        ASSERT_NE(player->m_pEar, nullptr);
        EXPECT_FALSE(player->m_pEar->isVisible());
        EXPECT_NE(playerFile().find(c.key + std::to_string(c.id)), std::string::npos);

        player->UnEquipCostume(c.part);
        step();
        ASSERT_NE(player->m_pEar, nullptr);
        EXPECT_TRUE(player->m_pEar->isVisible());
        EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, kHead, kThorn, kEar}));
        // An empty slot is saved as 0. Matching the one digit is enough, as it cannot match 103 or
        // 602.
        EXPECT_NE(playerFile().find(c.key + std::string("0")), std::string::npos);
    }
}

TEST_F(PlayerComponentTest, TryingOnAHatOverAWornOneIsNotSaved)
{
    CPlayerComponent* player = makePlayer();
    player->EquipCostume(101);
    // The whole file is kept, not just the hat's entry, so the comparison at the end catches a
    // change to any field during the try-on.
    const std::string saved = playerFile();
    ASSERT_NE(saved.find("\"equip_cos_hat\":101"), std::string::npos);

    // The tried-on hat takes the place of the worn one in its slot, so the Santa hat must vanish
    // from the drawing while it stays the equipped one. The pom has zOrder 1 and so follows the
    // beanie.
    player->EquipCostumeTemporal(102);
    step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, kHead, "costume/hat_beanie.png", "costume/hat_beanie_pom.png",
                                                 kThorn, kEar}));
    EXPECT_EQ(player->m_nTempCostume, 102u);
    EXPECT_EQ(CPlayerManager::GetInstance().GetEquiped(COSTUME_PART_HAT), 101u);

    // Costume 0 ends the try-on, and the worn hat comes back without being equipped again.
    player->EquipCostumeTemporal(0);
    step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, kHead, "costume/hat_santa.png", kThorn, kEar}));
    EXPECT_EQ(playerFile(), saved);
}

TEST_F(PlayerComponentTest, TryOnOutlastsEquippingAndTakingOff)
{
    CPlayerComponent* player = makePlayer();
    player->EquipCostumeTemporal(201);
    // Equipping rebuilds the look, and the try-on in another slot has to be carried over into the
    // new one.
    player->EquipCostume(101);
    step();
    EXPECT_TRUE(shows("costume/glasses_round.png"));
    EXPECT_TRUE(shows("costume/hat_santa.png"));
    EXPECT_EQ(CPlayerManager::GetInstance().GetEquiped(COSTUME_PART_GLASSES), 0u);

    // Taking off the (empty) glasses slot does not end the try-on either.
    player->UnEquipCostume(COSTUME_PART_GLASSES);
    step();
    EXPECT_TRUE(shows("costume/glasses_round.png"));

    player->EquipCostumeTemporal(0);
    step();
    EXPECT_FALSE(shows("costume/glasses_round.png"));
    EXPECT_TRUE(shows("costume/hat_santa.png"));
    EXPECT_NE(playerFile().find("\"equip_cos_hat\":101"), std::string::npos);
}

TEST_F(PlayerComponentTest, AnimatedCostumeShowsEachImageForATenthOfASecond)
{
    CPlayerComponent* player = makePlayer();
    player->EquipCostume(104);
    // One sprite steps through the three images; the others are frames, not layers.
    ASSERT_EQ(m_player->getChildrenCount(), 5u);
    Sprite* crown = spriteOf("costume/hat_crown_1.png");
    ASSERT_NE(crown, nullptr);
    // 100 is the hat slot's own depth with the layer's zOrder of 0 added: over the head at 50,
    // under the antler at 110.
    EXPECT_EQ(crown->getLocalZOrder(), 100);
    const Rect firstRect = crown->getTextureRect();

    // Samples halfway between the frame changes (every 6 frames of 1/60 s): 0.05 s, 0.15 s, ...
    const char* expected[] = {"costume/hat_crown_1.png", "costume/hat_crown_2.png", "costume/hat_crown_3.png",
                              "costume/hat_crown_1.png", "costume/hat_crown_2.png", "costume/hat_crown_3.png",
                              "costume/hat_crown_1.png"};
    step(3);
    // The image is the number of whole tenths passed, modulo three. The seventh sample falls at 3
    // + 6 * 6 = 39 frames, or 0.65 s: six tenths, so the first image again, after two full rounds.
    // The same sprite pointer serves throughout because the animation swaps its image and does not
    // replace it.
    for (const char* path : expected) {
        EXPECT_EQ(crown->getImagePath(), path) << "at frame " << Director::getInstance().getTotalFrames();
        EXPECT_EQ(crown->getTextureRect().size, firstRect.size);
        step(6);
    }
}

TEST_F(PlayerComponentTest, GlassesLayerAtDepth95IsDrawnOverTheEar)
{
    struct Case {
        unsigned id;
        int depth;
        bool overEar;
    } cases[] = {{295, 185, true}, {296, 90, false}};
    CPlayerComponent* player = makePlayer();
    const Color4B magenta(255, 0, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both squares belong to the glasses slot, so the second replaces the first and there is
        // one white.png to find.
        player->EquipCostume(c.id);
        step();
        Sprite* square = spriteOf("white.png");
        ASSERT_NE(square, nullptr);
        // The layer's zOrder is added to the glasses slot's 90: 90 + 95 = 185 passes the ear at
        // 120, while 90 + 0 = 90 stays beneath it.
        EXPECT_EQ(square->getLocalZOrder(), c.depth);
        auto order = drawn();
        // Both iterators come from the one stored vector, which comparing them requires; two
        // separate calls to drawn() would not do.
        bool afterEar = std::find(order.begin(), order.end(), "white.png") > std::find(order.begin(), order.end(), kEar);
        EXPECT_EQ(afterEar, c.overEar);

        headless().drawFrame();
        Vec2 centre = m_player->convertToWorldSpace(Vec2(-80, 45));
        // World y grows upwards and pixel rows grow downwards from the top of a 1280-high picture,
        // so the height is turned over: world y 500 is row 780.
        Color4B pixel = headless().pixelAt(static_cast<int>(centre.x), static_cast<int>(1280 - centre.y));
        // The child order alone does not prove what is seen, so the pixel at the square's centre
        // is read too: magenta if the square covers the ear, another colour if the ear covers it.
        EXPECT_EQ(pixel == magenta, c.overEar) << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
    }
}

TEST_F(PlayerComponentTest, CostumesThatCannotBeDrawnAreSkipped)
{
    // An old save wearing a costume the catalogue has dropped, and an animation with no images.
    tempDir().write("player_data.json", "{\"santa_coin\":5,\"equip_cos_hat\":999,\"equip_cos_glasses\":201,"
                                        "\"equip_cos_nose\":502,\"hasCostumes\":[201,999]}");
    // Init already ran in SetUp, so a save written since then has to be loaded by hand, and before
    // makePlayer dresses the character from it.
    CPlayerManager::GetInstance().LoadData();
    // The manager keeps the unknown id as it was saved; it is the dressing that has to skip it.
    ASSERT_EQ(CPlayerManager::GetInstance().GetEquiped(COSTUME_PART_HAT), 999u);
    // Has to exist before makePlayer, since the messages about the skipped costumes are logged
    // while the character is being dressed.
    LogCapture log;
    CPlayerComponent* player = makePlayer();
    // A bad costume costs only its own slot: the glasses are still drawn between the skipped hat
    // and nose.
    EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, kHead, "costume/glasses_round.png", kThorn, kEar}));
    EXPECT_TRUE(log.contains("costume 999 is not in the catalogue"));
    EXPECT_TRUE(log.contains("costume 502 is animated but has no images"));

    // Asked to wear or try on what is not there, the character stays as it is and nothing is saved.
    const std::string saved = playerFile();
    player->EquipCostume(998);
    player->EquipCostumeTemporal(997);
    step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{kBody, kHead, "costume/glasses_round.png", kThorn, kEar}));
    EXPECT_EQ(playerFile(), saved);
    EXPECT_TRUE(log.contains("costume 998"));
    EXPECT_TRUE(log.contains("costume 997"));
}

TEST_F(PlayerComponentTest, RefreshRereadsTheCatalogueAndClearsTheNode)
{
    CPlayerComponent* player = makePlayer();
    player->EquipCostume(101);
    // A child the component did not make, put there to see whether the rebuild removes it.
    m_player->addChild(Sprite::create("white.png"), 5);
    m_fixture.write("data/costume.json", catalogue(190));
    // The hat is not equipped again after this, so its new height of 190 can only come from the
    // file being read again, and its presence from the slot still being worn.
    player->Refresh_dev();
    step();
    ASSERT_NE(spriteOf("costume/hat_santa.png"), nullptr);
    EXPECT_EQ(spriteOf("costume/hat_santa.png")->getPosition(), Vec2(20, 190));
    // A rebuild takes away every child, not only the images it made.
    EXPECT_EQ(spriteOf("white.png"), nullptr);
    // Four parts of the bare character and the hat.
    EXPECT_EQ(m_player->getChildrenCount(), 5u);
}

} // namespace
