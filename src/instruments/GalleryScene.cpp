/*
 * Builds a scrolling list with one row for each image, font and sound file found under a
 * directory, with rows of dressed-up characters ahead of them. create stores the directory and
 * init adds nothing of its own, so the work is done in onEnter: it puts up the background, title
 * and list, calls addCharacterRows if the data and player managers exist, then turns the entries
 * from collect into rows. m_pList ties these together: it must be set before addCharacterRows
 * runs, and once set it tells onEnter that the scene is already built.
 */
#include "instruments/GalleryScene.h"

#include "data/DataManager.h"
#include "game/PlayerComponent.h"
#include "player/PlayerManager.h"

#include "engine/services/AudioEngine.h"
#include "engine/nodes/Button.h"
#include "engine/core/Director.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <filesystem>

namespace frostel {
using namespace engine;
namespace fs = std::filesystem;

namespace {
// For image rows only; sound rows are 64 high and font rows 96.
constexpr float kRowHeight = 120;
constexpr float kThumb = 100;
constexpr float kCharacterRowHeight = 270;
constexpr float kCharacterColumn = 300;  // width kept for the character at the row's left
const char* kCaptionFont = CDataManager::KOREAN_FONT;

// Lower-cased so that A.PNG and a.png are classed alike. Each byte goes in as unsigned char
// because tolower is undefined for the negative values a plain char can hold.
std::string extensionOf(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Anchored at the middle of its left edge, so a caller's position sets where the text starts and
// its vertical centre, however long the text is.
Label* caption(const std::string& text, float size)
{
    auto* label = Label::createWithTTF(text, kCaptionFont, size);
    label->setAnchorPoint({0, 0.5f});
    label->setTextColor(Color4B(235, 240, 250, 255));
    return label;
}
} // namespace

// Sorts each kind on its own, since a directory iterator promises no order. A path that is not a
// directory gives an empty list. If the walk reports an error through ec, the loop stops and what
// was found up to then is still returned.
std::vector<CGalleryScene::Entry> CGalleryScene::collect(const std::string& assetsDir)
{
    std::vector<Entry> images, fonts, sounds;
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) return {};
    for (auto it = fs::recursive_directory_iterator(assetsDir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // onEnter hands this string unchanged to Sprite, Label and AudioEngine, so the engine must
        // be able to find files by paths relative to this directory.
        std::string rel = fs::relative(it->path(), assetsDir).generic_string();
        std::string ext = extensionOf(it->path());
        if (ext == ".png") images.push_back({rel, Entry::Kind::Image});
        if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") fonts.push_back({rel, Entry::Kind::Font});
        if (ext == ".ogg" || ext == ".wav") sounds.push_back({rel, Entry::Kind::Sound});
    }
    // Compares character codes, so B.png comes before a.png.
    auto byPath = [](const Entry& a, const Entry& b) { return a.path < b.path; };
    std::sort(images.begin(), images.end(), byPath);
    std::sort(fonts.begin(), fonts.end(), byPath);
    std::sort(sounds.begin(), sounds.end(), byPath);
    std::vector<Entry> all = images;
    all.insert(all.end(), fonts.begin(), fonts.end());
    all.insert(all.end(), sounds.begin(), sounds.end());
    return all;
}

// The directory is stored before init and read only in onEnter. Returns null if init fails.
CGalleryScene* CGalleryScene::create(const std::string& assetsDir)
{
    auto* scene = new CGalleryScene();
    scene->m_assetsDir = assetsDir;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    return scene;
}

bool CGalleryScene::init() { return Scene::init(); }

void CGalleryScene::onEnter()
{
    Scene::onEnter();
    // A scene can be entered more than once; without this check a second entry would add the
    // background, title and list again.
    if (m_pList) return;
    const Size visible = Director::getInstance().getVisibleSize();
    addChild(LayerColor::create(Color4B(27, 42, 74, 255)), -1);

    auto* title = caption("Frostel asset gallery", 40);
    title->setPosition(24, visible.height - 40);
    addChild(title, 1, "GalleryTitle");

    m_pList = ListView::create();
    // The 90 points left free at the top hold the title, whose centre is 40 below the edge.
    m_pList->setContentSize(Size(visible.width, visible.height - 90));
    m_pList->setPosition(Vec2(0, 0));
    m_pList->setBounceEnabled(true);
    m_pList->setItemsMargin(4);
    addChild(m_pList, 0, "GalleryList");

    const float rowWidth = visible.width - 16;
    // Tests the instance pointers themselves, so the gallery can still list files when either
    // manager has not been set up.
    if (CDataManager::m_pInstance && CPlayerManager::m_pInstance) addCharacterRows(rowWidth);
    for (const Entry& entry : collect(m_assetsDir)) {
        Widget* row = nullptr;
        if (entry.kind == Entry::Kind::Sound) {
            auto* button = Button::create("white.png");
            button->setScale9Enabled(true);
            button->setContentSize(Size(rowWidth, 64));
            button->setColor(Color3B(60, 90, 140));
            // The listener outlives this loop and the vector that entry refers to, so it captures
            // a copy of the path.
            std::string path = entry.path;
            button->addTouchEventListener([path](Node*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::ENDED) AudioEngine::play2d(path);
            });
            auto* label = caption("\xE2\x99\xAA " + entry.path, 26);
            label->setPosition(16, 32);
            button->addChild(label, 2);
            button->setName("sound:" + entry.path);
            row = button;
        } else {
            auto* plate = ImageView::create("white.png");
            plate->setScale9Enabled(true);
            plate->setColor(Color3B(36, 58, 102));
            row = plate;
            if (entry.kind == Entry::Kind::Image) {
                plate->setContentSize(Size(rowWidth, kRowHeight));
                auto* image = Sprite::create(entry.path);
                Size s = image->getContentSize();
                // Shrinks a picture until its longer side is kThumb and never enlarges it: 400 x
                // 200 gets 100 / 400 = 0.25 and shows as 100 x 50, while 50 x 40 stays as it is.
                // The 1.0f inside max keeps an empty picture from dividing by zero.
                float fit = std::min(1.0f, kThumb / std::max({s.width, s.height, 1.0f}));
                image->setScale(fit);
                image->setPosition(16 + kThumb / 2, kRowHeight / 2);
                plate->addChild(image, 1);
                // Gives the size read before scaling, not the size of the thumbnail.
                auto* label = caption(entry.path + "   " + std::to_string(static_cast<int>(s.width)) + " x " +
                                          std::to_string(static_cast<int>(s.height)),
                                      24);
                label->setPosition(32 + kThumb, kRowHeight / 2);
                plate->addChild(label, 1);
                plate->setName("image:" + entry.path);
            } else {
                plate->setContentSize(Size(rowWidth, 96));
                auto* name = caption(entry.path, 20);
                name->setPosition(16, 74);
                plate->addChild(name, 1);
                // Set in the listed font itself, while the path above it uses the caption font and
                // so stays readable whatever glyphs the listed font has.
                auto* sample = Label::createWithTTF("Frostel 0123456789 \xED\x94\x84\xEB\xA1\x9C\xEC\x8A\xA4\xED\x85\x94 "
                                                    "\xE3\x83\x95\xE3\x83\xAD\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xAB \xE9\x9B\xAA",
                                                    entry.path, 34);
                sample->setAnchorPoint({0, 0.5f});
                sample->setPosition(16, 34);
                plate->addChild(sample, 1);
                plate->setName("font:" + entry.path);
            }
        }
        m_pList->pushBackCustomItem(row);
    }
}

// Works in two passes. The first creates and measures each character, the second builds the rows;
// they can't be merged, because the common scale depends on the largest box of all.
void CGalleryScene::addCharacterRows(float rowWidth)
{
    const CDataManager& data = CDataManager::GetInstance();
    const CPlayerManager& player = CPlayerManager::GetInstance();
    // An equipped id of 0 means an empty slot. The result only chooses the title of the first row.
    bool wearing = false;
    for (unsigned slot = 0; slot < COSTUME_PART_COUNT; ++slot)
        wearing = wearing || player.GetEquiped(static_cast<COSTUME_PART>(slot)) != 0;

    struct Row {
        unsigned id;  // 0: the character as it is
        Node* character;
        Rect box;     // what the character covers, in its own points
    };
    std::vector<Row> rows;
    std::vector<unsigned> ids = {0};
    for (const auto& [id, costume] : data.GetCostumeTable()) ids.push_back(id);
    for (unsigned id : ids) {
        Node* character = CreatePlayer();
        auto* component = dynamic_cast<CPlayerComponent*>(character->getComponent(CPlayerComponent::NAME));
        if (component && id != 0) component->EquipCostumeTemporal(id);
        Rect box;
        bool first = true;
        // Joins the boxes of the visible direct children. The first box is taken as it is, since
        // merging it with the initial box could stretch the result towards a place where nothing
        // is drawn. For example, x ranges 10 to 50 and 30 to 90 join to 10 to 90, a width of 80.
        for (Node* child : character->getChildren()) {
            if (!child->isVisible()) continue;
            Rect b = child->getBoundingBox();
            if (first) {
                box = b;
                first = false;
                continue;
            }
            float minX = std::min(box.getMinX(), b.getMinX()), minY = std::min(box.getMinY(), b.getMinY());
            float maxX = std::max(box.getMaxX(), b.getMaxX()), maxY = std::max(box.getMaxY(), b.getMaxY());
            box = Rect(minX, minY, maxX - minX, maxY - minY);
        }
        rows.push_back({id, character, box});
    }
    // One scale for every row, so that costumes can be compared by size.
    float tallest = 1, widest = 1;
    for (const Row& row : rows) {
        tallest = std::max(tallest, row.box.size.height);
        widest = std::max(widest, row.box.size.width);
    }
    // Leaves 20 points spare each way and never enlarges. With a tallest box of 500 and a widest
    // of 400, the limits are 250 / 500 = 0.5 and 280 / 400 = 0.7, so each character gets 0.5.
    const float scale = std::min({1.0f, (kCharacterRowHeight - 20) / tallest, (kCharacterColumn - 20) / widest});

    const std::string& nameFont = data.GetFontPath();
    for (const Row& row : rows) {
        auto* plate = ImageView::create("white.png");
        plate->setScale9Enabled(true);
        plate->setColor(Color3B(48, 70, 118));
        plate->setContentSize(Size(rowWidth, kCharacterRowHeight));
        // Centre what the character covers in the left column.
        row.character->setScale(scale);
        // The box is measured from the character's own origin, so its scaled middle is subtracted.
        // With a middle x of 40 and a scale of 0.5, the origin goes to 150 - 20 = 130 and the
        // drawn middle lands on 150.
        row.character->setPosition(kCharacterColumn / 2 - (row.box.getMidX()) * scale,
                                   kCharacterRowHeight / 2 - (row.box.getMidY()) * scale);
        plate->addChild(row.character, 1);

        std::string title, detail;
        if (row.id == 0) {
            title = wearing ? "as worn now" : "bare";
            detail = "body, head, antler and ear";
        } else {
            const COSTUME_DATA* costume = data.GetCostumeData(row.id);
            title = "#" + std::to_string(row.id);
            // The part's name must start with this 13-character prefix; substr throws if the name
            // is shorter.
            std::string slot = GetString_COSTUME_PART(costume->part).substr(std::string("COSTUME_PART_").size());
            std::transform(slot.begin(), slot.end(), slot.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // Two images of an animated costume read "2 frames", a single image of a still one "1
            // layer".
            detail = slot + ", " +
                     std::to_string(costume->cost) + " coins, " + std::to_string(costume->images.size()) +
                     (costume->animate ? " frame" : " layer") + (costume->images.size() == 1 ? "" : "s") +
                     (costume->hideEar ? ", hides the ear" : "");
            auto* name = Label::createWithTTF(data.GetCostumeText(row.id), nameFont, 30);
            name->setAnchorPoint({0, 0.5f});
            name->setTextColor(Color4B(255, 230, 170, 255));
            name->setPosition(kCharacterColumn + 10, kCharacterRowHeight / 2);
            plate->addChild(name, 2);
        }
        auto* head = caption(title, 34);
        head->setPosition(kCharacterColumn + 10, kCharacterRowHeight / 2 + 50);
        plate->addChild(head, 2);
        auto* info = caption(detail, 22);
        info->setPosition(kCharacterColumn + 10, kCharacterRowHeight / 2 - 50);
        plate->addChild(info, 2);
        plate->setName(row.id == 0 ? "character" : "character:" + std::to_string(row.id));
        m_pList->pushBackCustomItem(plate);
    }
}

} // namespace frostel
