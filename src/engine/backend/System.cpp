#include "engine/services/System.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void System::startUp()
{
#if defined(__GLIBC__)
    // Big blocks (the renderer's copies of pictures, label pictures, decoded sounds) get
    // pages of their own and give them back when freed. Left to itself glibc raises the
    // size it maps pages for to the biggest block freed so far, and serves the big blocks
    // after it from the heap, where the small ones left between them hold every page: 4 to
    // 6 MB more at a game's peak, and growth over a long run.
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
    IMG_Init(IMG_INIT_PNG);
}

void System::shutDown()
{
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

bool System::giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

std::string System::programDirectory()
{
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir(base);
    SDL_free(base);
    return dir;
}

std::string System::videoDriver(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return {};
    }
    const char* name = SDL_GetCurrentVideoDriver();
    std::string driver = name ? name : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return driver;
}

bool System::isScreenlessDriver(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

bool System::setClipboardText(const std::string& text, std::string& error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        error = "no window system";
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool System::openUrl(const std::string& url, std::string& error)
{
    // SDL runs xdg-open with the URL as its one argument (fork and exec, no shell).
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool System::showErrorBox(const std::string& title, const std::string& text, std::string& error)
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || isScreenlessDriver(driver)) {
        error = "no window system for a message box";
        return false;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
        error = std::string("message box failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace engine
