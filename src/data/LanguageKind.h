#pragma once
// The language of the texts, chosen once at launch from the device language.

enum LANGUAGE_KIND {
    LANGUAGE_KIND_KR = 0,
    LANGUAGE_KIND_US = 1,
    LANGUAGE_KIND_JP = 2,
};
