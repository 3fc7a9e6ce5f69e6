/*
 * Keeps one notice on the running scene and carries it across screen changes. A request waits in
 * the main thread queue; ShowNoticeNow then replaces the notice on show and adds a new one, whose
 * onEnter builds the plate. update counts the time down and ends with a fade. If the scene goes
 * first, onExit queues the same text again with the time left, unless m_bDismissed says the notice
 * is finished.
 */
#include "overlays/NoticeLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/services/MainThreadQueue.h"
#include "flow/LayerNames.h"

#include <algorithm>

using namespace engine;

namespace {

const char* const kPlateImage = "ui/white_round_2.png";
constexpr float kFadeIn = 0.2f;
constexpr float kFadeOut = 0.4f;
constexpr float kTextWidth = 640;
constexpr float kPadding = 28;

void ShowNoticeNow(unsigned textId, float seconds, bool fadeIn)
{
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return;
    // Dismiss, not a plain removal: without its flag the old notice would queue itself again from
    // onExit and push out the new one.
    if (auto* old = dynamic_cast<CNoticeLayer*>(scene->getChildByName(layer_name::NOTICE))) old->Dismiss();
    auto* notice = make<CNoticeLayer>();
    if (!notice) return;
    // Must come before addChild, since onEnter reads the text id and the fade setting.
    notice->InitNotice(textId, seconds, fadeIn);
    scene->addChild(notice, CNoticeLayer::NOTICE_Z_ORDER, layer_name::NOTICE);
}

} // namespace

void CNoticeLayer::InitNotice(unsigned textId, float seconds, bool fadeIn)
{
    m_nTextID = textId;
    m_fRemain = seconds;
    m_bFadeIn = fadeIn;
    scheduleUpdate();
}

void CNoticeLayer::onEnter()
{
    Layer::onEnter();
    if (m_bBuilt) return;
    m_bBuilt = true;
    const Size visible = Director::getInstance().getVisibleSize();
    const std::string font = CDataManager::GetInstance().GetFontPath();

    auto* text = Label::createWithTTF(GetText(m_nTextID), font, 30);
    text->setName("NoticeText");
    text->setAlignment(TextHAlignment::CENTER);
    text->setMaxLineWidth(kTextWidth);
    text->setTextColor(Color4B(255, 246, 225, 255));
    const Size textSize = text->getContentSize();

    auto* plate = ImageView::create(kPlateImage);
    plate->setName("NoticePlate");
    plate->setScale9Enabled(true);
    // Short texts still get a plate 356 wide (300 plus 28 on either side); a text 400 wide gets
    // 456.
    plate->setContentSize(Size(std::max(textSize.width, 300.0f) + 2 * kPadding, textSize.height + 2 * kPadding));
    plate->setColor(Color3B(92, 24, 20));
    plate->setOpacity(225);
    plate->setPosition(0.5f * visible.width, 0.88f * visible.height);
    plate->setCascadeOpacityEnabled(true);
    const Size plateSize = plate->getContentSize();
    text->setPosition(0.5f * plateSize.width, 0.5f * plateSize.height);
    plate->addChild(text);
    addChild(plate);

    // Lets the layer's fade reach the plate, which passes it on to the text.
    setCascadeOpacityEnabled(true);
    if (m_bFadeIn) {
        setOpacity(0);
        runAction(fadeIn(kFadeIn));
    }
}

void CNoticeLayer::onExit()
{
    // Left with its screen while time remains: it goes on over the next one.
    if (!m_bDismissed && m_fRemain > kFadeOut) {
        // Copied out because the layer may be gone when the queued call runs.
        const unsigned id = m_nTextID;
        const float remain = m_fRemain;
        // It does not flash in again there.
        MainThreadQueue::getInstance().post([id, remain] { ShowNoticeNow(id, remain, false); });
    }
    Layer::onExit();
}

void CNoticeLayer::Dismiss()
{
    // Set before the removal, because onExit reads it.
    m_bDismissed = true;
    removeFromParent();
}

void CNoticeLayer::update(float dt)
{
    const float before = m_fRemain;
    m_fRemain -= dt;
    // True only in the frame that crosses the mark, say from 0.41 to 0.39, so the fade starts
    // once. It is part of the notice's time, not added to it.
    if (before > kFadeOut && m_fRemain <= kFadeOut) {
        m_bDismissed = true;
        runAction(then(fadeOut(kFadeOut), removeSelf()));
    }
}

void ShowNotice(unsigned textId, float seconds)
{
    MainThreadQueue::getInstance().post([textId, seconds] { ShowNoticeNow(textId, seconds, true); });
}
