#include "platform/ShareMessages.h"

#include "data/DataManager.h"
#include "data/TextFormat.h"
#include "bridge/JavaBridge.h"

namespace {

enum : unsigned {
    kTextShareApp = 1100,    // three strings: game name and store link, in the language's order
    kTextShareScore = 1101,  // game name, score, best score
    kTextStoreLink = 1102,
    kTextGameName = 1104,
};

// The share sheet takes any text; a missing method is skipped without a word, as a
// share that goes nowhere needs no log line.
void share(const std::string& message)
{
    platform::JavaMethodInfo info;
    if (platform::getStaticMethodInfo(info, "shareApp", "(Ljava/lang/String;)V"))
        platform::callStaticVoidMethod(info, message);
}

LANGUAGE_KIND currentLanguage()
{
    return CDataManager::GetInstance().GetLanguage();
}

} // namespace

void ShareApp()
{
    const std::string name = GetText(kTextGameName);
    const std::string link = GetText(kTextStoreLink);
    // The English sentence names the game twice before the link; the others put the link
    // between the two names.
    const std::string message = currentLanguage() == LANGUAGE_KIND_US
        ? FormatDataText(GetText(kTextShareApp), {name, name, link})
        : FormatDataText(GetText(kTextShareApp), {name, link, name});
    share(message);
}

void ShareScoreWithOSFunction(unsigned score, unsigned bestScore)
{
    share(FormatDataText(GetText(kTextShareScore), {GetText(kTextGameName), score, bestScore}));
}
