// Packs the images that are drawn together into atlases: pack_atlas ASSET_DIR LIST.
// For each atlas of LIST it writes ASSET_DIR/atlas/NAME.png, and for all of them
// ASSET_DIR/atlas/index.txt, a line per image:
//     image-path atlas-path x y width height opaque
// (opaque is 1 when no pixel of the image has alpha below 255). Each image is surrounded by
// a copy of its own edge pixels, so a filtered sample at its border never takes a
// neighbour's colour. The images themselves stay where they are.
#include <SDL.h>
#include <SDL_image.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExtrude = 2;      // pixels of edge copied around each image
constexpr int kAtlasWidth = 2048;

struct Image {
    std::string path;
    SDL_Surface* pixels = nullptr;
    int x = 0, y = 0;
    bool opaque = true;
};

struct Atlas {
    std::string name;
    std::vector<std::string> include, exclude;
};

std::vector<Atlas> readAtlasList(const std::string& file)
{
    std::vector<Atlas> atlases;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        Atlas atlas;
        atlas.name = line.substr(0, colon);
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word) (word[0] == '!' ? atlas.exclude : atlas.include).push_back(word[0] == '!' ? word.substr(1) : word);
        atlases.push_back(atlas);
    }
    return atlases;
}

bool matches(const std::vector<std::string>& patterns, const std::string& path)
{
    for (const auto& p : patterns)
        if (fnmatch(p.c_str(), path.c_str(), FNM_PATHNAME) == 0) return true;
    return false;
}

Uint32* row(SDL_Surface* s, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }

// Copies `image` to (x, y) of `atlas` with its edges repeated kExtrude pixels outwards.
void place(SDL_Surface* atlas, SDL_Surface* image, int x, int y)
{
    const int w = image->w, h = image->h;
    for (int dy = -kExtrude; dy < h + kExtrude; ++dy) {
        const Uint32* src = row(image, std::clamp(dy, 0, h - 1));
        Uint32* dst = row(atlas, y + dy);
        for (int dx = -kExtrude; dx < w + kExtrude; ++dx) dst[x + dx] = src[std::clamp(dx, 0, w - 1)];
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_atlas ASSET_DIR LIST\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<Atlas> atlases = readAtlasList(argv[2]);
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        std::string rel = fs::relative(entry.path(), root).generic_string();
        if (rel.rfind("atlas/", 0) == 0) continue;
        all.push_back(rel);
    }
    std::sort(all.begin(), all.end());
    fs::create_directories(root / "atlas");
    std::vector<bool> taken(all.size(), false);
    std::ostringstream index;
    int failed = 0;
    for (const Atlas& atlas : atlases) {
        std::vector<Image> images;
        for (size_t i = 0; i < all.size(); ++i) {
            if (taken[i] || !matches(atlas.include, all[i]) || matches(atlas.exclude, all[i])) continue;
            SDL_Surface* loaded = IMG_Load((root / all[i]).c_str());
            SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (loaded) SDL_FreeSurface(loaded);
            if (!rgba) {
                std::fprintf(stderr, "pack_atlas: cannot read %s: %s\n", all[i].c_str(), IMG_GetError());
                failed = 1;
                continue;
            }
            taken[i] = true;
            Image image{all[i], rgba};
            for (int y = 0; y < rgba->h && image.opaque; ++y)
                for (int x = 0; x < rgba->w; ++x)
                    if ((reinterpret_cast<const Uint8*>(row(rgba, y)) + x * 4)[3] != 255) {
                        image.opaque = false;
                        break;
                    }
            images.push_back(image);
        }
        if (images.empty()) continue;
        // Shelves, tallest images first; ties by path so the layout never changes by itself.
        std::vector<Image*> order;
        for (auto& image : images) order.push_back(&image);
        std::sort(order.begin(), order.end(), [](const Image* a, const Image* b) {
            return a->pixels->h != b->pixels->h ? a->pixels->h > b->pixels->h : a->path < b->path;
        });
        int width = kAtlasWidth;
        for (const Image* image : order) width = std::max(width, image->pixels->w + 2 * kExtrude);
        int x = 0, y = 0, shelf = 0;
        for (Image* image : order) {
            const int w = image->pixels->w + 2 * kExtrude, h = image->pixels->h + 2 * kExtrude;
            if (x + w > width) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            image->x = x + kExtrude;
            image->y = y + kExtrude;
            x += w;
            shelf = std::max(shelf, h);
        }
        const int height = y + shelf;
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!sheet) {
            std::fprintf(stderr, "pack_atlas: no memory for %s (%d x %d)\n", atlas.name.c_str(), width, height);
            return 1;
        }
        SDL_memset(sheet->pixels, 0, static_cast<size_t>(sheet->pitch) * static_cast<size_t>(height));
        const std::string sheetPath = "atlas/" + atlas.name + ".png";
        for (Image* image : order) {
            place(sheet, image->pixels, image->x, image->y);
            index << image->path << ' ' << sheetPath << ' ' << image->x << ' ' << image->y << ' ' << image->pixels->w << ' '
                  << image->pixels->h << ' ' << (image->opaque ? 1 : 0) << '\n';
        }
        const fs::path out = root / sheetPath;
        const fs::path tmp = out.string() + ".tmp";
        if (IMG_SavePNG(sheet, tmp.c_str()) != 0) {
            std::fprintf(stderr, "pack_atlas: cannot write %s: %s\n", out.c_str(), IMG_GetError());
            failed = 1;
        } else {
            fs::rename(tmp, out);
        }
        SDL_FreeSurface(sheet);
        for (auto& image : images) SDL_FreeSurface(image.pixels);
        std::printf("pack_atlas: %s: %zu images, %d x %d\n", sheetPath.c_str(), images.size(), width, height);
    }
    std::ofstream(root / "atlas/index.txt") << index.str();
    return failed;
}
