// The whole-game benchmark's plain program: what anyone would write with SDL2, SDL_image
// and SDL_ttf to put about the game's picture on the same window, and no more. Each frame:
// a 720 x 1280 background, 31 blended sprites (a present box, moving) sized so that the
// frame's pixels come to what the game's play frames draw, and one line of text rendered
// anew (TTF_RenderUTF8_Blended, a texture made, copied and destroyed), through
// SDL_RenderSetLogicalSize onto the window. Run beside the game, on the same display and
// at the same time, its frames are the floor the game's are given against.
//
//   plain_sdl --assets DIR [--window WxH] [--at X,Y] [--seconds S] [--pixels N] [--pace HZ] [--bare]
//             [--resizes WxH,WxH,... [--resize-every S]]
//
// --at: where the window goes (default: centred, where the game's own goes). Beside the
// game it must not lie under the game's window: a window under another presents only the
// part that shows, and is let off most of its copy to the screen.
// --pace: a frame starts every 1/HZ s at most, the program sleeping until then, as the game
// paces its own (and as the vsync both ask for would, which the benchmark turns off: Xvfb's
// vertical blank is a wait). Unpaced, frames follow each other without a pause, and each
// costs less than a paced one on the same machine (5 to 10 % less here, the rasteriser's
// threads never going idle), which is not how the game's frames are measured.
//
// --pixels: output pixels a frame draws in all (background, sprites and text), as the
// game's recorded play frames do (default 1.3 M, what 540 x 960 play draws). --bare opens
// the window and presents cleared frames only: the least resident set of an SDL2 window
// on this renderer. --resizes gives the window each size in turn, one every --resize-every
// seconds (default 3), as a player's drag would: what a resize costs SDL and the driver
// alone, the floor of the game's move to another pixel set. Prints JSON: the frames' time
// from the start of a frame to the end of its present, its events included as the game's
// frame report has them (median, p99, max, over 16.7 and 33 ms), the renderer, the peak
// resident set, and for each resize its first frame at the new size, the slowest of the
// next ten, and the frames after it until the next (median, p99).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long peakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

SDL_Texture* load(SDL_Renderer* renderer, const std::string& path)
{
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

} // namespace

int main(int argc, char** argv)
{
    std::string assets;
    int width = 540, height = 960, x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    double seconds = 60, pixels = 1.3e6, pace = 0;
    bool bare = false;
    struct Resize {
        int w = 0, h = 0;
        size_t firstFrame = 0;
    };
    std::vector<Resize> resizes;
    double resizeEvery = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--window" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return std::fprintf(stderr, "plain_sdl: --window WxH\n"), 2;
        } else if (arg == "--at" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2) return std::fprintf(stderr, "plain_sdl: --at X,Y\n"), 2;
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--pixels" && i + 1 < argc) {
            pixels = std::atof(argv[++i]);
        } else if (arg == "--pace" && i + 1 < argc) {
            pace = std::atof(argv[++i]);
        } else if (arg == "--bare") {
            bare = true;
        } else if (arg == "--resizes" && i + 1 < argc) {
            const std::string list = argv[++i];
            for (size_t at = 0; at < list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                Resize r;
                if (std::sscanf(list.substr(at, comma - at).c_str(), "%dx%d", &r.w, &r.h) != 2 || r.w <= 0 || r.h <= 0)
                    return std::fprintf(stderr, "plain_sdl: --resizes WxH,WxH,...\n"), 2;
                resizes.push_back(r);
                at = comma + 1;
            }
        } else if (arg == "--resize-every" && i + 1 < argc) {
            resizeEvery = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: plain_sdl --assets DIR [--window WxH] [--at X,Y] [--seconds S] [--pixels N] [--pace HZ]"
                                 " [--bare] [--resizes WxH,... [--resize-every S]]\n");
            return 2;
        }
    }
    if (assets.empty() && !bare) return std::fprintf(stderr, "plain_sdl: --assets DIR\n"), 2;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "plain_sdl: %s\n", SDL_GetError()), 1;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    SDL_Window* window = SDL_CreateWindow("plain", x, y, width, height, resizes.empty() ? 0 : SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return std::fprintf(stderr, "plain_sdl: no renderer: %s\n", SDL_GetError()), 1;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    SDL_Texture* background = nullptr;
    SDL_Texture* sprite = nullptr;
    TTF_Font* font = nullptr;
    if (!bare) {
        SDL_RenderSetLogicalSize(renderer, 720, 1280);
        background = load(renderer, assets + "/bg/bg_sky.png");
        sprite = load(renderer, assets + "/present_box/green.png");
        font = TTF_OpenFont((assets + "/fonts/helsinki.ttf").c_str(), 70);
        if (!background || !sprite || !font) return std::fprintf(stderr, "plain_sdl: cannot load the images or the font\n"), 1;
    }
    // Output pixels to design pixels (the logical size is 720 x 1280 on the window).
    const double toDesign = (720.0 * 1280.0) / (static_cast<double>(width) * height);
    constexpr int kSprites = 31;
    constexpr double kTextPixels = 420.0 * 90.0;
    const double spritePixels = std::max(0.0, pixels * toDesign - 720.0 * 1280.0 - kTextPixels) / kSprites;
    const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(spritePixels))));

    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    using clock = std::chrono::steady_clock;
    long frame = 0;
    size_t resized = 0;
    if (!resizes.empty()) seconds = resizeEvery * static_cast<double>(resizes.size() + 1);
    while (std::chrono::duration<double>(clock::now() - start).count() < seconds) {
        // The next size once its time has come; the frame after is the first at that size.
        if (resized < resizes.size() && std::chrono::duration<double>(clock::now() - start).count() >= resizeEvery * (resized + 1)) {
            resizes[resized].firstFrame = times.size();
            SDL_SetWindowSize(window, resizes[resized].w, resizes[resized].h);
            ++resized;
        }
        const auto t0 = clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (!bare) {
            SDL_RenderCopy(renderer, background, nullptr, nullptr);
            for (int i = 0; i < kSprites; ++i) {
                // Each drifts round its own circle, as the street's things move.
                const double t = static_cast<double>(frame) / 60.0 + i;
                const SDL_Rect at{static_cast<int>(360 + 260 * std::cos(t * 0.7 + i) - side / 2.0),
                                  static_cast<int>(640 + 500 * std::sin(t * 0.5 + 2 * i) - side / 2.0), side, side};
                SDL_RenderCopy(renderer, sprite, nullptr, &at);
            }
            const std::string text = "Score " + std::to_string(frame * 37 % 1000000);
            if (SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                if (SDL_Texture* picture = SDL_CreateTextureFromSurface(renderer, line)) {
                    const SDL_Rect at{360 - line->w / 2, 150, line->w, line->h};
                    SDL_RenderCopy(renderer, picture, nullptr, &at);
                    SDL_DestroyTexture(picture);
                }
                SDL_FreeSurface(line);
            }
        }
        SDL_RenderPresent(renderer);
        times.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        ++frame;
        if (pace > 0) std::this_thread::sleep_until(t0 + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1 / pace)));
    }
    long over16 = 0, over33 = 0;
    for (double t : times) over16 += t > 16.7, over33 += t > 33.0;
    std::string resizeJson;
    for (size_t i = 0; i < resized; ++i) {
        const size_t first = resizes[i].firstFrame, end = i + 1 < resized ? resizes[i + 1].firstFrame : times.size();
        if (first >= end) continue;
        const std::vector<double> next(times.begin() + static_cast<long>(first) + 1,
                                       times.begin() + static_cast<long>(std::min(end, first + 11)));
        const std::vector<double> after(times.begin() + static_cast<long>(first) + 1, times.begin() + static_cast<long>(end));
        char entry[256];
        std::snprintf(entry, sizeof entry,
                      "%s{\"to\":\"%dx%d\",\"firstFrameMs\":%.2f,\"nextTenMaxMs\":%.2f,\"afterMedianMs\":%.2f,\"afterP99Ms\":%.2f}",
                      resizeJson.empty() ? "" : ",", resizes[i].w, resizes[i].h, times[first], percentile(next, 1.0),
                      percentile(after, 0.5), percentile(after, 0.99));
        resizeJson += entry;
    }
    std::printf("{\"renderer\":\"%s\",\"bare\":%s,\"pace\":%.0f,\"frames\":%zu,\"spriteSide\":%d,\"pixels\":%.0f,"
                "\"wallMs\":{\"median\":%.4f,\"p99\":%.4f,\"max\":%.4f},\"over16_7ms\":%ld,\"over33ms\":%ld,\"peakRssKb\":%ld,"
                "\"resizes\":[%s]}\n",
                info.name, bare ? "true" : "false", pace, times.size(), side, pixels, percentile(times, 0.5), percentile(times, 0.99),
                percentile(times, 1.0), over16, over33, peakRssKb(), resizeJson.c_str());
    if (font) TTF_CloseFont(font);
    if (sprite) SDL_DestroyTexture(sprite);
    if (background) SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
