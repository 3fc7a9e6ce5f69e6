/*
 * Plays the game without a person: through an input source of the Director it looks at the scene,
 * waits out a reaction time and taps the centre of a button. look() picks at most one target,
 * frame() times how long that target has stayed the same, and act() counts the tap and sends it.
 * The script command starts and stops this, and the dump section shows the settings and counts.
 * Both callbacks hold a pointer to the object, as the input source does, so the destructor takes
 * all three away.
 */
#include "instruments/Autoplay.h"

#include "data/ItemInfo.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/nodes/Widget.h"
#include "engine/tooling/Inspectors.h"
#include "engine/tooling/ScriptCommands.h"
#include "flow/LayerNames.h"
#include "game/GameStartSeqLayer.h"
#include "game/MainScene.h"
#include "game/PauseLayer.h"
#include "game/UILayer.h"
#include "player/PlayerManager.h"
#include "results/RankingLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace frostel {
using namespace engine;

namespace {

constexpr const char* kCommand = "autoplay";
constexpr const char* kInspector = "autoplay";
constexpr const char* kInputSource = "autoplay";
constexpr const char* kUsage = "autoplay takes on [REACTION] [MISS_RATE] or off";

// A different stream from the game's own generator when both get the same --seed.
constexpr uint32_t kSeedSalt = 0x5eed'a11e;

// Names it looks for every frame, made once: a name too long for a string's own buffer
// would cost an allocation a frame, and the benchmarks count those.
const std::string kResults = layer_name::RESULTS;
const std::string kOffer = layer_name::CONTINUE_OFFER;
const std::string kItemButton = "ContinueItemButton";
const std::string kCloseButton = "CloseButton";
const std::string kRetryButton = "RetryButton";
const std::string kIntro = CGameStartSeqLayer::NAME;
const std::string kPause = CPauseLayer::NAME;
const std::string kResumeButton = CPauseLayer::RESUME_BUTTON_NAME;

// The number must fill the text: 0.5x stops the parse at x and fails. An empty text needs its own
// test, since strtod would leave end on the closing zero there; nan and inf parse but are not
// finite. A failure may still have overwritten out.
bool parseNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == 0 && std::isfinite(out);
}

bool validSettings(double reaction, double missRate) { return reaction >= 0 && missRate >= 0 && missRate <= 1; }

// Depth first: a child's own name is tested before its descendants. The starting node itself is
// not tested, and it must not be null.
Node* findNamed(Node* node, const std::string& name)
{
    for (Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

// A button a person could tap now: on the screen, shown, taking touches, and hit at its
// centre (where the tap goes).
Node* tappable(Node* node)
{
    if (!node || !node->isRunning() || !node->isVisibleInTree()) return nullptr;
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        if (!widget->isEnabled() || !widget->isTouchEnabled()) return nullptr;
        const Rect box = node->getWorldBoundingBox();
        const Vec2 centre(box.getMidX(), box.getMidY());
        const Size visible = Director::getInstance().getVisibleSize();
        if (centre.x < 0 || centre.y < 0 || centre.x > visible.width || centre.y > visible.height) return nullptr;
        if (!widget->hitTest(centre)) return nullptr;
    }
    return node;
}

void tapCentre(Node* node)
{
    const Rect box = node->getWorldBoundingBox();
    Director::getInstance().getEventDispatcher()->tap(Vec2(box.getMidX(), box.getMidY()));
}

} // namespace

// Words left out keep the defaults: on alone gives 0.25 and 0, on 0.5 gives 0.5 and 0. The error
// is not cleared on success, so it should be empty when passed in.
std::optional<AutoplaySettings> parseAutoplayCommand(const std::vector<std::string>& args, std::string& error)
{
    if (args.size() == 1 && args[0] == "off") return std::nullopt;
    AutoplaySettings settings;
    if (args.empty() || args[0] != "on" || args.size() > 3 ||
        (args.size() >= 2 && !parseNumber(args[1], settings.reaction)) ||
        (args.size() == 3 && !parseNumber(args[2], settings.missRate)) ||
        !validSettings(settings.reaction, settings.missRate)) {
        error = kUsage;
        return std::nullopt;
    }
    return settings;
}

std::optional<AutoplaySettings> parseAutoplayOption(const std::string& text, std::string& error)
{
    AutoplaySettings settings;
    const size_t comma = text.find(',');
    // With no comma, find gives npos and substr takes the whole text, so 0.25 sets the reaction
    // alone. In 0.25,0.01 the comma is at 4 and the parts are 0.25 and 0.01; an empty part on
    // either side fails.
    const bool ok = parseNumber(text.substr(0, comma), settings.reaction) &&
                    (comma == std::string::npos || parseNumber(text.substr(comma + 1), settings.missRate)) &&
                    validSettings(settings.reaction, settings.missRate);
    if (!ok) {
        error = "--autoplay takes REACTION or REACTION,MISS_RATE (seconds, and a chance from 0 to 1), e.g. 0.25,0.01";
        return std::nullopt;
    }
    return settings;
}

Autoplay::Autoplay(uint32_t seed) : m_rng(seed ^ kSeedSalt)
{
    ScriptCommands::add(kCommand, [this](const std::vector<std::string>& args, std::string& error) {
        auto settings = parseAutoplayCommand(args, error);
        // An empty optional stands for off as well as for a mistake, so the error is tested first;
        // otherwise a mistyped command would stop the play.
        if (!error.empty()) return false;
        if (settings)
            start(*settings);
        else
            stop();
        return true;
    });
    Inspectors::add(kInspector, [this](JsonWriter& out) {
        out.StartObject();
        out.Key("on");
        out.Bool(m_on);
        out.Key("reaction");
        out.Double(m_settings.reaction);
        out.Key("missRate");
        out.Double(m_settings.missRate);
        const std::pair<const char*, unsigned> counts[] = {
            {"answers", m_counts.answers},     {"misses", m_counts.misses},   {"continues", m_counts.continues},
            {"declines", m_counts.declines}, {"retries", m_counts.retries}, {"resumes", m_counts.resumes},
            {"highestLevel", m_counts.highestLevel}, {"longestCombo", m_counts.longestCombo}};
        for (const auto& [key, value] : counts) {
            out.Key(key);
            out.Uint(value);
        }
        out.EndObject();
    });
}

Autoplay::~Autoplay()
{
    stop();
    ScriptCommands::remove(kCommand);
    Inspectors::remove(kInspector);
}

void Autoplay::start(const AutoplaySettings& settings)
{
    m_settings = settings;
    m_on = true;
    // Forgets the last sight, so a button already on the screen gets a full reaction time from
    // now. The counts stay, as they cover the object's whole life.
    m_seen = {};
    m_waited = 0;
    Director::getInstance().addInputSource(kInputSource, [this](float dt) { frame(dt); });
}

void Autoplay::stop()
{
    if (!m_on) return;
    m_on = false;
    Director::getInstance().removeInputSource(kInputSource);
}

// The generator gives 0 to 4294967295, so the quotient stays below 1: a miss rate of 0 is never
// met and a rate of 1 is met by each draw.
double Autoplay::nextUnit() { return static_cast<double>(m_rng()) / 4294967296.0; }

// Looks from the front to the back: results, then pause, then the house. When a layer is there but
// its button is not yet tappable, the empty sight is returned at once, so no tap is aimed at what
// lies under it.
Autoplay::Sight Autoplay::look() const
{
    Sight sight;
    CMainScene* game = GetScene();
    if (!game || !game->isRunning()) return sight;

    if (Node* results = game->getChildByName(kResults)) {
        if (Node* offer = results->getChildByName(kOffer)) {
            const bool hasItem = CPlayerManager::GetInstance().HasItem(ITEM_KIND_CONTINUE);
            if (Node* button = tappable(findNamed(offer, hasItem ? kItemButton : kCloseButton)))
                sight = {Aim::Offer, offer, 0, button};
            return sight;
        }
        // The retry button takes a tap once it has flown in, as the back key does.
        auto* ranking = dynamic_cast<CRankingLayer*>(results);
        if (ranking && ranking->CanLeave())
            if (Node* button = tappable(findNamed(results, kRetryButton))) sight = {Aim::Retry, results, 0, button};
        return sight;
    }
    if (game->m_pUILayer)
        if (Node* pause = game->m_pUILayer->getChildByName(kPause)) {
            if (Node* button = tappable(findNamed(pause, kResumeButton)))
                sight = {Aim::Resume, pause, 0, button};
            return sight;
        }

    // The house can be answered: the game runs, or the early-answer window of a show is open.
    if (game->getChildByName(kIntro) || game->m_bGameOver || !game->m_bPlaying) return sight;
    if (game->m_bPause && !game->m_bWaitFirstAnswer) return sight;
    // The game is the place for each house, so the present count is what tells one house from the
    // next and restarts the reaction time.
    if (Node* button = game->FindTappablePresentButton(game->m_nCurPresent))
        sight = {Aim::Answer, game, CPlayerManager::GetInstance().GetPresentCount(), button};
    return sight;
}

void Autoplay::frame(float dt)
{
    if (CMainScene* game = GetScene()) m_counts.highestLevel = std::max(m_counts.highestLevel, game->m_nLevel);
    m_counts.longestCombo = std::max(m_counts.longestCombo, CPlayerManager::GetInstance().GetComboCount());
    const Sight sight = look();
    // The button is not compared: if only the node changes, the wait goes on and act gets the node
    // found in this frame, so no pointer from an earlier frame is tapped.
    if (sight.aim != m_seen.aim || sight.where != m_seen.where || sight.presentCount != m_seen.presentCount) {
        // Something new to react to: the reaction time starts now.
        m_seen = sight;
        m_waited = 0;
        return;
    }
    if (sight.aim == Aim::Nothing) return;
    m_waited += dt;
    // A small allowance, so that 15 frames of 1/60 s make a quarter of a second.
    if (m_waited + 1e-4 < m_settings.reaction) return;
    // If the tap changes nothing in view, the same target is tapped again after another full
    // reaction time.
    m_waited = 0;
    act(sight);
}

void Autoplay::act(const Sight& sight)
{
    switch (sight.aim) {
    case Aim::Nothing: return;
    case Aim::Offer:
        // Counted before the tap, so the item is looked up in the state in which look() chose the
        // button.
        ++(CPlayerManager::GetInstance().HasItem(ITEM_KIND_CONTINUE) ? m_counts.continues : m_counts.declines);
        break;
    case Aim::Retry: ++m_counts.retries; break;
    case Aim::Resume: ++m_counts.resumes; break;
    case Aim::Answer: {
        CMainScene* game = GetScene();
        // A miss only where the game takes one: a wrong tap in a show's early-answer window
        // is ignored.
        const bool running = game && !game->m_bPause;
        // The order matters for repeatable runs: a draw is taken only while the game is not
        // paused, so an early answer uses none up.
        if (running && nextUnit() < m_settings.missRate) {
            std::vector<Node*> others;
            for (unsigned kind = 0; kind < CUILayer::PRESENT_BUTTON_COUNT; ++kind)
                if (kind != game->m_nCurPresent)
                    if (Node* button = game->FindTappablePresentButton(kind)) others.push_back(button);
            if (!others.empty()) {
                ++m_counts.misses;
                tapCentre(others[m_rng() % others.size()]);
                return;
            }
        }
        ++m_counts.answers;
        break;
    }
    }
    tapCentre(sight.button);
}

} // namespace frostel
