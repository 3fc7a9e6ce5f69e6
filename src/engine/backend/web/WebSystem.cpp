// What the web page asks of the browser in place of the operating system: the program
// lives at the root of the page's file system, the canvas is always there to draw on, and
// the clipboard and the store page go through the browser's own calls.
#include "engine/services/System.h"

#include <emscripten.h>

namespace engine {

namespace {

// 1 when the browser took the text (the copy itself finishes later), 0 without a clipboard.
EM_JS(int, frostel_copy_text, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) { console.log("clipboard: " + e.message); });
    return 1;
});

// Opens the address in a new tab that cannot reach back into the game's page.
EM_JS(int, frostel_open_url, (const char* url), {
    var opened = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return opened === null ? 0 : 1;
});

} // namespace

void System::startUp() {}

void System::shutDown() {}

std::string System::programDirectory() { return "/"; }

std::string System::videoDriver(std::string&) { return "webgl"; }

bool System::isScreenlessDriver(const std::string&) { return false; }

// The module's heap only grows (WebAssembly memory cannot shrink): nothing is given back.
bool System::giveBackFreedMemory() { return false; }

bool System::setClipboardText(const std::string& text, std::string& error)
{
    if (frostel_copy_text(text.c_str())) return true;
    error = "this browser gives the page no clipboard";
    return false;
}

bool System::openUrl(const std::string& url, std::string& error)
{
    // Only web addresses: anything else (javascript:, data:, file:) would run in or read
    // from the page's own context.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        error = "only http and https addresses are opened";
        return false;
    }
    if (frostel_open_url(url.c_str())) return true;
    error = "the browser blocked the new tab";
    return false;
}

bool System::showErrorBox(const std::string&, const std::string&, std::string& error)
{
    error = "a web page shows no message box; the log has it";
    return false;
}

} // namespace engine
