#pragma once
// The names the game's scenes and layers carry in the scene tree, in one place. Screens
// find one another by them (the game asks for its results and the menu for its shops by
// name, where a layer below cannot include the one above), and scripts, tests and the
// scene dump show them. Each class's NAME is its entry here.
namespace layer_name {

// The game scene's layer and what opens over it.
inline constexpr const char* GAME = "CMainScene";
inline constexpr const char* START_SHOW = "CGameStartSeqLayer";
inline constexpr const char* PAUSE = "CPauseLayer";
inline constexpr const char* RESULTS = "CRankingLayer";
inline constexpr const char* CONTINUE_OFFER = "CContinuePopUpLayer";
inline constexpr const char* RETRY = "CRetryDummyScene";

// The menu's layer and what opens over it.
inline constexpr const char* MENU = "CMenuScene";
inline constexpr const char* SHOP = "CShopLayer";
inline constexpr const char* ITEM_SHOP = "CItemShopLayer";
inline constexpr const char* TUTORIAL = "CTutorialLayer";
inline constexpr const char* CREDITS = "CCreditsLayer";
inline constexpr const char* FREE_GIFT = "CFreeGiftLayer";

// The overlays both open.
inline constexpr const char* POP_UP = "CPopUpLayer";
inline constexpr const char* WAIT = "CWaitLayer";
inline constexpr const char* NOTICE = "CNoticeLayer";
inline constexpr const char* RANKING_LIST = "RankingList";

} // namespace layer_name
