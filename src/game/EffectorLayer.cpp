/*
 * Draws the short-lived effects of play: the start and level-up banners, the sparks, ring and coin
 * of a hit, the combo count, and the bob and bono sprites at combo milestones. Shows pause the
 * game through the main scene and hand it back by a timed callback, with m_bWaitFirstAnswer
 * telling whether that pause is still theirs to end. Hit sparks and combo labels are made once in
 * onEnter and reused in rotation, so they are reset before each use; banners, rings, coins and
 * puffs are made on demand and remove themselves. The player manager triggers the hit effect
 * through a handler registered in onEnter. InitBonoEffectSprite has to run before the milestones
 * can show bono sprites.
 */
#include "game/EffectorLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "game/MainScene.h"
#include "game/UILayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using namespace engine;

namespace {

constexpr const char* BANNER_FONT = "fonts/helsinki.ttf";
constexpr float PI = std::numbers::pi_v<float>;
// Where a hit sparkles: over the present strip's current slot.
constexpr float HIT_X_OFFSET = -0.1389f;
constexpr float HIT_Y = 0.6f;
// A banner's dimmed screen, its band and its words, front to back over the effects; the
// level's sparkles stand in front of every part of the reindeer.
constexpr int BANNER_DIM_Z_ORDER = 99;
constexpr int BANNER_BAND_Z_ORDER = 100;
constexpr int BANNER_TEXT_Z_ORDER = 101;
constexpr int BONO_Z_ORDER = 200;

Size Visible() { return Director::getInstance().getVisibleSize(); }

// The offset is a share of the width, so the point follows the screen: on a 1000 x 2000 screen it
// is (361.1, 1200).
Vec2 HitPoint()
{
    const Size vs = Visible();
    return Vec2(0.5f * vs.width + HIT_X_OFFSET * vs.width, HIT_Y * vs.height);
}

void PlaySound(SOUND_KIND kind)
{
    CSoundManager::GetInstance().PlayEffect(kind, false, 1.0f);
}

// The result has length 1, so multiplying it by a distance gives an offset of exactly that length.
Vec2 RandomDirection()
{
    const float angle = Random::randomReal(0.0f, 360.0f) * PI / 180.0f;
    return Vec2(std::cos(angle), std::sin(angle));
}

Label* BannerLabel(const std::string& text, float size)
{
    Label* label = Label::createWithTTF(text, BANNER_FONT, size);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    label->enableOutline(Color4B::BLACK(), 5);
    return label;
}

// The sequence's own pause ends here, unless the player's early right answer already
// ended it: then the game has been running since, may even have been paused again by the
// player, and must be left as it is.
void EndSequencePause()
{
    CMainScene* scene = GetScene();
    // The flag is set by OpenEarlyAnswerWindow, which must therefore run before this callback. If
    // it had not, this would return early and the pause would stay on.
    if (!scene || !scene->m_bWaitFirstAnswer) return;
    scene->m_bWaitFirstAnswer = false;
    scene->SetPause(false);
}

void OpenEarlyAnswerWindow()
{
    if (CMainScene* scene = GetScene()) scene->m_bWaitFirstAnswer = true;
}

// Each start or level-up show gives the combo window half a second more.
void ExtendComboWindow(CMainScene* scene)
{
    scene->m_fComboTime += 0.5f;
    // The maximum is raised only when the new time passes it. With a time of 2.0 and a maximum of
    // 2.2, both end at 2.5; with a maximum of 3.0, the maximum stays.
    if (scene->m_fComboTimeMax < scene->m_fComboTime) scene->m_fComboTimeMax = scene->m_fComboTime;
}

// A spark flies out and slows, turns into a glint, and the glint flares and fades; all the
// while it sinks a little.
void RunSpark(Sprite* spark, Vec2 offset, const char* glint, bool removeAfter)
{
    const float d = Random::randomReal(0.15f, 0.25f);
    const float turn = Random::randomReal(5.0f, 50.0f);
    // The texture changes between the two halves, when the spark has shrunk to a tenth, so the
    // swap is hardly seen. The whole flight takes d + 0.15 s, between 0.3 and 0.4 s.
    auto toGlint = call([spark, glint] {
        spark->setTexture(glint);
        spark->setRotation(Random::randomReal(0.0f, 360.0f));
    });
    auto flight = then(together(easeOut(5, moveBy(d, offset)), easeOut(5, scaleTo(d, 0.1f))), toGlint,
                       together(scaleTo(0.15f, 1.2f), rotateBy(0.15f, turn), fadeOut(0.15f)));
    // Pool sprites pass false, since they must outlive the flight to be used again; sprites made
    // for one effect pass true.
    if (removeAfter) spark->runAction(then(flight, removeSelf()));
    else spark->runAction(flight);
    // The sinking runs beside the flight as an action of its own. Both moves are relative, so
    // neither sets an end point that would cancel the other.
    spark->runAction(moveBy(0.25f, Vec2(0, -Random::randomReal(20.0f, 50.0f))));
}

} // namespace

bool CEffectorLayer::init()
{
    if (!Layer::init()) return false;
    // Seven colours for the colour levels 0 to 6 that CheckComboColorLevel works out; a new level
    // there needs an entry here.
    m_ComboColors = {Color3B(255, 255, 255), Color3B(255, 243, 200), Color3B(102, 196, 115), Color3B(71, 92, 243),
                     Color3B(153, 109, 243), Color3B(246, 169, 79),  Color3B(255, 65, 65)};
    m_nThanksSound = {SOUND_KIND_THANKS_1, SOUND_KIND_THANKS_2, SOUND_KIND_THANKS_3,
                      SOUND_KIND_THANKS_1, SOUND_KIND_THANKS_2, SOUND_KIND_THANKS_3};
    scheduleUpdate();
    return true;
}

void CEffectorLayer::onEnter()
{
    Layer::onEnter();
    // The first hit mark doubles as the sign that the pool is built. Entering the scene again
    // skips the building, which would otherwise add a second set of children, and just registers
    // the handler again.
    if (!m_pHitMark[0]) {
        const Size vs = Visible();
        AddRandomIndexList(0, 5, m_vecThanksOrder);
        for (unsigned i = 0; i < COMBO_SLOT_COUNT; ++i) {
            Label* word = Label::createWithTTF("Combo", BANNER_FONT, 70);
            word->setAnchorPoint(Vec2(0, 0.5f));
            word->enableOutline(Color4B::BLACK(), 5);
            word->setSkewX(20);
            word->setPosition(0.5f * vs.width, 0.68f * vs.height);
            word->setVisible(false);
            addChild(word);
            m_pComboLabel[i] = word;

            Label* number = Label::createWithTTF("1000", BANNER_FONT, 200);
            number->setAnchorPoint(Vec2(1, 0));
            number->enableOutline(Color4B::BLACK(), 10);
            number->setGlyphCache(true); // the count goes up with every right answer
            number->setSkewX(20);
            number->setPosition(0.5f * vs.width, 0.68f * vs.height);
            number->setVisible(false);
            addChild(number);
            m_pComboNumber[i] = number;
        }
        for (Sprite*& mark : m_pHitMark) {
            mark = Sprite::create("mark_icon_1.png");
            mark->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
            // Idle marks stay in the scene at opacity 0 until PlayHitEffect picks them.
            mark->setOpacity(0);
            addChild(mark);
        }
    }
    // Held for as long as this layer is in the scene, and dropped the moment it leaves.
    CPlayerManager::GetInstance().SetHitEffectHandler(this, [this] { PlayHitEffect(); });
}

void CEffectorLayer::onExit() { Layer::onExit(); }

// --- the start and level-up shows ----------------------------------------------------

void CEffectorLayer::RunBanner(const std::string& text, float middleWait, float dimWait, bool titleOpensWindow)
{
    // Three sprites run on separate timelines that have to agree: the band carries the end of the
    // pause, the dim screen fades with it, and the title may open the early answer window. The
    // callers choose the waits, so the timings must be kept in step there.
    const Size vs = Visible();
    const float W = vs.width, H = vs.height;

    // A dark band sweeps through; when it has gone the game goes on.
    auto* band = Sprite::create("white.png");
    band->setColor(Color3B::BLACK());
    band->setOpacity(100);
    band->setAnchorPoint(Vec2(0, 0.5f));
    band->setScale(W * 0.03125f, 6.25f);
    band->setPosition(W, 0.5f * H);
    addChild(band, BANNER_BAND_Z_ORDER);
    // The pause ends after 0.35 + middleWait + 0.35 + 0.2 s: 1.4 s for the start show and 1.9 s
    // for a level-up.
    band->runAction(then(easeOut(3, moveTo(0.35f, Vec2(0, 0.5f * H))), wait(middleWait),
                         easeIn(3, moveTo(0.35f, Vec2(-W, 0.5f * H))), wait(0.2f), call(EndSequencePause), removeSelf()));

    auto* dim = Sprite::create("black_37.png");
    dim->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    dim->setPosition(0.5f * W, 0.5f * H);
    dim->setScale(200);
    dim->setOpacity(0);
    addChild(dim, BANNER_DIM_Z_ORDER);
    // Lasts 0.15 + dimWait + 0.2 s, which matches the band when dimWait is middleWait + 0.55: 0.5
    // goes with 1.05, and 1.0 with 1.55.
    dim->runAction(then(fadeIn(0.15f), wait(dimWait), fadeOut(0.2f), removeSelf()));

    Label* title = BannerLabel(text, 70);
    title->setPosition(1.5f * W, 0.5f * H);
    addChild(title, BANNER_TEXT_Z_ORDER);
    // One part of each show has to open the window. The level-up title does it as it starts to
    // leave; the start show passes false because its "GO" label does it instead.
    if (titleOpensWindow) {
        title->runAction(then(easeOut(3, moveTo(0.35f, Vec2(0.5f * W, 0.5f * H))), wait(middleWait), call(OpenEarlyAnswerWindow),
                              easeIn(3, moveTo(0.35f, Vec2(-0.5f * W, 0.5f * H))), removeSelf()));
    } else {
        title->runAction(then(easeOut(3, moveTo(0.35f, Vec2(0.5f * W, 0.5f * H))), wait(middleWait),
                              easeIn(3, moveTo(0.35f, Vec2(-0.5f * W, 0.5f * H))), removeSelf()));
    }
}

// Pauses the game at once and leaves the ending of the pause to the banner's band. m_bPlaying is
// already set while the pause still holds, so code that needs the game to be running has to look
// at the pause as well.
void CEffectorLayer::BeginGameSeq()
{
    CMainScene* scene = GetScene();
    if (!scene) return;
    CUILayer* ui = scene->m_pUILayer;
    const Size vs = Visible();
    const float W = vs.width, H = vs.height;

    if (ui) ui->HidePresentButtons();
    scene->SetPause(true);

    RunBanner("Game Start", 0.5f, 1.05f, false);

    Label* go = BannerLabel("GO", 200);
    go->setPosition(0.5f * W, 0.5f * H - 50);
    go->setScale(5);
    go->setVisible(false);
    addChild(go, BANNER_TEXT_Z_ORDER);
    // The wait of 0.85 s is the title's 0.35 s entry plus its 0.5 s stop, so "GO" drops in just as
    // the title leaves. The window opens once it has landed, at 1.05 s, ahead of the band's
    // callback at 1.4 s.
    go->runAction(then(wait(0.85f), show(), scaleTo(0.2f, 1.0f), call(OpenEarlyAnswerWindow), scaleTo(0.5f, 1.2f),
                       together(moveBy(0.2f, Vec2(-W, 0)), fadeOut(0.1f)), removeSelf()));

    if (ui) ui->BringInStartButtons();

    ExtendComboWindow(scene);
    scene->m_bPlaying = true;
}

void CEffectorLayer::LevelUpSeq(unsigned level)
{
    // Levels outside 2 to 5 have no show: the call returns before pausing, and the combo window is
    // not extended either.
    if (level < 2 || level > 5) return;
    CMainScene* scene = GetScene();
    if (!scene) return;
    CUILayer* ui = scene->m_pUILayer;
    if (ui && (level == 2 || level == 4)) ui->HidePresentButtons();
    scene->SetPause(true);

    RunBanner("Level Up", 1.0f, 1.55f, true);

    if (ui) ui->BringInLevelButtons(level);

    ExtendComboWindow(scene);
}

// --- hits ----------------------------------------------------------------------------

void CEffectorLayer::ActionSuccess()
{
    PlaySound(SOUND_KIND_HIT);
    // Blocks of six hits use each of the three voices twice, in a shuffled order.
    if (m_vecThanksOrder.size() < 6) AddRandomIndexList(0, 5, m_vecThanksOrder);
    // The refill comes before this draw, because front() and erase() need a list that is not
    // empty. onEnter makes the first fill.
    const unsigned index = m_vecThanksOrder.front();
    m_vecThanksOrder.erase(m_vecThanksOrder.begin());
    // The modulo keeps the index inside the table whatever the list holds; an index of 4 plays the
    // second voice.
    PlaySound(m_nThanksSound[index % m_nThanksSound.size()]);

    CMainScene* scene = GetScene();
    // The ring marks the tip of the combo time bar, so it is left out when no combo time is
    // running. The bounding box is used for the width because it takes in the bar's scale.
    if (scene && scene->m_fComboTime > 0 && scene->m_pUILayer && scene->m_pUILayer->m_pComboTimeBar) {
        Sprite* bar = scene->m_pUILayer->m_pComboTimeBar;
        addChild(CreateRingEffect(Vec2(bar->getPositionX() + bar->getBoundingBox().size.width, bar->getPositionY()), 2));
    }
}

// Strength grows with the combo and is full at 50. At combo 0, t is 0: two white sparks and a ring
// at scale 0.75. At 25, t is 0.5: int(4.5) = 4 sparks of colour (227, 242, 255) flying 187.5 to
// 225 units, and a ring at 1.15. From 50 on: seven sparks of (200, 230, 255) and a ring at 1.55.
void CEffectorLayer::PlayHitEffect()
{
    const unsigned combo = CPlayerManager::GetInstance().m_nComboCount;
    const float t = std::min(static_cast<float>(combo) / 50.0f, 1.0f);
    const float f = 1.0f - t;
    const Color3B sparkColor(static_cast<uint8_t>(f * 55 + 200), static_cast<uint8_t>(f * 25 + 230), 255);
    const Color3B ringColor(static_cast<uint8_t>(f * 35 + 220), static_cast<uint8_t>(f * 20 + 235), 255);
    const Vec2 P = HitPoint();

    const unsigned count = static_cast<unsigned>(t * 5 + 2);
    for (unsigned i = 0; i < count; ++i) {
        // Marks are taken in turn, so a new hit reuses those idle the longest.
        Sprite* spark = m_pHitMark[m_nHitMarkIndex];
        m_nHitMarkIndex = (m_nHitMarkIndex + 1) % HIT_MARK_COUNT;
        if (!spark) continue;
        // A pool sprite may still be flying from an earlier hit; it starts over.
        spark->stopAllActions();
        // An earlier flight leaves the mark with the glint texture, turned, enlarged and faded
        // out, so each of these values has to be set back before RunSpark.
        spark->setTexture("mark_icon_1.png");
        spark->setPosition(P);
        spark->setScale(1.0f);
        spark->setRotation(0);
        spark->setColor(sparkColor);
        spark->setOpacity(175);
        const float distance = Random::randomReal(25.0f, 30.0f) * 5.0f * (1.0f + t);
        RunSpark(spark, RandomDirection() * distance, "effect/light_effect1.png", false);
    }

    Node* ring = CreateRingEffect(P, 1);
    // Scaling after creation works because a ring of kind 1 runs no scale action of its own.
    ring->setScale(t * 0.8f + 0.75f);
    ring->setColor(ringColor);
    addChild(ring);
}

void CEffectorLayer::SantaCoinEffect()
{
    const Size vs = Visible();
    const Vec2 P = HitPoint();

    auto* coin = Sprite::create("etc/santa_coin3_128.png");
    coin->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    coin->setPosition(P);
    coin->setScale(0.1f);
    addChild(coin);
    // The scene is looked up when the callback runs, not captured now, so a scene or UI layer that
    // has gone by then is simply passed over. The counter changes after 0.86 s, when the coin has
    // reached the upper left corner.
    auto refreshCounter = call([] {
        if (CMainScene* scene = GetScene(); scene && scene->m_pUILayer) scene->m_pUILayer->UpdateSantaCoinText();
    });
    coin->runAction(then(together(easeOut(3, moveBy(0.15f, Vec2(0, 200))), easeOut(3, scaleTo(0.15f, 1.5f))),
                         easeIn(3, scaleTo(0.07f, 1.0f)), easeOut(3, scaleTo(0.07f, 1.4f)), easeIn(3, scaleTo(0.07f, 1.2f)),
                         wait(0.2f), easeOut(1, scaleTo(0.15f, 2.0f)),
                         together(easeIn(1, scaleTo(0.15f, 0.4f)), easeOut(3, moveTo(0.15f, Vec2(40, vs.height - 210))),
                                  fadeOut(0.15f)),
                         refreshCounter, removeSelf()));

    for (int i = 0; i < 5; ++i) {
        auto* spark = Sprite::create("mark_icon_1.png");
        spark->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        // The sparks burst from the top of the coin's first rise, 200 above the hit point.
        spark->setPosition(P + Vec2(0, 200));
        spark->setColor(Color3B::YELLOW());
        spark->setOpacity(175);
        addChild(spark);
        RunSpark(spark, RandomDirection() * Random::randomReal(100.0f, 170.0f), "effect/light_effect2.png", true);
    }
}

// --- combo counter -------------------------------------------------------------------

void CEffectorLayer::ComboSuccess(unsigned combo)
{
    // Without labels, before the first onEnter, there is nothing to show. After that the order
    // matters: the style is set for all slots, then the slot advances, then the text goes into the
    // new slot, and last the fly-in measures that text to place it. Writing the text before the
    // advance would put it on the labels being hidden.
    if (!m_pComboNumber[0]) return;
    CheckComboLevel(combo);
    GoNextComboData();
    SetComboText(combo);
    switch (m_nComboLevel) {
    case 0: ComboSuccess_LowCombo(); break;
    case 1: ComboSuccess_MidCombo(); break;
    default: ComboSuccess_HighCombo(); break;
    }
}

void CEffectorLayer::CheckComboLevel(unsigned combo)
{
    CheckComboColorLevel(combo);
    // The size level is 0 up to 24, 1 from 25 to 49 and 2 from 50 on. Restyling happens only when
    // it changes, which includes a fall back to 0 after a lost combo.
    const int level = combo < 25 ? 0 : combo < 50 ? 1 : 2;
    if (level == m_nComboLevel) return;
    m_nComboLevel = level;
    constexpr int OUTLINE[3] = {5, 7, 10};
    constexpr float FONT_SIZE[3] = {70, 135, 200};
    constexpr float WORD_ANCHOR_Y[3] = {0, 0.25f, 0.5f};
    // Every slot is restyled, not just the current one, because the unchanged level will skip this
    // loop when the other slots come round.
    for (unsigned i = 0; i < COMBO_SLOT_COUNT; ++i) {
        m_pComboNumber[i]->enableOutline(Color4B::BLACK(), OUTLINE[level]);
        m_pComboNumber[i]->setFontSize(FONT_SIZE[level]);
        m_pComboLabel[i]->setAnchorPoint(Vec2(0, WORD_ANCHOR_Y[level]));
    }
}

// From 100 on the colour changes with each hundred and cycles through levels 1 to 6: 100 gives 1 %
// 6 + 1 = 2, 500 gives 6, and 600 gives 1. White, level 0, is thus kept for counts below 10. The
// result never exceeds 6, the last index of m_ComboColors.
void CEffectorLayer::CheckComboColorLevel(unsigned combo)
{
    int level;
    if (combo < 10) level = 0;
    else if (combo < 50) level = static_cast<int>(combo / 10);  // 1..4
    else if (combo < 70) level = 5;
    else if (combo < 100) level = 6;
    else level = static_cast<int>((combo / 100) % 6) + 1;
    if (level == m_nComboColorLevel) return;
    m_nComboColorLevel = level;
    for (unsigned i = 0; i < COMBO_SLOT_COUNT; ++i) {
        m_pComboLabel[i]->setColor(m_ComboColors[level]);
        m_pComboNumber[i]->setColor(m_ComboColors[level]);
    }
}

void CEffectorLayer::GoNextComboData()
{
    // The count shown goes at once. Fading out where it stood, it lay under the new count
    // flying in across it, and the two read as one number ("3233", "155 154") and, at four
    // digits, as a row wider than the screen.
    for (Label* label : {m_pComboLabel[m_nComboDataIndex], m_pComboNumber[m_nComboDataIndex]}) {
        reorderChild(label, -1);
        label->stopAllActions();
        label->setOpacity(0);
        label->setVisible(false);
    }
    m_nComboDataIndex = (m_nComboDataIndex + 1) % COMBO_SLOT_COUNT;
    // The slot coming in was left hidden at opacity 0 by its last use. Its old actions are stopped
    // before FlyComboIn starts new ones, or a leftover fade could dim the new count.
    for (Label* label : {m_pComboLabel[m_nComboDataIndex], m_pComboNumber[m_nComboDataIndex]}) {
        reorderChild(label, 0);
        label->stopAllActions();
        label->setVisible(true);
        label->setOpacity(255);
    }
}

void CEffectorLayer::SetComboText(unsigned combo) { m_pComboNumber[m_nComboDataIndex]->setString(std::to_string(combo)); }

namespace {

// The number (anchored at its right edge) and the word (at its left edge) meet at the
// middle of the screen; a number too wide for that stops where its left edge is at the
// screen's, and one wider than the screen is made smaller to fit. The skew leans the top of
// the number to the right: what it draws reaches past its anchor, and it is measured as
// drawn, not by its box's width.
void FlyComboIn(Label* number, Label* word, Vec2 numberFrom, float numberY, float numberTime, float numberWait,
                Vec2 wordFrom, float wordY)
{
    const float W = Visible().width;
    // The slot may still carry the reduced scale of an earlier, wider number, so it is set back
    // before measuring.
    number->setScale(1.0f);
    // With the anchor at x = 0, getMinX() is minus the distance the drawn number reaches to the
    // left, which is what targetX needs.
    number->setPosition(0, numberY);
    Rect drawn = number->getBoundingBox();
    if (drawn.size.width > W) {
        number->setScale(W / drawn.size.width);
        // Shrinking changes the reach to the left as well, so the box is read again.
        drawn = number->getBoundingBox();
    }
    // On a screen 1000 wide, a reach of 300 gives max(500, 300) = 500, the middle; a reach of 620
    // gives 620, which puts the left edge at 0.
    const float targetX = std::max(0.5f * W, -drawn.getMinX());
    number->setPosition(numberFrom);
    number->runAction(then(easeOut(5, moveTo(numberTime, Vec2(targetX, numberY))), wait(numberWait), fadeOut(0.2f)));
    word->setPosition(wordFrom);
    word->runAction(then(easeOut(5, moveTo(0.15f, Vec2(0.5f * W, wordY))), wait(0.2f), fadeOut(0.2f)));
}

} // namespace

void CEffectorLayer::ComboSuccess_LowCombo()
{
    const Size vs = Visible();
    const float y = 0.65f * vs.height;
    // Both parts come in from the right. The number hangs to the left of its anchor, so it starts
    // 500 past the edge to be out of sight; the word extends to the right and can start at the
    // edge itself.
    FlyComboIn(m_pComboNumber[m_nComboDataIndex], m_pComboLabel[m_nComboDataIndex], Vec2(vs.width + 500, y), y, 0.1f, 0.25f,
               Vec2(vs.width, y), y);
}

void CEffectorLayer::ComboSuccess_MidCombo()
{
    const Size vs = Visible();
    const float y = 0.677f * vs.height;
    FlyComboIn(m_pComboNumber[m_nComboDataIndex], m_pComboLabel[m_nComboDataIndex], Vec2(vs.width + 500, y), y, 0.1f, 0.25f,
               Vec2(vs.width, y), y);
}

void CEffectorLayer::ComboSuccess_HighCombo()
{
    const Size vs = Visible();
    const float numberY = 0.64f * vs.height, wordY = 0.67f * vs.height;
    // Here the two come from opposite sides. The number is anchored at its right edge, so at x = 0
    // its box lies off the left of the screen.
    FlyComboIn(m_pComboNumber[m_nComboDataIndex], m_pComboLabel[m_nComboDataIndex], Vec2(0, numberY), numberY, 0.15f, 0.2f,
               Vec2(vs.width, wordY), wordY);
}

// --- milestones: the player's bob and the bono sprites -------------------------------

void CEffectorLayer::RunBobbing(float halfPeriod)
{
    CMainScene* scene = GetScene();
    Node* player = scene ? scene->m_pPlayer : nullptr;
    if (!player) return;
    const Size vs = Visible();
    const Vec2 rest(0.15f * vs.width, 0.65f * vs.height);
    // Only the old bob is stopped, by its tag, so other actions on the player go on. The position
    // is then set to rest, because the bob may have been cut off halfway.
    player->stopActionByTag(PLAYER_BOB_TAG);
    player->setPosition(rest);
    // A full bob takes twice halfPeriod and ends at rest, so the loop repeats without a jump: 0.25
    // gives one bob every 0.5 s.
    Action* bob = player->runAction(
        forever(then(easeIn(1.5f, moveTo(halfPeriod, rest + Vec2(0, 20))), easeOut(1.5f, moveTo(halfPeriod, rest)))));
    if (bob) bob->setTag(PLAYER_BOB_TAG);
}

void CEffectorLayer::CheckComboEffect(unsigned oldCombo, unsigned newCombo)
{
    (void)oldCombo;
    unsigned level;
    float halfPeriod;
    // Only the exact counts trigger a change, so a combo has to pass through 20, 40, 60 and 80 one
    // by one. Between them, and beyond 80, the effect already running goes on until
    // ClearComboEffect.
    switch (newCombo) {
    case 20: level = 1, halfPeriod = 0.25f; break;
    case 40: level = 2, halfPeriod = 0.2f; break;
    case 60: level = 3, halfPeriod = 0.15f; break;
    case 80: level = 4, halfPeriod = 0.1f; break;
    default: return;
    }
    PlayBonoEffect(level);
    RunBobbing(halfPeriod);
}

void CEffectorLayer::ClearComboEffect()
{
    // The resting bob, slower than that of any milestone.
    RunBobbing(0.35f);
    PlayBonoEffect(0);
}

void CEffectorLayer::InitBonoEffectSprite()
{
    CMainScene* scene = GetScene();
    Node* player = scene ? scene->m_pPlayer : nullptr;
    if (!player) {
        log("CEffectorLayer: no player character to carry the bono sprites");
        return;
    }
    for (Sprite*& bono : m_pBonoSprite) {
        // A sprite already carried by the current player is kept, so a repeated call adds no
        // doubles; when the player node is another one, it gets new sprites.
        if (bono && bono->getParent() == player) continue;
        bono = Sprite::create("bnbn.png");
        bono->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        bono->setScale(0.5f);
        bono->setPosition(m_vBonoPos);
        bono->setVisible(false);
        // As children of the player the sprites follow its bob, and m_vBonoPos is relative to it.
        player->addChild(bono, BONO_Z_ORDER);
    }
}

void CEffectorLayer::PlayBonoEffect(unsigned level)
{
    // Every call clears the previous level first, so levels replace each other and level 0 just
    // switches the effect off.
    for (Sprite* bono : m_pBonoSprite) {
        if (!bono) continue;
        bono->stopAllActions();
        bono->setPosition(m_vBonoPos);
        bono->setVisible(false);
    }
    if (level == 0) return;
    // The rise lasts three times the stagger at every level, so higher levels speed up the stream
    // without changing the spacing: neighbouring sprites stay a third of a climb apart.
    float stagger = 0.5f, rise = 1.5f;
    switch (level) {
    case 2: stagger = 0.4f, rise = 1.2f; break;
    case 3: stagger = 0.3f, rise = 0.9f; break;
    case 4: stagger = 0.2f, rise = 0.6f; break;
    default: break;
    }
    const Vec2 start = m_vBonoPos;
    for (unsigned i = 0; i < BONO_COUNT; ++i) {
        Sprite* bono = m_pBonoSprite[i];
        if (!bono) continue;
        auto rising = forever(then(place(start), moveBy(rise, Vec2(-50, 100))));
        // The endless climb starts as a separate action once the sprite's turn has come; for i = 2
        // at level 1 that is after 1.0 s. Each round begins by placing the sprite back at the
        // start.
        bono->runAction(then(wait(static_cast<float>(i) * stagger), show(), call([bono, rising] { bono->runAction(rising); })));
    }
}

// --- reusable effects ----------------------------------------------------------------

Node* CreateRingEffect(const Vec2& point, unsigned kind)
{
    // The node comes back without a parent, and the caller has to add it. The five frames take
    // 5/60 s, and the ring removes itself after 8/60 s, so callers need not keep the pointer.
    constexpr float FRAME_TIME = 1.0f / 60.0f;
    constexpr float LIFE = 8.0f / 60.0f;
    auto* ring = Sprite::create("effect/5.png");
    ring->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    ring->setPosition(point);

    std::vector<std::shared_ptr<SpriteFrame>> frames;
    for (const char* path : {"effect/5.png", "effect/4.png", "effect/3.png", "effect/2.png", "effect/1.png"})
        frames.push_back(SpriteFrame::create(path, Rect(0, 0, 256, 256)));
    ring->runAction(animate(Animation::createWithSpriteFrames(std::move(frames), FRAME_TIME)));
    ring->runAction(then(wait(LIFE), removeSelf()));

    // Kind 0 grows by half while fading, kind 2 is a small one going from 0.35 to about 0.44, and
    // any other kind plays the frames alone.
    if (kind == 0) {
        ring->runAction(together(scaleBy(LIFE, 1.5f), fadeOut(LIFE)));
    } else if (kind == 2) {
        ring->setScale(0.35f);
        ring->runAction(together(scaleBy(LIFE, 1.25f), fadeOut(LIFE)));
    }
    return ring;
}

// The holder carries the position, so its children work in coordinates around (0, 0). The caller
// adds the returned node, which removes itself.
Node* CreatePlayerChangeEffect(const Vec2& point)
{
    auto* puff = Node::create();
    puff->setPosition(point);

    puff->addChild(CreateRingEffect(Vec2(0, 0), 1));

    static const char* const SMOKE[3] = {"effect/smoke_1.png", "effect/smoke_2.png", "effect/smoke_3.png"};
    auto* core = Sprite::create(SMOKE[Random::randomInt(0, 1)]);
    core->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    core->setScale(0.01f);
    puff->addChild(core);
    core->runAction(then(together(easeOut(3, scaleTo(0.5f, 2.5f)), easeIn(2, fadeOut(0.5f))), removeSelf()));
    // The core is removed after 0.5 s, so only the first half of this one-second turn is seen.
    core->runAction(rotateBy(1.0f, Random::randomReal(100.0f, 150.0f)));

    for (Vec2 direction : {Vec2(100, 50), Vec2(-100, 50), Vec2(100, -50), Vec2(-100, -50), Vec2(50, 100)}) {
        auto* cloud = Sprite::create(SMOKE[Random::randomInt(0, 2)]);
        cloud->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        cloud->setScale(0.01f);
        puff->addChild(cloud);
        // The upper limit of 0.55 and the 0.1 s wait below are what the holder's lifetime is built
        // from; raising either here without the other place would cut the slowest clouds short.
        const float d = Random::randomReal(0.35f, 0.55f);
        cloud->runAction(then(wait(0.1f),
                              together(easeOut(5, moveBy(d, direction)), easeOut(3, scaleTo(d, Random::randomReal(0.7f, 1.2f))),
                                       easeIn(2, fadeOut(d)), easeOut(2, rotateBy(d, Random::randomReal(100.0f, 150.0f)))),
                              removeSelf()));
    }

    // The holder goes once the last cloud has, so a puff leaves nothing behind.
    puff->runAction(then(wait(0.1f + 0.55f), removeSelf()));
    return puff;
}
