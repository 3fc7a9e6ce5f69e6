/*
 * Builds the costume shop and runs its taps: a scrolling list of groups, a window with the
 * costumes of one group, a detail window to buy, wear or try on one of them, and a character that
 * models it. A tap on a list cell leads to OpenSubItemsWindow, a tap on a costume there to
 * OpenSubWindow, and DoBackButtonAction unwinds the same levels from the innermost. BuildWindow
 * has to come first, as it creates the group map, the list and the two window nodes. The windows
 * are lasting nodes that count as open while they have children, so closing one means emptying it
 * and clearing the pointers to its buttons. m_nSelectedCostume ties the detail window to
 * BuySelected and ToggleEquip.
 */
#include "menu/ShopLayer.h"

#include "overlays/WindowFrame.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "game/PlayerComponent.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace engine::choreo;

namespace {

const char* const kCellImage = "ui/white_round_boxline3.png";
const char* const kCellBackImage = "ui/white_round.png";
const char* const kButtonImage = "ui/white_round_button.png";
const char* const kCloseImage = "ui/x_icon_128_3.png";
const char* const kCoinImage = "etc/santa_coin3_128.png";
const char* const kNumberFont = "fonts/helsinki.ttf";

// These names are more than labels: buttonEvent, the focus collectors and the mark updates compare
// them to tell a list cell, whose user value is a group key, from a costume button, whose user
// value is a costume id.
const char* const kListCellName = "OpenSubItemsBtn";
const char* const kCostumeButtonName = "ItemsBtn";
const char* const kEquippedMarkName = "EquippedLabel";
const char* const kCellBackName = "CellBack";

constexpr unsigned TEXT_PUT_ON = 1;
constexpr unsigned TEXT_TAKE_OFF = 2;
constexpr unsigned TEXT_NOT_OWNED = 3;
constexpr unsigned TEXT_EQUIPPED = 4;
constexpr unsigned TEXT_BUY = 5;
constexpr unsigned TEXT_SHOP = 9;
constexpr unsigned TEXT_CLOSE = 11;
constexpr unsigned TEXT_PRICE = 12;
constexpr unsigned TEXT_TRY_ON = 44;

// StopHighlight finds the running pulse by this tag, so the pulse must be given it when it starts.
constexpr int kPulseTag = 1;
// Where the titles must end, left of the windows' close buttons (window coordinates).
constexpr float kGroupTitleRightEdge = 185;
constexpr float kDetailNameRightEdge = 90;
// The resting scale of a cell. The pulse swings back to it and StopHighlight restores it, so a
// cell made at another scale would jump when highlighted.
constexpr float kCellScale = 0.5f;
// The balance and its caption start 95 points right of the panel's middle and end before
// the inner edge of the frame (its band starts 310 points out).
constexpr float kCoinTextRoom = 310 - 95 - 8;
// A costume tile's label keeps inside its frame's white band (12 points of the tile's 128 shown).
constexpr float kTileTextInset = 24;
// A costume not owned yet: its picture at this share of its colour, the padlock over it at
// this share of the tile, in its upper right corner.
constexpr float kLockedDim = 0.6f;
constexpr float kLockShare = 0.3f;
constexpr int kWindowZ = 100;
constexpr int kListZ = 10;
// Under a cell's plate, back to front: its black back, its dark copy below, the costume.
constexpr int CELL_BACK_Z_ORDER = -11;
constexpr int CELL_SHADOW_Z_ORDER = -10;
constexpr int CELL_PICTURE_Z_ORDER = -5;

// Where the costumes of the group window sit, in order.
const Vec2 kGroupPlaces[CShopLayer::GROUP_SIZE] = {{-200, 20}, {-67, 20}, {67, 20}, {200, 20},
                                                   {-200, -130}, {-67, -130}, {67, -130}, {200, -130}};

std::string fontPath() { return CDataManager::GetInstance().GetFontPath(); }
bool isJapanese() { return CDataManager::GetInstance().GetLanguage() == LANGUAGE_KIND_JP; }

// The result can be null for an id outside the catalogue, so callers test it before they read a
// field.
const COSTUME_DATA* costumeData(uint32_t id) { return CDataManager::GetInstance().GetCostumeData(id); }

// A default argument is evaluated at each call, so a label made without a font gets the path the
// data manager gives at that moment.
Label* text(const std::string& s, float size, const std::string& font = fontPath())
{
    return Label::createWithTTF(s, font, size);
}

void playClick()
{
    CSoundManager::GetInstance().PlayUIClickSound();
}
void playError()
{
    CSoundManager::GetInstance().PlayUIErrorSound();
}


// An invisible plate that takes the touches on a window, so nothing under it reacts.
Button* makeTouchBlocker(Size size, const char* name)
{
    // Full transparency hides the plate, while swallowing keeps a touch on it from going on to
    // what lies beneath. Nine-slice mode lets the small image take the size of the window.
    auto* blocker = Button::create("white.png");
    blocker->setName(name);
    blocker->setScale9Enabled(true);
    blocker->setContentSize(size);
    blocker->setOpacity(0);
    blocker->setSwallowTouches(true);
    return blocker;
}

// The x button of a window, with its dark copy as a shadow.
Button* makeCloseButton(Vec2 position, float scale, const char* name)
{
    auto* button = Button::create(kCloseImage, kCloseImage, kCloseImage);
    button->setName(name);
    button->setPosition(position);
    button->setColor(Color3B(244, 102, 86));
    button->setScale(scale);
    // The dark copy is a child, placed in the button's unscaled coordinates. Its drop of 17
    // therefore shrinks with the button: at scale 0.55 it shows as about 9 points.
    Size cs = button->getContentSize();
    auto* dark = Sprite::create(kCloseImage);
    dark->setColor(Color3B(97, 22, 13));
    dark->setPosition(0.5f * cs.width, 0.5f * cs.height - 17);
    button->addChild(dark, -1);
    return button;
}

// A green command button of the detail window with a dark copy under it; `size` stretches
// both as nine-slices (zero keeps the image's own size).
Button* makeDetailButton(Vec2 position, unsigned titleText, const char* name, Size size = Size())
{
    auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
    button->setName(name);
    if (size.width > 0) {
        button->setScale9Enabled(true);
        button->setContentSize(size);
    }
    button->setPosition(position);
    button->setColor(Color3B(129, 208, 136));
    button->setTitleFontName(fontPath());
    button->setTitleFontSize(30);
    button->setTitleText(GetText(titleText));
    // Read only after the optional stretch above, because the dark copy takes its size and its
    // middle from the button. Read earlier, it would keep the image's own size under a stretched
    // button.
    Size cs = button->getContentSize();
    auto* dark = ImageView::createPlate(kButtonImage, cs, Vec2(0.5f * cs.width, 0.5f * cs.height - 8), Color3B(63, 10, 15));
    button->addChild(dark, -1);
    return button;
}

// Long costume names are drawn smaller (below the scale they have) to end before a
// window's close button instead of running under it: `maxWidth` as shown.
void fitWidth(Label* label, float maxWidth) { label->setFitBox(maxWidth / label->getScaleX(), 0); }

// A cell without a mark is left as it is.
void setMarkVisible(Node* cell, bool visible)
{
    if (Node* mark = cell->getChildByName(kEquippedMarkName)) mark->setVisible(visible);
}

} // namespace

// Needs both window nodes, so BuildWindow calls it last. The collectors and open tests capture
// `this` and read the members when they run, so they find the buttons of the moment although the
// windows are refilled again and again.
void CShopLayer::SetUpFocus()
{
    // The list's cells in their rows (the list scrolls to show the one focused), then Back.
    FocusScope& shop = openFocusScope(this);
    shop.setCollector([this](std::vector<Node*>& out) {
        if (m_pCostumeList)
            for (Node* row : m_pCostumeList->getItems())
                for (Node* cell : row->getChildren())
                    if (cell->getName() == kListCellName) out.push_back(cell);
        out.push_back(m_pBackButton);
    });
    // The group window while it is open and the detail window is not: its costumes, then
    // its close button.
    FocusScope& group = openFocusScope(m_pSubItemsWindow);
    group.setOpenWhile([this] {
        return m_pSubItemsWindow->getChildrenCount() > 0 && m_pSubWindow->getChildrenCount() == 0;
    });
    group.setCollector([this](std::vector<Node*>& out) {
        for (Node* child : m_pSubItemsWindow->getChildren())
            if (child->getName() == kCostumeButtonName) out.push_back(child);
        out.push_back(m_pSubItemsWindowCloseButton);
    });
    // The detail window: buy (when not owned), then put on or try on, then close.
    FocusScope& detail = openFocusScope(m_pSubWindow);
    detail.setOpenWhile([this] { return m_pSubWindow->getChildrenCount() > 0; });
    detail.setCollector([this](std::vector<Node*>& out) {
        out.push_back(m_pBuyButton);
        out.push_back(m_pEquipButton);
        out.push_back(m_pSubWindowCloseButton);
    });
}

// The group key is the id without its last two digits: 305 and 312 both land in group 3. The
// ascending order matters later, since the first id of a page supplies the picture of its list
// cell and the title of its window.
void CShopLayer::BuildGroupMap()
{
    m_mapGroup.clear();
    // The catalogue is an ordered map, so the ids arrive ascending.
    for (const auto& [id, costume] : CDataManager::GetInstance().GetCostumeTable()) m_mapGroup[id / 100].push_back(id);
    // Only a note in the log: no costume is dropped from a large group.
    for (const auto& [key, ids] : m_mapGroup)
        if (ids.size() > GROUP_SIZE)
            log("costume shop: group %u has %zu costumes; its window shows them %zu at a time in several cells", key,
                ids.size(), GROUP_SIZE);
}

// The order of the steps counts. The group map and the list must exist before InitItemList,
// m_CharacterHome must be set before PlaceCharacterHome, the coin label must exist before
// UpdateSantaCoin, and the window nodes before SetUpFocus.
void CShopLayer::BuildWindow()
{
    BuildGroupMap();
    const Size visible = Director::getInstance().getVisibleSize();
    const Vec2 c(0.5f * visible.width, 0.5f * visible.height);
    m_CharacterHome = c + Vec2(-160, 250);

    AddDimmer(c);
    auto* plate = Sprite::create("white.png");
    plate->setPosition(c);
    plate->setColor(Color3B(49, 120, 55));
    plate->setScale(19.375f, 33.4375f);
    addChild(plate);

    m_pCharacterShadow = Sprite::create("ui/button_shadow.png");
    m_pCharacterShadow->setScale(0.5f, 0.25f);
    m_pCharacterShadow->setOpacity(70);
    addChild(m_pCharacterShadow, 0);

    m_pCharacterGlow = Sprite::create("ui/shadow_1.png");
    m_pCharacterGlow->setScale(4, 7);
    m_pCharacterGlow->setColor(Color3B::BLACK());
    m_pCharacterGlow->setOpacity(70);
    addChild(m_pCharacterGlow, 0);

    auto* lowerPlate = Sprite::create("ui/green_grade_1.png");
    lowerPlate->setPosition(c + Vec2(0, -270));
    lowerPlate->setScale(4.84375f, 4.140625f);
    addChild(lowerPlate, 0);

    AddBorder(c, Size(650, 1100), Color3B(180, 39, 35), Size(646, 1100), Color3B(30, 9, 5));
    AddCrossLines(c, {.edgeY = 540, .sideTopY = 480, .sideStep = 150, .sideCount = 7});
    m_pBackButton = AddCommandButton(c + Vec2(170, 80), Color3B(70, 22, 7), Color3B(244, 102, 86), GetText(TEXT_CLOSE),
                                     "BackButton",
                                     [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    AddTitle(GetText(TEXT_SHOP), 0.87f);

    m_pCharacter = CreatePlayer();
    m_pCharacter->setName("ShopCharacter");
    // Null if the character has no such component. The methods that dress the character test the
    // pointer, so trying on and equipping then do nothing.
    m_pPlayerComponent = dynamic_cast<CPlayerComponent*>(m_pCharacter->getComponent(CPlayerComponent::NAME));
    addChild(m_pCharacter, 0);
    PlaceCharacterHome();

    // Japanese gets a smaller caption scale. The room passed along is 310 - 95 - 8 = 207 points.
    m_pCoinLabel = AddCoinCounter(c + Vec2(30, 280), isJapanese() ? 0.7f : 1.0f, kCoinTextRoom);

    m_pCostumeList = ListView::create();
    m_pCostumeList->setName("CostumeList");
    // With the anchor in the lower left corner, the position below is that corner. The list is 550
    // wide and starts 275 left of the middle, which centres it; it reaches from 507 to 17 points
    // below the middle of the screen.
    m_pCostumeList->setAnchorPoint(Vec2(0, 0));
    m_pCostumeList->setPosition(c + Vec2(-275, -507));
    m_pCostumeList->setContentSize(Size(550, 490));
    m_pCostumeList->setItemsMargin(5);
    m_pCostumeList->setBounceEnabled(true);
    addChild(m_pCostumeList, kListZ);

    InitItemList();
    // Created empty, and empty means closed. Anything added here for good would make the focus
    // scopes take the window for open.
    m_pSubWindow = Node::create();
    m_pSubWindow->setName("CostumeDetailWindow");
    addChild(m_pSubWindow, kWindowZ);
    m_pSubItemsWindow = Node::create();
    m_pSubItemsWindow->setName("CostumeGroupWindow");
    addChild(m_pSubItemsWindow, kWindowZ);
    UpdateSantaCoin();
    SetUpFocus();
}

// Character, shadow and glow are placed from one point, so a change of m_CharacterHome moves them
// together. Opening and closing the detail window call this too.
void CShopLayer::PlaceCharacterHome()
{
    if (m_pCharacter) m_pCharacter->setPosition(m_CharacterHome);
    if (m_pCharacterShadow) m_pCharacterShadow->setPosition(m_CharacterHome + Vec2(0, -180));
    if (m_pCharacterGlow) m_pCharacterGlow->setPosition(m_CharacterHome + Vec2(-15, -50));
}

// True for an owned costume that its body part is wearing. A costume merely tried on is not owned
// and so does not count. The catalogue entry comes first because it tells which part to ask about.
bool CShopLayer::IsWorn(uint32_t costumeId) const
{
    const COSTUME_DATA* costume = costumeData(costumeId);
    return costume && CPlayerManager::GetInstance().HasCostume(costumeId) && CPlayerManager::GetInstance().GetEquiped(costume->part) == costumeId;
}

// Makes the cells of both the list and the group window; `name` and `userValue` decide how
// buttonEvent treats a tap. The children are laid out in the cell's unscaled coordinates and
// appear at half size. `tinted` gives the picture the colour from the catalogue, as the group
// window wants; list cells show it untinted.
Button* CShopLayer::MakeCostumeCell(uint32_t costumeId, bool tinted, const char* name, int userValue)
{
    auto* cell = Button::create(kCellImage, kCellImage);
    cell->setName(name);
    cell->setScale(kCellScale);
    cell->setUserValue(userValue);
    cell->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    const Size cs = cell->getContentSize();
    const Vec2 middle(0.5f * cs.width, 0.5f * cs.height);

    auto* backFrame = Sprite::create(kCellImage);
    backFrame->setColor(Color3B::BLACK());
    backFrame->setOpacity(80);
    backFrame->setPosition(middle + Vec2(0, -10));
    cell->addChild(backFrame, CELL_SHADOW_Z_ORDER);
    auto* back = Sprite::create(kCellBackImage);
    back->setName(kCellBackName);
    back->setColor(Color3B::BLACK());
    back->setOpacity(80);
    back->setPosition(middle);
    cell->addChild(back, CELL_BACK_Z_ORDER);

    const COSTUME_DATA* costume = costumeData(costumeId);
    if (costume && !costume->images.empty()) {
        const COSTUME_IMAGE_DATA& first = costume->images.front();
        auto* picture = Sprite::create(first.strFile);
        picture->setName("CostumePicture");
        if (tinted) picture->setColor(Color3B(first.color.r, first.color.g, first.color.b));
        const Size box = back->getBoundingBox().size;
        const Size image = picture->getContentSize();
        // The smaller ratio keeps the picture's proportions, and the factor leaves it half of the
        // back at most: a 200 x 100 picture on a 120 x 120 back gets 0.5 * min(0.6, 1.2) = 0.3 and
        // shows as 60 x 30 within the cell. The test avoids a division by zero for an image
        // without a size.
        if (image.width > 0 && image.height > 0)
            picture->setScale(0.5f * std::min(box.width / image.width, box.height / image.height));
        picture->setPosition(middle);
        cell->addChild(picture, CELL_PICTURE_Z_ORDER);
    } else {
        log("costume shop: costume %u has no image to show", costumeId);
    }

    // Every cell gets the mark, worn or not. InitItemList and OpenSubItemsWindow both end with an
    // update that shows or hides it, and new code that makes cells must do the same.
    auto* mark = text(GetText(TEXT_EQUIPPED), 50);
    mark->setName(kEquippedMarkName);
    mark->enableOutline(Color4B::BLACK(), 5);
    mark->setFitBox(cs.width - 2 * kTileTextInset, 0);
    mark->setPosition(middle + Vec2(0, -70));
    cell->addChild(mark, -1);
    return cell;
}

// Has to run while the highlighted button still exists, since it touches the button before
// forgetting it. The scale is reset because the pulse may be stopped midway, say at 0.55, and the
// cell would stay that large.
void CShopLayer::StopHighlight()
{
    if (!m_pHighlightedButton) return;
    m_pHighlightedButton->stopActionByTag(kPulseTag);
    m_pHighlightedButton->setScale(kCellScale);
    m_pHighlightedButton = nullptr;
}

// Throws all rows away and builds them anew from m_mapGroup, so it can be called again at any
// time, as after a purchase. Pointers to old cells must not be kept across it.
void CShopLayer::InitItemList()
{
    StopHighlight();
    if (!m_pCostumeList) return;
    m_pCostumeList->removeAllItems();

    // A group of more than eight gets one cell per eight, each opening its own window.
    struct CellRef {
        uint32_t key;
        size_t page;
    };
    std::vector<CellRef> cells;
    // Seventeen ids give pages 0, 1 and 2, starting at ids 0, 8 and 16. Exactly eight give one
    // page, because 1 * 8 < 8 is false, so no empty cell appears.
    for (const auto& [key, ids] : m_mapGroup)
        for (size_t page = 0; page * GROUP_SIZE < ids.size(); ++page) cells.push_back({key, page});

    const float rowWidth = m_pCostumeList->getContentSize().width;
    Node* row = nullptr;
    for (size_t n = 0; n < cells.size(); ++n) {
        // The column within a row of four; column 0 starts a new row. Cell 5 is in column 1 of the
        // second row, at x = 140 + 65 = 205, and the last column sits at 485 within the list's
        // 550.
        const size_t i = n % 4;
        if (i == 0) {
            row = Node::create();
            row->setContentSize(Size(rowWidth, 140));
            m_pCostumeList->pushBackCustomItem(row);
        }
        const auto& ids = m_mapGroup[cells[n].key];
        const uint32_t first = ids[cells[n].page * GROUP_SIZE];
        // The page's first costume stands for the whole page. The user value carries the group key
        // and the tag below the page; buttonEvent and UpdateEquipedLabel read both back.
        Button* cell = MakeCostumeCell(first, false, kListCellName, static_cast<int>(cells[n].key));
        cell->setTag(static_cast<int>(cells[n].page));
        cell->setPosition(140.0f * i + 65, 70);
        row->addChild(cell);
    }
    UpdateEquipedLabel();
}

void CShopLayer::OpenSubItemsWindow(uint32_t groupKey) { OpenSubItemsWindow(groupKey, 0); }

// Refills the window for one page of a group. An unknown group or a page past the end is logged
// and leaves the window as it was.
void CShopLayer::OpenSubItemsWindow(uint32_t groupKey, size_t page)
{
    if (!m_pSubItemsWindow) return;
    auto found = m_mapGroup.find(groupKey);
    // Guarantees that the page holds at least one id, which the title relies on when it reads
    // ids[begin]. A group of eight has page 0 only, as 1 * 8 >= 8 refuses page 1.
    if (found == m_mapGroup.end() || page * GROUP_SIZE >= found->second.size()) {
        log("costume shop: no costumes in group %u", groupKey);
        return;
    }
    const std::vector<uint32_t>& ids = found->second;
    const size_t begin = page * GROUP_SIZE, end = std::min(ids.size(), begin + GROUP_SIZE);

    const Size visible = Director::getInstance().getVisibleSize();
    m_pSubItemsWindow->removeAllChildren();
    m_pSubItemsWindow->setPosition(0.5f * visible.width, 0.295f * visible.height);
    m_nOpenGroup = groupKey;
    m_nOpenGroupPage = page;

    // What lies under the window takes no touch while it is open.
    m_pSubItemsWindow->addChild(makeTouchBlocker(Size(600, 500), "GroupWindowBlocker"));

    AddFramedWindowBackground(m_pSubItemsWindow, Size(600, 500), Color3B(20, 40, 10));

    // The group has no name of its own here: the title is the name of the first costume on the
    // page.
    const std::string name = GetCostumeText(ids[begin]);
    const float titleX = isJapanese() ? -40.0f : 0.0f;
    auto* titleShadow = text(name, 70);
    titleShadow->setTextColor(Color4B(Color3B(30, 50, 30)));
    titleShadow->setPosition(titleX, 155);
    auto* title = text(name, 70);
    title->setName("GroupTitle");
    title->setPosition(titleX, 165);
    if (isJapanese()) {
        titleShadow->setScale(0.8f);
        title->setScale(0.8f);
    }
    // Room up to the close button's left edge, on both sides of the title's centre.
    const float titleRoom = 2 * (kGroupTitleRightEdge - titleX);
    // The room is 2 * 185 = 370 points for a title centred at 0 and 2 * 225 = 450 for the Japanese
    // one at -40. fitWidth divides by the label's scale, so the scale has to be set before this:
    // 450 / 0.8 = 562.5 in the label's own units.
    fitWidth(titleShadow, titleRoom);
    fitWidth(title, titleRoom);
    m_pSubItemsWindow->addChild(titleShadow);
    m_pSubItemsWindow->addChild(title);

    m_pSubItemsWindowCloseButton = makeCloseButton(Vec2(230, 180), 0.55f, "GroupCloseButton");
    m_pSubItemsWindowCloseButton->addTouchEventListener(
        [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    m_pSubItemsWindow->addChild(m_pSubItemsWindowCloseButton);

    for (size_t k = begin; k < end; ++k) {
        const uint32_t id = ids[k];
        Button* button = MakeCostumeCell(id, true, kCostumeButtonName, static_cast<int>(id));
        // `end` lies at most GROUP_SIZE past `begin`, so the index stays within the eight places.
        button->setPosition(kGroupPlaces[k - begin]);
        if (!CPlayerManager::GetInstance().HasCostume(id)) {
            // Not owned yet: the costume stays in sight, dimmed, with a small padlock in its corner,
            // so the group can be browsed; the label reads light on its dark outline.
            const Size cs = button->getContentSize();
            const Vec2 middle(0.5f * cs.width, 0.5f * cs.height);
            // There is no picture when the catalogue has no image for the costume; the padlock and
            // the label are then added all the same.
            if (Node* picture = button->getChildByName("CostumePicture")) {
                // Starts from the tint the picture already has, so the costume keeps its hue: a
                // channel of 255 becomes 153.
                const Color3B c = picture->getColor();
                picture->setColor(Color3B(static_cast<uint8_t>(c.r * kLockedDim), static_cast<uint8_t>(c.g * kLockedDim),
                                          static_cast<uint8_t>(c.b * kLockedDim)));
            }
            auto* lock = Sprite::create("ui/blackback_lock_icon_128_3.png");
            lock->setName("LockIcon");
            const Node* back = button->getChildByName(kCellBackName);
            const Size box = back ? back->getBoundingBox().size : cs;
            const Size image = lock->getContentSize();
            if (image.width > 0 && image.height > 0)
                lock->setScale(kLockShare * std::min(box.width / image.width, box.height / image.height));
            // With a square back and padlock, the padlock covers from 0.15 to 0.45 of the back's
            // width out from the middle. The edge is at 0.5, so it stays inside the corner.
            lock->setPosition(middle + Vec2(0.3f * box.width, 0.3f * box.height));
            button->addChild(lock, -1);
            // Sits on the same spot as the equipped mark. The two never show together, because
            // IsWorn demands ownership.
            auto* locked = text(GetText(TEXT_NOT_OWNED), 50);
            locked->setName("NotOwnedLabel");
            locked->enableOutline(Color4B::BLACK(), 5);
            locked->setTextColor(Color4B(255, 236, 200, 255));
            locked->setFitBox(cs.width - 2 * kTileTextInset, 0);
            locked->setPosition(middle + Vec2(0, -70));
            button->addChild(locked, -1);
        }
        m_pSubItemsWindow->addChild(button);
    }
    UpdateEquipedLabelInSubItemWindow();
}

void CShopLayer::CloseSubItemsWindow()
{
    // The detail window goes first: this also ends a try-on and stops the pulse, which must happen
    // while the pulsing costume button is still a child of the group window.
    CloseSubWindow();
    if (m_pSubItemsWindow) m_pSubItemsWindow->removeAllChildren();
    // The button went with the window's children, so the pointer must not outlive it; buttonEvent
    // compares senders with it.
    m_pSubItemsWindowCloseButton = nullptr;
    m_nOpenGroup = 0;
    m_nOpenGroupPage = 0;
}

// Fills the detail window for one costume. One not owned gets its price, a buy button and a try-on
// button; an owned one gets a single large button to put it on or take it off.
void CShopLayer::OpenSubWindow(uint32_t costumeId)
{
    if (!m_pSubWindow) return;
    const COSTUME_DATA* costume = costumeData(costumeId);
    if (!costume) {
        log("costume shop: costume %u is not in the catalogue", costumeId);
        return;
    }
    m_pSubWindow->removeAllChildren();
    // The old buttons are gone with the children. For an owned costume m_pBuyButton stays null.
    m_pBuyButton = m_pEquipButton = m_pSubWindowCloseButton = nullptr;
    // Moving on to another costume ends the try-on of the previous one. Opening the same costume
    // again keeps it on the character.
    if (costumeId != m_nSelectedCostume) {
        m_nSelectedCostume = 0;
        if (m_pPlayerComponent) m_pPlayerComponent->EquipCostumeTemporal(0);
    }
    const bool owned = CPlayerManager::GetInstance().HasCostume(costumeId);
    m_nSelectedCostume = costumeId;
    PlaceCharacterHome();

    const Size visible = Director::getInstance().getVisibleSize();
    // The window is 330 wide with its middle 130 right of the screen's, so its left edge is 35
    // points left of centre and the character, at 160 left, stays in view.
    m_pSubWindow->setPosition(0.5f * visible.width + 130, 0.5f * visible.height + 220);
    // The window lies over the shop's close button: a tap on its plate must not reach it.
    m_pSubWindow->addChild(makeTouchBlocker(Size(330, 390), "DetailWindowBlocker"));
    AddFramedWindowBackground(m_pSubWindow, Size(330, 390), Color3B(40, 70, 20));

    auto* name = text(GetCostumeText(costumeId), 30);
    name->setName("CostumeName");
    name->setPosition(isJapanese() ? -25.0f : 0.0f, 142);
    if (isJapanese()) name->setScale(0.9f);
    // Centred at 0 the name may be 2 * 90 = 180 points wide; the Japanese one, centred at -25,
    // gets 2 * 115 = 230. Position and scale must be set before, as both enter the result.
    fitWidth(name, 2 * (kDetailNameRightEdge - name->getPositionX()));
    m_pSubWindow->addChild(name);

    auto handler = [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); };
    if (!owned) {
        auto* coin = Sprite::create(kCoinImage);
        coin->setPosition(-65, 74);
        coin->setScale(0.6f);
        m_pSubWindow->addChild(coin);

        auto* price = text(std::to_string(costume->cost), 40, kNumberFont);
        price->setName("CostumePrice");
        price->setAnchorPoint(Vec2(0, 0.5f));
        price->setTextColor(Color4B(Color3B(255, 255, 170)));
        price->setPosition(-15, 56);
        m_pSubWindow->addChild(price);

        auto* caption = text(GetText(TEXT_PRICE), 30);
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setTextColor(Color4B(Color3B(255, 255, 170)));
        caption->setPosition(-15, 92);
        m_pSubWindow->addChild(caption);

        m_pBuyButton = makeDetailButton(Vec2(0, -20), TEXT_BUY, "BuyButton");
        m_pBuyButton->addTouchEventListener(handler);
        m_pSubWindow->addChild(m_pBuyButton);
    }

    // The owned costume's button is stretched to 220 x 220 to fill the room that the price and the
    // two buttons take otherwise.
    m_pEquipButton = owned ? makeDetailButton(Vec2(0, -24), TEXT_PUT_ON, "EquipButton", Size(220, 220))
                           : makeDetailButton(Vec2(0, -116), TEXT_TRY_ON, "EquipButton");
    m_pEquipButton->addTouchEventListener(handler);
    m_pSubWindow->addChild(m_pEquipButton);

    m_pSubWindowCloseButton = makeCloseButton(Vec2(118, 146), 0.35f, "DetailCloseButton");
    m_pSubWindowCloseButton->addTouchEventListener(handler);
    m_pSubWindow->addChild(m_pSubWindowCloseButton);

    // The titles given above are provisional. This call settles put on or take off and sets the
    // user value that ToggleEquip goes by.
    UpdateEquipButtonState();
}

// Also takes a tried-on costume off the character, and may be called when the window is already
// empty. It clears m_nSelectedCostume, so whatever still needs the selection must run before it.
void CShopLayer::CloseSubWindow()
{
    m_nSelectedCostume = 0;
    if (m_pPlayerComponent) m_pPlayerComponent->EquipCostumeTemporal(0);
    PlaceCharacterHome();
    if (m_pSubWindow) m_pSubWindow->removeAllChildren();
    m_pBuyButton = m_pEquipButton = m_pSubWindowCloseButton = nullptr;
    StopHighlight();
}

// Sets the button to the action the next tap will do: user value 1 means take off, 0 means put on
// or try on. An owned costume is judged by what its body part wears, one not owned by what the
// character is trying on. Call it after either changes.
void CShopLayer::UpdateEquipButtonState()
{
    if (!m_pEquipButton) return;
    const COSTUME_DATA* costume = costumeData(m_nSelectedCostume);
    const bool owned = CPlayerManager::GetInstance().HasCostume(m_nSelectedCostume);
    bool takeOff;
    if (owned)
        takeOff = costume && CPlayerManager::GetInstance().GetEquiped(costume->part) == m_nSelectedCostume;
    else
        takeOff = m_pPlayerComponent && m_pPlayerComponent->m_nTempCostume == m_nSelectedCostume;
    m_pEquipButton->setUserValue(takeOff ? 1 : 0);
    m_pEquipButton->setTitleText(GetText(takeOff ? TEXT_TAKE_OFF : owned ? TEXT_PUT_ON : TEXT_TRY_ON));
}

// Works out each list cell's mark afresh: a cell is marked when at least one costume of its page
// is worn.
void CShopLayer::UpdateEquipedLabel()
{
    if (!m_pCostumeList) return;
    for (Node* row : m_pCostumeList->getItems()) {
        for (Node* cell : row->getChildren()) {
            if (cell->getName() != kListCellName) continue;
            auto found = m_mapGroup.find(static_cast<uint32_t>(cell->getUserValue()));
            bool worn = false;
            if (found != m_mapGroup.end()) {
                const auto& ids = found->second;
                // Tag 1 covers the ids from index 8 up to 15, or fewer if the group ends sooner.
                // Raising a negative tag to 0 keeps the cast to size_t from giving a huge index.
                const size_t begin = static_cast<size_t>(std::max(0, cell->getTag())) * GROUP_SIZE;
                for (size_t k = begin; k < std::min(ids.size(), begin + GROUP_SIZE) && !worn; ++k) worn = IsWorn(ids[k]);
            }
            setMarkVisible(cell, worn);
        }
    }
}

// Here each button stands for one costume, so its own id decides the mark.
void CShopLayer::UpdateEquipedLabelInSubItemWindow()
{
    if (!m_pSubItemsWindow) return;
    for (Node* child : m_pSubItemsWindow->getChildren())
        if (child->getName() == kCostumeButtonName)
            setMarkVisible(child, IsWorn(static_cast<uint32_t>(child->getUserValue())));
}

// The label keeps no link to the balance and must be refreshed after the coins change.
void CShopLayer::UpdateSantaCoin()
{
    if (m_pCoinLabel) m_pCoinLabel->setString(std::to_string(CPlayerManager::GetInstance().GetSantaCoin()));
}

// Each call closes one level only: the detail window, then the group window, then the shop itself.
void CShopLayer::DoBackButtonAction()
{
    if (IsSubWindowOpen())
        CloseSubWindow();
    else if (IsSubItemsWindowOpen())
        CloseSubItemsWindow();
    else
        removeFromParent();
}

void CShopLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    // Acts when the touch is released on the button. The null test matters for the comparisons
    // below: button pointers are null while their window is closed, and a null sender would match
    // one of them.
    if (type != Widget::TouchEventType::ENDED || !sender) return;

    // The shop's own buttons are compared by pointer first, the many cells by name after. The
    // click sounds before removeFromParent because that call may destroy this layer; nothing may
    // touch a member after it.
    if (sender == m_pBackButton) {
        playClick();
        removeFromParent();
    } else if (sender == m_pBuyButton) {
        BuySelected();
    } else if (sender == m_pEquipButton) {
        // The toggle must come before the two updates, which read what the player wears
        // afterwards.
        ToggleEquip();
        playClick();
        UpdateEquipedLabel();
        UpdateEquipedLabelInSubItemWindow();
    } else if (sender == m_pSubWindowCloseButton) {
        CloseSubWindow();
        playClick();
    } else if (sender == m_pSubItemsWindowCloseButton) {
        CloseSubItemsWindow();
        playClick();
    } else if (sender->getName() == kListCellName) {
        playClick();
        OpenSubItemsWindow(static_cast<uint32_t>(sender->getUserValue()), static_cast<size_t>(std::max(0, sender->getTag())));
    } else if (sender->getName() == kCostumeButtonName) {
        playClick();
        OpenSubWindow(static_cast<uint32_t>(sender->getUserValue()));
        // Ends the previous pulse before the new button is remembered, so one cell pulses at a
        // time and a second tap on the same cell does not stack two pulses. OpenSubWindow leaves
        // the group window's children alone, so the sender is still there.
        StopHighlight();
        m_pHighlightedButton = dynamic_cast<Button*>(sender);
        if (m_pHighlightedButton) {
            // Grows the cell from 0.5 to 0.6 in 0.3 seconds and shrinks it back in another 0.3,
            // until StopHighlight ends it.
            Action* pulse = m_pHighlightedButton->runAction(
                forever(then(easeOut(3, scaleTo(0.3f, 0.6f)), easeIn(3, scaleTo(0.3f, kCellScale)))));
            if (pulse) pulse->setTag(kPulseTag);
        }
    }
}

// Refuses in turn an unknown costume, a negative price and a balance that is too small; only then
// is the purchase tried.
void CShopLayer::BuySelected()
{
    const COSTUME_DATA* costume = costumeData(m_nSelectedCostume);
    if (!costume) return;
    // A negative price is a damaged catalogue, not a gift of coins: the costume is not sold.
    if (costume->cost < 0) {
        log("costume shop: costume %u has a negative price and is not for sale", m_nSelectedCostume);
        playError();
        return;
    }
    // The shop is the menu's child, so its parent is the menu the notice belongs on.
    Node* popUpParent = getParent();
    // The cast relies on the check above: a price of -1 would turn into the largest unsigned
    // number.
    if (!CPlayerManager::GetInstance().HasSantaCoin(static_cast<unsigned>(costume->cost))) {
        playError();
        OpenPopUp(popUpParent, POPUP_KIND_NOT_ENOUGH_COIN);
        return;
    }
    // The result decides: success rebuilds the list and closes both windows, failure gives the
    // error sound and leaves them open. The windows close after the purchase because closing
    // clears the selected id.
    if (CPlayerManager::GetInstance().BuyCostume(m_nSelectedCostume)) {
        CSoundManager::GetInstance().PlayEffect(SOUND_KIND_CASH);
        OpenPopUp(popUpParent, POPUP_KIND_PURCHASED);
        InitItemList();
        CloseSubWindow();
        CloseSubItemsWindow();
    } else {
        playError();
    }
    // Reached after a purchase was tried, whether it succeeded or not; the early returns above
    // leave the balance untouched.
    UpdateSantaCoin();
}

// Does what the button currently offers, by its user value. Owned costumes are really put on or
// taken off, the latter by body part; others are only tried on, and the id 0 ends that. For
// costume 305, not owned, the first tap passes 305; once the component holds it, the button turns
// to take off and the next tap passes 0.
void CShopLayer::ToggleEquip()
{
    const COSTUME_DATA* costume = costumeData(m_nSelectedCostume);
    if (!costume || !m_pEquipButton || !m_pPlayerComponent) return;
    const bool owned = CPlayerManager::GetInstance().HasCostume(m_nSelectedCostume);
    if (m_pEquipButton->getUserValue() == 1) {
        if (owned)
            m_pPlayerComponent->UnEquipCostume(costume->part);
        else
            m_pPlayerComponent->EquipCostumeTemporal(0);
    } else {
        if (owned)
            m_pPlayerComponent->EquipCostume(m_nSelectedCostume);
        else
            m_pPlayerComponent->EquipCostumeTemporal(m_nSelectedCostume);
    }
    // Without this the user value would stay the same and the next tap would repeat the action
    // instead of undoing it.
    UpdateEquipButtonState();
}
