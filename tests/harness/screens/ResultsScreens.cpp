// The results a finished game opens over itself, for test programs that link the results.
#include "harness/ScreenProgram.h"

#include "results/RankingLayer.h"

namespace {

const bool kAdded = [] {
    harness::ScreenSet& screens = harness::LinkedScreens();
    screens.flow.openResults = CRankingLayer::OpenOn;
    screens.flow.passBackKeyToResults = CRankingLayer::PassBackKeyTo;
    screens.openLocalRanking.push_back([] {
        engine::Node* game = GetGameLayer();
        auto* results = game ? game->getChildByName<CRankingLayer*>("CRankingLayer") : nullptr;
        if (results) results->OpenRankingList();
        return results != nullptr;
    });
    return true;
}();

} // namespace
