#include "game/GameStartSeqLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/MainScene.h"

using namespace engine;
using namespace engine::choreo;

namespace {
// The body runs in behind the face.
constexpr int BODY_Z_ORDER = -50;
} // namespace

Vec2 CGameStartSeqLayer::TargetPoint()
{
    const Size visible = Director::getInstance().getVisibleSize();
    // The head of the playing reindeer, which stands at (0.15 W, 0.65 H) at scale 0.77.
    return {0.15f * visible.width + 7.5f, 0.65f * visible.height + 54.0f};
}

bool CGameStartSeqLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CGameStartSeqLayer::onEnter()
{
    Layer::onEnter();
    const Size visible = Director::getInstance().getVisibleSize();
    const float W = visible.width, H = visible.height;

    m_pTouchListener = EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [this](Touch*, Event*) { return OnTouchBegan(); };
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);

    const Vec2 start(0.5f * W, 0.6f * H);
    const Vec2 target = TargetPoint();

    m_pFace = Sprite::create("frostel_face_2.png");
    m_pFace->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pFace->setPosition(start);
    m_pFace->setScale(0.5f);
    addChild(m_pFace, 0);

    m_pBody = Sprite::create("frostel_ingame_body.png");
    m_pBody->setAnchorPoint(Vec2(0.69f, 1.5f));
    m_pBody->setPosition(start);
    m_pBody->setScale(20.0f / 19.0f);
    addChild(m_pBody, BODY_Z_ORDER);

    // The iris is a black image with a hole; four black covers around it blacken the rest
    // of the screen, so as it grows the street shows from the middle outwards.
    m_pIris = Sprite::create("ui/white_alpha_hole.png");
    m_pIris->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pIris->setColor(Color3B::BLACK());
    m_pIris->setPosition(0.5f * W, 0.5f * H);
    m_pIris->setScale(0.5f);
    addChild(m_pIris, -1);
    const Size hole = m_pIris->getContentSize();
    struct Cover {
        Vec2 anchor, position;
    };
    const Cover covers[] = {
        {{1.0f, 0.5f}, {0, 0}},                    // left of the image
        {{0.0f, 0.5f}, {hole.width, 0}},           // right
        {{0.5f, 0.0f}, {0, hole.height}},          // above
        {{0.5f, 1.0f}, {0, 0}},                    // below
    };
    for (const Cover& c : covers) {
        auto* cover = Sprite::create("white.png");
        cover->setColor(Color3B::BLACK());
        cover->setAnchorPoint(c.anchor);
        cover->setPosition(c.position);
        cover->setScale(100.0f);
        m_pIris->addChild(cover);
    }

    Sprite* face = m_pFace;
    m_pFace->runAction(then(wait(0.5f), call([face] { face->setTexture("frostel_face_3.png"); }), wait(1.0f),
                            together(scaleTo(0.25f, 0.19f), moveTo(0.25f, target))));
    m_pBody->runAction(then(wait(1.5f), together(scaleTo(0.25f, 0.4f), moveTo(0.25f, target))));
    m_pIris->runAction(then(wait(0.5f), easeOut(2, scaleTo(0.35f, 2.0f)), wait(0.5f), easeIn(2, scaleTo(0.5f, 7.0f))));

    // No clock of the game runs while the intro plays.
    if (CMainScene* game = GetScene()) game->SetPause(true);

    runAction(then(wait(DURATION), call([this] {
                       m_bDone = true;
                       if (CMainScene* game = GetScene()) game->GameStart(true);
                   }),
                   removeSelf()));
}

bool CGameStartSeqLayer::OnTouchBegan()
{
    // A tap skips the intro; the game starts at once, without the hand-over puff. The tap
    // itself is not taken: it is only the player's impatience.
    if (m_bDone) return false;
    m_bDone = true;
    stopAllActions();
    if (CMainScene* game = GetScene()) game->GameStart(false);
    removeFromParentAndCleanup(true);
    return false;
}

void CGameStartSeqLayer::onExit()
{
    // The reindeer's two big faces are shown by nothing after it.
    engine::Director::getInstance().giveBackMemorySoon();
    Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
    m_pTouchListener.reset();
    Layer::onExit();
}

// Scheduled as the game's layers are; the intro is all actions and ends on its own timer.
void CGameStartSeqLayer::update(float) {}
