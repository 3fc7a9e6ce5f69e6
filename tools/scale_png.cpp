// Shrinks a PNG to a given size, each new pixel the average of the old pixels under it
// (weighted by how much of each it covers), so that text and thin lines of a screenshot
// stay readable instead of breaking up as they would when pixels are merely skipped.
//
//   scale_png IN.png OUT.png WIDTH HEIGHT
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Span {
    int first, last;             // source pixels touched, inclusive
    std::vector<double> weight;  // coverage of each, summing to the scale
};

// The source pixels under target pixel i of n when a line of `from` pixels becomes `to`.
Span spanOf(int i, int from, int to)
{
    const double scale = static_cast<double>(from) / to;
    const double a = i * scale, b = (i + 1) * scale;
    Span s{static_cast<int>(std::floor(a)), static_cast<int>(std::ceil(b)) - 1, {}};
    if (s.last >= from) s.last = from - 1;
    for (int k = s.first; k <= s.last; ++k) s.weight.push_back(std::fmin(k + 1.0, b) - std::fmax(static_cast<double>(k), a));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: scale_png IN.png OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "scale_png: WIDTH and HEIGHT must be positive\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "scale_png: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* in = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!in || !out) {
        std::fprintf(stderr, "scale_png: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<Span> columns, rows;
    for (int x = 0; x < width; ++x) columns.push_back(spanOf(x, in->w, width));
    for (int y = 0; y < height; ++y) rows.push_back(spanOf(y, in->h, height));

    for (int y = 0; y < height; ++y) {
        auto* target = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        const Span& row = rows[y];
        for (int x = 0; x < width; ++x) {
            const Span& column = columns[x];
            // Colours are averaged weighted by their alpha, so a transparent pixel adds no colour.
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = row.first; sy <= row.last; ++sy) {
                const auto* source = static_cast<const Uint8*>(in->pixels) + sy * in->pitch;
                for (int sx = column.first; sx <= column.last; ++sx) {
                    const double w = row.weight[sy - row.first] * column.weight[sx - column.first];
                    const Uint8* p = source + sx * 4;
                    const double alpha = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += w * alpha * p[c];
                    sum[3] += w * p[3];
                    area += w;
                }
            }
            Uint8* q = target + x * 4;
            const double alpha = area > 0 ? sum[3] / area : 0;
            for (int c = 0; c < 3; ++c)
                q[c] = alpha > 0 ? static_cast<Uint8>(std::lround(std::fmin(255.0, sum[c] / area / (alpha / 255.0)))) : 0;
            q[3] = static_cast<Uint8>(std::lround(alpha));
        }
    }
    const int saved = IMG_SavePNG(out, argv[2]);
    SDL_FreeSurface(in);
    SDL_FreeSurface(out);
    IMG_Quit();
    if (saved != 0) {
        std::fprintf(stderr, "scale_png: cannot write %s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    return 0;
}
