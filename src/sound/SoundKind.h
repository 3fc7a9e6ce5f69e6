#pragma once
// Every sound of the game. Kinds 0 and 1 are music tracks, the rest effects; each has one
// asset path (CSoundManager::InitSoundFileListData).

enum SOUND_KIND {
    SOUND_KIND_MUSIC_BOX = 0,
    SOUND_KIND_158 = 1,
    SOUND_KIND_CASH = 2,
    SOUND_KIND_FX_030 = 3,
    SOUND_KIND_FX_2011072937 = 4,
    SOUND_KIND_FX_2012040320 = 5,
    SOUND_KIND_CLICK = 6,
    SOUND_KIND_ERROR = 7,
    SOUND_KIND_LEVEL_UP = 8,
    SOUND_KIND_COSTUME_CHANGE = 9,
    SOUND_KIND_SCREAM = 10,
    SOUND_KIND_THANKS_1 = 11,
    SOUND_KIND_THANKS_2 = 12,
    SOUND_KIND_THANKS_3 = 13,
    SOUND_KIND_HIT = 14,
    SOUND_KIND_OPEN_PANEL = 15,
    SOUND_KIND_CLOSE_PANEL = 16,
    SOUND_KIND_COIN = 17,
    SOUND_KIND_START_CLICK = 18,
    SOUND_KIND_BAD = 19,
    SOUND_KIND_MAX = 20,
};
