#include "menu/CreditsLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "bridge/PlatformBridge.h"
#include "sound/SoundManager.h"

#include <cstdio>

using namespace engine;

namespace {

const Color3B kWhite(255, 255, 255);
const Color3B kGrey(200, 200, 200);
const Color3B kGreen(160, 243, 156);
const Color3B kRed(244, 122, 106);
const Color3B kBlue(125, 172, 248);
const Color3B kPink(238, 131, 248);
// The invisible plate that closes the credits lies over all of them.
constexpr int CLOSER_Z_ORDER = 100;

// Who made the game, as the credits and the menu's notice name them.
constexpr const char* kMakers = "The Frostel Team";

// The text font of the language in use: Korean and English texts are set in NanumSquareRound,
// Japanese texts in Migu 1P (see assets/CREDITS.md for where each comes from).
struct FontCredit {
    const char* maker;
    const char* address;
    const char* name;
};
constexpr FontCredit kNanum = {"NAVER Corporation", "https://hangeul.naver.com/font",
                               "NanumSquareRound ExtraBold - SIL OFL 1.1"};
constexpr FontCredit kMigu = {"M+ FONTS PROJECT, IPA and Itou Hiroki", "https://mix-mplus-ipa.osdn.jp/migu/",
                              "Migu 1P Bold - IPA Font License v1.0"};

} // namespace

std::vector<CCreditsLayer::Line> CCreditsLayer::MakeLines()
{
    const bool japanese = CDataManager::GetInstance().GetLanguage() == LANGUAGE_KIND_JP;
    const FontCredit& font = japanese ? kMigu : kNanum;

    char version[64];
    std::snprintf(version, sizeof version, "Version : %s", GetMyVersion().c_str());

    return {
        {0, GetText(28), 150, kWhite},
        {90, version, 37, kWhite},
        {110, "Programming", 100, kGreen},
        {90, kMakers, 50, kWhite},
        {130, "Design", 100, kRed},
        {90, kMakers, 50, kWhite},
        {130, "Font", 100, kBlue},
        {90, font.maker, 50, kWhite},
        {40, font.address, 40, kGrey},
        {50, font.name, 50, kGrey},
        // The numbers of the scores and banners.
        {60, "Roboto Black: Christian Robertson (Apache 2.0)", 50, kWhite},
        {40, "https://github.com/googlefonts/roboto", 40, kGrey},
        {130, "Sound", 100, kPink},
        // Every sound and both tunes are synthesised at build time: SoX makes and shapes
        // them, and Festival with the HTS engine gives the voices.
        {90, "SoX - Sound eXchange (GPL / LGPL)", 50, kWhite},
        {40, "https://sourceforge.net/projects/sox/", 40, kGrey},
        {70, "Festival (X11-style licence)", 50, kWhite},
        {40, "CSTR, University of Edinburgh", 40, kGrey},
        {40, "HTS voice cmu_us_slt_arctic_hts: CMU, NITech", 40, kGrey},
        {70, "hts_engine API (Modified BSD licence)", 50, kWhite},
        {40, "Nagoya Institute of Technology", 40, kGrey},
        {40, "Ogg Vorbis encoding: libvorbis, Xiph.Org", 40, kGrey},
        {130, "Special Thanks", 100, kGreen},
        {90, "Isaac Watts & Lowell Mason (Joy to the World)", 50, kWhite},
        {150, GetText(29), 70, kWhite},
    };
}

bool CCreditsLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CCreditsLayer::onEnter()
{
    Layer::onEnter();
    const Size size = Director::getInstance().getVisibleSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    const std::string fontPath = CDataManager::GetInstance().GetFontPath();

    for (const char* image : {"black_75.png", "black_50.png"}) {
        auto* veil = Sprite::create(image);
        veil->setPosition(centre);
        veil->setScale(100);
        veil->setOpacity(0);
        veil->runAction(fadeIn(0.2f));
        addChild(veil);
    }
    auto* glow = Sprite::create("ui/shadow_1.png");
    glow->setPosition(centre);
    glow->setScale(10);
    glow->setColor(Color3B(0, 0, 0));
    glow->setOpacity(0);
    glow->runAction(fadeIn(0.2f));
    addChild(glow);

    // The whole column is laid out at full size and shown at 55 %, so it fits without scrolling.
    auto* column = Node::create();
    column->setPosition(centre);
    column->setScale(0.55f);
    addChild(column);

    float y = size.height * 0.5f + 100;
    Label* closing = nullptr;
    for (const Line& line : MakeLines()) {
        y -= line.step;
        auto* label = Label::createWithTTF(line.text, fontPath, line.size);
        label->setAlignment(TextHAlignment::CENTER);
        label->setTextColor(Color4B(line.color, 255));
        label->setPosition(0, y);
        column->addChild(label);
        closing = label;
    }
    // The closing line bounces: a squash of its size with a little hop, then a rest.
    closing->runAction(forever(then(
        together(then(easeOut(2, scaleTo(0.2f, 1.2f)), easeIn(2, scaleTo(0.2f, 0.9f)), easeIn(2, scaleTo(0.1f, 1.0f))),
                 then(easeOut(1, moveBy(0.05f, Vec2(0, 5))), easeIn(1, moveBy(0.05f, Vec2(0, -7))),
                      easeOut(1, moveBy(0.05f, Vec2(0, 2))))),
        wait(1.0f))));

    // An invisible button over the whole screen: any tap closes the credits, and nothing
    // reaches the menu below.
    auto* closer = Button::create("white.png", "white.png", "white.png");
    closer->setName("CreditsCloser");
    closer->setPosition(centre);
    closer->setScale(100);
    closer->setOpacity(0);
    closer->setCascadeOpacityEnabled(true);
    closer->setSwallowTouches(true);
    closer->addTouchEventListener([this](Node*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) CloseCredits();
    });
    addChild(closer, CLOSER_Z_ORDER);

    CSoundManager::GetInstance().SetMusicVolume(0.25f);
    CSoundManager::GetInstance().PlayOpenWindowSound();
}

void CCreditsLayer::onExit()
{
    CSoundManager::GetInstance().PlayCloseWindowSound();
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    Layer::onExit();
}

void CCreditsLayer::update(float dt) { (void)dt; }
