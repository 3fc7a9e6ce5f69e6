/*
 * Shows the ranking as a list of rows in a framed window over another screen. Open() gives back
 * the list already on the parent or adds a new one; onEnter() then blocks touches, and on its
 * first run has Build() make the window, the rows and the close button. The rows are made once,
 * from what CPlayerManager holds at that moment, so an open list does not follow later changes.
 * The button ends in Close(), which acts once: it removes the layer and then runs the close
 * handler.
 */
#include "overlays/RankingListLayer.h"

#include "overlays/WindowFrame.h"

#include "data/DataManager.h"
#include "data/FormatWithCommas.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Utf8.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>

using namespace engine;
using namespace engine::choreo;

namespace {

constexpr unsigned TEXT_CLOSE = 11;
constexpr unsigned TEXT_TITLE = 46;
constexpr unsigned TEXT_EMPTY = 48;

const char* const kNumberFont = "fonts/helsinki.ttf";
const char* const kRoundButtonImage = "ui/white_round_button.png";

constexpr float kPanelWidth = 620;
constexpr float kPanelHeight = 1000;
constexpr float kRowWidth = 580;
constexpr float kRowHeight = 62;
constexpr float kRowMargin = 6;
// Measured from the window's centre, y upwards: the top edge of the list. Build() takes the list's
// height off it to find the lower edge.
constexpr float kListTop = 374;
// The name's column: after the place, before the widest score the list shows.
constexpr float kNameLeft = 88;
// The scores line up by their right edge, at 580 - 22 = 558 from the row's left.
constexpr float kScoreRight = kRowWidth - 22;
constexpr float kGap = 18;

const Color3B kPanelShadow(20, 40, 10);
const Color3B kStripeColor(40, 80, 34);
const Color3B kNewColor(225, 77, 65);
const Color4B kPlaceColor(255, 214, 90, 255);

std::string DataFont()
{
    return CDataManager::GetInstance().GetFontPath();
}

void PlaySound(void (CSoundManager::*play)())
{
    (CSoundManager::GetInstance().*play)();
}

// A label no wider than `width`: a long name or a huge score shrinks rather than running
// into its neighbour.
void FitWidth(Label* label, float width)
{
    const float w = label->getContentSize().width;
    label->setScale(w > width && w > 0 ? width / w : 1.0f);
}

// The divisor 32 takes the image as 32 points square, so a row of 580 x 62 gets the scale 18.125 x
// 1.9375. The anchor in the lower left corner lets the plate fill its parent from (0, 0) without
// being positioned.
Sprite* MakePlate(const Size& size, const Color3B& color, uint8_t opacity)
{
    auto* plate = Sprite::create("white.png");
    plate->setAnchorPoint(Vec2(0, 0));
    plate->setScale(size.width / 32.0f, size.height / 32.0f);
    plate->setColor(color);
    plate->setOpacity(opacity);
    return plate;
}

// `place` counts from 0 and is shown as place + 1. The stripe goes under the even values, which
// are the rows shown as 1, 3, 5 and so on; a highlighted row has its mark in place of the stripe.
// The plate is added before the texts so that it lies under them.
Node* MakeRow(size_t place, const RANK_DATA& entry, bool highlighted, const std::string& font)
{
    auto* row = Node::create();
    row->setName("RankingRow");
    row->setContentSize(Size(kRowWidth, kRowHeight));
    if (highlighted) {
        auto* mark = MakePlate(row->getContentSize(), kNewColor, 255);
        mark->setName("RankingNewMark");
        row->addChild(mark);
    } else if (place % 2 == 0) {
        row->addChild(MakePlate(row->getContentSize(), kStripeColor, 150));
    }
    const float middle = 0.5f * kRowHeight;

    auto* placeText = Label::createWithTTF(std::to_string(place + 1), kNumberFont, 40);
    placeText->setName("RankingPlace");
    placeText->setTextColor(highlighted ? Color4B::WHITE() : kPlaceColor);
    placeText->setPosition(44, middle);
    row->addChild(placeText);

    // The score comes before the name because the name may use only the width the score leaves
    // free.
    auto* score = Label::createWithTTF(FormatWithCommas(entry.score), kNumberFont, 38);
    score->setName("RankingScore");
    score->setAnchorPoint(Vec2(1, 0.5f));
    score->setPosition(kScoreRight, middle);
    row->addChild(score);
    // At most 0.45 * 580 = 261 points, so that a huge score still leaves the name some room.
    FitWidth(score, 0.45f * kRowWidth);

    auto* name = Label::createWithTTF(CRankingListLayer::ShownName(entry), font, 36);
    name->setName("RankingName");
    name->setFallbackFonts(CRankingListLayer::NameFallbackFonts());
    name->setAnchorPoint(Vec2(0, 0.5f));
    // The name fonts sit higher in their line than the figures' font: level with them.
    name->setPosition(kNameLeft, middle - 3);
    row->addChild(name);
    // The content size does not include the scale, so the width really drawn is the product of
    // both. A score drawn 100 wide leaves the name 558 - 100 - 18 - 88 = 352 points; the widest
    // allowed, 261, leaves 191.
    const float scoreWidth = score->getContentSize().width * score->getScaleX();
    FitWidth(name, kScoreRight - scoreWidth - kGap - kNameLeft);
    return row;
}

} // namespace

// When a list is already open it is returned as it is, and the new `highlight` and `zOrder` are
// not applied to it.
CRankingListLayer* CRankingListLayer::Open(Node* parent, int zOrder, int highlight)
{
    if (!parent) return nullptr;
    if (CRankingListLayer* open = Find(parent)) return open;
    auto* list = make<CRankingListLayer>();
    if (!list) return nullptr;
    // Must be set before the layer enters the scene: Build() runs from onEnter() and compares each
    // row with it only then.
    list->m_nHighlight = highlight;
    parent->addChild(list, zOrder, NAME);
    return list;
}

// Name and type must both match. A child that merely has the same name is passed over and the
// search goes on.
CRankingListLayer* CRankingListLayer::Find(const Node* parent)
{
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren())
        if (child->getName() == NAME)
            if (auto* list = dynamic_cast<CRankingListLayer*>(child)) return list;
    return nullptr;
}

const std::vector<std::string>& CRankingListLayer::NameFallbackFonts()
{
    // Korean first (it also has kana and Latin), then Japanese for kanji and the long
    // vowel mark, then the Latin display font for what neither has.
    static const std::vector<std::string> fonts = {CDataManager::KOREAN_FONT, CDataManager::JAPANESE_FONT,
                                                          "fonts/helsinki.ttf"};
    return fonts;
}

// A missing name shows as RANK_NO_NAME, and so does one with nothing but blanks in its first
// RANK_NAME_MAX_CHARS characters. The cut comes before the trim, so blanks left at the cut end go
// too. `needName` wins even if the entry holds a name.
std::string CRankingListLayer::ShownName(const RANK_DATA& entry)
{
    if (entry.needName) return RANK_NO_NAME;
    // A longer name from a hand-edited or older file is kept whole; the row shows its start.
    const std::string shown = engine::utf8::trim(engine::utf8::firstCharacters(entry.name, RANK_NAME_MAX_CHARS));
    return shown.empty() ? std::string(RANK_NO_NAME) : shown;
}

bool CRankingListLayer::init()
{
    if (!Layer::init()) return false;
    setName(NAME);
    return true;
}

void CRankingListLayer::onEnter()
{
    Layer::onEnter();
    // Whatever is under the list stays as it is while the list is read.
    m_pTouchListener = EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
    // The layer may leave the scene and enter it again: the touch listener is then made anew, but
    // the window is not built twice and the opening sound is not repeated.
    if (!m_pListView) {
        Build();
        PlaySound(&CSoundManager::PlayOpenWindowSound);
    }
}

void CRankingListLayer::onExit()
{
    if (m_pTouchListener) {
        Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener.reset();
    }
    Layer::onExit();
}

void CRankingListLayer::Build()
{
    const Size visible = Director::getInstance().getVisibleSize();
    const std::string font = DataFont();

    // The veil hangs on the layer and not on `root`, so it does not grow with the window during
    // the opening movement.
    auto* veil = Sprite::create("black_75.png");
    veil->setScale(100);
    addChild(veil);

    // The window's parts are placed relative to this node, whose origin is the middle of the
    // visible area; scaling it moves them all together.
    auto* root = Node::create();
    root->setPosition(0.5f * visible.width, 0.5f * visible.height);
    root->setCascadeOpacityEnabled(true);
    addChild(root);
    root->setScale(0.9f);
    root->runAction(easeOut(3, scaleTo(0.15f, 1.0f)));

    // Framed as the shops are.
    AddFramedWindowBackground(root, Size(kPanelWidth, kPanelHeight), kPanelShadow);

    auto* title = Label::createWithTTF(GetText(TEXT_TITLE), font, 64);
    title->setName("RankingListTitle");
    title->setPosition(0, 432);
    root->addChild(title);

    m_pListView = ListView::create();
    m_pListView->setName("RankingListView");
    m_pListView->setItemsMargin(kRowMargin);
    m_pListView->setBounceEnabled(true);
    // Room for a full list, however few entries there are. With ten rows this is 10 * 62 + 9 * 6 =
    // 674, so the list reaches from 374 down to -300.
    const float listHeight = CPlayerManager::MAX_RANK_COUNT * kRowHeight + (CPlayerManager::MAX_RANK_COUNT - 1) * kRowMargin;
    m_pListView->setContentSize(Size(kRowWidth, listHeight));
    m_pListView->setPosition(-0.5f * kRowWidth, kListTop - listHeight);
    root->addChild(m_pListView);

    const std::vector<RANK_DATA> none;
    const std::vector<RANK_DATA>& entries = CPlayerManager::GetInstance().GetRankData();
    // A hand-edited file may hold more than ten; the list is the top ten.
    const size_t shown = std::min(entries.size(), CPlayerManager::MAX_RANK_COUNT);
    // A highlight of -1, or one past the last row shown, matches no index and marks nothing.
    for (size_t i = 0; i < shown; ++i)
        m_pListView->pushBackCustomItem(MakeRow(i, entries[i], static_cast<int>(i) == m_nHighlight, font));
    if (shown == 0) {
        auto* empty = Label::createWithTTF(GetText(TEXT_EMPTY), font, 44);
        empty->setName("RankingListEmpty");
        empty->setPosition(0, kListTop - 0.5f * listHeight);
        root->addChild(empty);
    }

    m_pCloseButton = Button::create(kRoundButtonImage, kRoundButtonImage, kRoundButtonImage);
    m_pCloseButton->setName("RankingListCloseButton");
    m_pCloseButton->setScale9Enabled(true);
    m_pCloseButton->setContentSize(Size(270, 100));
    m_pCloseButton->setColor(Color3B(120, 180, 120));
    m_pCloseButton->setCascadeOpacityEnabled(true);
    m_pCloseButton->setSwallowTouches(true);
    m_pCloseButton->setTitleFontName(font);
    m_pCloseButton->setTitleFontSize(52);
    m_pCloseButton->setTitleText(GetText(TEXT_CLOSE));
    m_pCloseButton->setPosition(0, -410);
    m_pCloseButton->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    root->addChild(m_pCloseButton);

    // The arrows walk the rows (the list scrolls to show them); the focus starts on Close.
    FocusScope& focus = openFocusScope(this);
    for (Node* row : m_pListView->getItems()) focus.add(row);
    focus.add(m_pCloseButton);
    focus.setFirst(m_pCloseButton);
}

void CRankingListLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    // Only a touch that ends on the button counts; its other touch events are ignored.
    if (type != Widget::TouchEventType::ENDED || sender != m_pCloseButton) return;
    PlaySound(&CSoundManager::PlayUIClickSound);
    Close();
}

void CRankingListLayer::Close()
{
    // A second call, for instance from the close handler itself, must neither repeat the sound nor
    // remove the layer again.
    if (m_bClosed) return;
    m_bClosed = true;
    PlaySound(&CSoundManager::PlayCloseWindowSound);
    // Taken out first, so the handler sees the screen as it is without the list.
    auto closed = std::move(m_fnClosed);
    // Nothing below this line uses a member. The handler was moved to a local variable, so it can
    // still run if the removal destroys the layer.
    removeFromParent();
    if (closed) closed();
}
