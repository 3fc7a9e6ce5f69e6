#pragma once
// The local top ten as a list: each entry's place, name and score, the entry of the game
// just finished marked. It opens over the results or the menu (on the desktop it stands in
// for the online leaderboard), takes every touch while it is open, and closes with its
// close button; the screen under it closes it on the back key before anything of its own.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"
#include "flow/LayerNames.h"
#include "player/RankData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ListView;
class Node;
} // namespace engine

class CRankingListLayer : public engine::Layer {
public:
    static constexpr const char* NAME = layer_name::RANKING_LIST;

    // Opens the list on `parent` (named "RankingList", at `zOrder`) unless one is open
    // there already; `highlight` is the place (0 = first) of the entry to mark, -1 for
    // none. The open list, or null without a parent.
    static CRankingListLayer* Open(engine::Node* parent, int zOrder, int highlight);
    // The list open on `parent`, or null.
    static CRankingListLayer* Find(const engine::Node* parent);
    // Player names may be in any script, whatever the game's language: the fonts that
    // draw what the language's own font cannot (see engine::Label::setFallbackFonts).
    static const std::vector<std::string>& NameFallbackFonts();
    // What an entry is shown as: its name (the first RANK_NAME_MAX_CHARS characters of a
    // longer one), or "No Name" while it has none.
    static std::string ShownName(const RANK_DATA& entry);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "CRankingListLayer"; }

    // Takes the list away; the close handler runs.
    void Close();
    // Runs once, when the list has been closed (by its button, the back key or Close()).
    void SetCloseHandler(std::function<void()> handler) { m_fnClosed = std::move(handler); }
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    engine::ListView* GetListView() const { return m_pListView; }
    engine::Button* GetCloseButton() const { return m_pCloseButton; }
    int GetHighlight() const { return m_nHighlight; }

private:
    void Build();

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    engine::ListView* m_pListView = nullptr;
    engine::Button* m_pCloseButton = nullptr;
    int m_nHighlight = -1;
    bool m_bClosed = false;
    std::function<void()> m_fnClosed;
};
