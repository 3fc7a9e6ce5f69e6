// Packs the images that are drawn together into atlases, for every pixel set the build drew:
//     pack_atlas ASSET_DIR SETS_DIR LIST
// ASSET_DIR is the built asset tree (its PNGs are the images at their own size, which is
// their size in design points); SETS_DIR holds a folder per pixel set (1x, 1.5x, ...) with
// every image drawn again for that set (tools/build_art.sh). For each set it writes, under
// ASSET_DIR/scaled/SET/: the atlases of LIST as atlas/NAME.png (atlas/NAME-2.png and on when
// one texture cannot hold them all), the images outside every atlas as their own files
// (unless the set's picture is the image's own file), and index.txt, a line per image:
//     image texture x y w h ox oy fw fh pw ph opaque
// the image's place in the texture (texels), that part's offset in the whole image and the
// whole image's size (texels: the whole image here), the image's size in design points,
// and 1 when no pixel of it has alpha below 255. Each image in an atlas is surrounded by a
// copy of its own edge pixels, so a filtered sample at its border never takes a
// neighbour's colour. Images that no set drew (made by the build from something else, after
// this runs or before) are left out: the game draws them from their own file.
#include <SDL.h>
#include <SDL_image.h>

#include <fnmatch.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExtrude = 2;       // pixels of edge copied around each image
constexpr int kAtlasWidth = 2048; // at 1x; a set's atlases are as much wider as its scale
constexpr int kMostHeight = 8192; // a texture every renderer here takes; more goes on a new page
// A page's texels at most (16 MB of pixels): the window makes a page's texture in one go as
// it moves to the set, in a time that grows with its size (7 ms for this much under Mesa's
// CPU rasteriser; a page of the 3x set in one piece, 126 MB, took 60 ms, a stall of four
// frames). The 1x set's pages fit as they are, so its draw calls stay as they were.
constexpr long kMostPageTexels = 4L * 1024 * 1024;

struct Image {
    std::string path;
    SDL_Surface* pixels = nullptr;
    int pointsW = 0, pointsH = 0;
    int page = 0, x = 0, y = 0;
    bool opaque = true;
};

struct Atlas {
    std::string name;
    std::vector<std::string> include, exclude;
};

// The list of atlases: "NAME: PATTERN ..." lines, "!PATTERN" leaving images out.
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

SDL_Surface* loadRgba(const fs::path& file)
{
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    return rgba;
}

bool everyPixelOpaque(SDL_Surface* s)
{
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if ((reinterpret_cast<const Uint8*>(row(s, y)) + x * 4)[3] != 255) return false;
    return true;
}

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

bool savePng(SDL_Surface* surface, const fs::path& out)
{
    fs::create_directories(out.parent_path());
    const fs::path tmp = out.string() + ".tmp";
    if (IMG_SavePNG(surface, tmp.c_str()) != 0) {
        std::fprintf(stderr, "pack_atlas: cannot write %s: %s\n", out.c_str(), IMG_GetError());
        return false;
    }
    fs::rename(tmp, out);
    return true;
}

// A free-rectangle packer (the "maximal rectangles" method, best short side fit): each image
// goes where it leaves the least room on its shorter side, and the free space is kept as the
// largest rectangles it holds. It fills an atlas much closer than shelves do.
class MaxRects {
public:
    MaxRects(int width, int height) : m_free{SDL_Rect{0, 0, width, height}} {}
    bool insert(int w, int h, SDL_Point& at)
    {
        int bestShort = INT32_MAX, bestLong = INT32_MAX;
        SDL_Rect best{0, 0, 0, 0};
        for (const SDL_Rect& f : m_free) {
            if (w > f.w || h > f.h) continue;
            const int shortSide = std::min(f.w - w, f.h - h), longSide = std::max(f.w - w, f.h - h);
            if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                bestShort = shortSide, bestLong = longSide;
                best = SDL_Rect{f.x, f.y, w, h};
            }
        }
        if (best.w == 0) return false;
        std::vector<SDL_Rect> next;
        for (const SDL_Rect& f : m_free) split(f, best, next);
        prune(next);
        m_free = std::move(next);
        at = SDL_Point{best.x, best.y};
        return true;
    }

private:
    static void split(const SDL_Rect& f, const SDL_Rect& used, std::vector<SDL_Rect>& out)
    {
        if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
            out.push_back(f);
            return;
        }
        if (used.x > f.x) out.push_back(SDL_Rect{f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w) out.push_back(SDL_Rect{used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y) out.push_back(SDL_Rect{f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h) out.push_back(SDL_Rect{f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    static bool inside(const SDL_Rect& a, const SDL_Rect& b)
    {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    }
    static void prune(std::vector<SDL_Rect>& rects)
    {
        std::vector<SDL_Rect> kept;
        for (size_t i = 0; i < rects.size(); ++i) {
            bool contained = false;
            for (size_t j = 0; j < rects.size() && !contained; ++j)
                contained = i != j && inside(rects[i], rects[j]) && (!inside(rects[j], rects[i]) || j < i);
            if (!contained) kept.push_back(rects[i]);
        }
        rects = std::move(kept);
    }
    std::vector<SDL_Rect> m_free;
};

// Lays the images out on pages `width` wide and of kMostPageTexels at most, largest first
// (ties by path, so the layout never changes by itself); an image too tall for such a page
// gets a page of its own size. Returns the pages' sizes.
std::vector<SDL_Point> layOut(std::vector<Image*>& order, int width)
{
    std::sort(order.begin(), order.end(), [](const Image* a, const Image* b) {
        const int areaA = a->pixels->w * a->pixels->h, areaB = b->pixels->w * b->pixels->h;
        return areaA != areaB ? areaA > areaB : a->path < b->path;
    });
    const int mostHeight = static_cast<int>(std::min<long>(kMostHeight, kMostPageTexels / width));
    std::vector<SDL_Point> pages;
    size_t first = 0;
    while (first < order.size()) {
        MaxRects page(width, mostHeight);
        int height = 0;
        size_t placed = first;
        for (size_t i = first; i < order.size(); ++i) {
            Image* image = order[i];
            SDL_Point at;
            if (!page.insert(image->pixels->w + 2 * kExtrude, image->pixels->h + 2 * kExtrude, at)) continue;
            image->page = static_cast<int>(pages.size());
            image->x = at.x + kExtrude;
            image->y = at.y + kExtrude;
            height = std::max(height, at.y + image->pixels->h + 2 * kExtrude);
            std::swap(order[i], order[placed++]);
        }
        if (placed == first) {
            // Taller than a page may be: a page of its own, no larger than the image.
            Image* image = order[placed++];
            if (image->pixels->h + 2 * kExtrude > kMostHeight) {
                std::fprintf(stderr, "pack_atlas: %s does not fit in a texture\n", image->path.c_str());
                std::exit(1);
            }
            image->page = static_cast<int>(pages.size());
            image->x = image->y = kExtrude;
            pages.push_back(SDL_Point{image->pixels->w + 2 * kExtrude, image->pixels->h + 2 * kExtrude});
        } else {
            pages.push_back(SDL_Point{width, height});
        }
        first = placed;
    }
    return pages;
}

// The width of the set's atlases with the fewest pages (each page is a texture to change
// to in a frame), and of those the one that wastes the least: tried in steps of 256 texels
// from the widest image up to twice the set's base width (and no wider than a texture may be).
int bestWidth(std::vector<Image*> order, int base)
{
    int widest = 0;
    for (const Image* image : order) widest = std::max(widest, image->pixels->w + 2 * kExtrude);
    int best = std::max(base, widest);
    size_t bestPages = 0;
    long bestArea = -1;
    for (int w = (widest + 255) / 256 * 256; w <= std::min(kMostHeight, std::max(2 * base, widest)); w += 256) {
        const std::vector<SDL_Point> pages = layOut(order, w);
        long area = 0;
        for (const SDL_Point& page : pages) area += static_cast<long>(page.x) * page.y;
        if (bestArea < 0 || pages.size() < bestPages || (pages.size() == bestPages && area < bestArea))
            bestPages = pages.size(), bestArea = area, best = w;
    }
    return best;
}

std::string pageName(const std::string& set, const std::string& atlas, int page)
{
    return "scaled/" + set + "/atlas/" + atlas + (page == 0 ? "" : "-" + std::to_string(page + 1)) + ".png";
}

void indexLine(std::ostringstream& index, const Image& image, const std::string& texture, int x, int y)
{
    const int w = image.pixels->w, h = image.pixels->h;
    index << image.path << ' ' << texture << ' ' << x << ' ' << y << ' ' << w << ' ' << h << " 0 0 " << w << ' ' << h << ' '
          << image.pointsW << ' ' << image.pointsH << ' ' << (image.opaque ? 1 : 0) << '\n';
}

// One pixel set: its atlases, its own-file images and its index.
int packSet(const fs::path& root, const fs::path& setDir, const std::vector<Atlas>& atlases, const std::vector<std::string>& all,
            const std::map<std::string, std::pair<int, int>>& points)
{
    const std::string set = setDir.filename().string();
    const double scale = std::atof(set.c_str());
    const int width = static_cast<int>(std::ceil(kAtlasWidth * std::max(1.0, scale) / 256.0)) * 256;
    int failed = 0;
    // What an earlier build of the set left goes: an image may have moved into an atlas.
    fs::remove_all(root / "scaled" / set);
    std::ostringstream index;
    std::vector<bool> taken(all.size(), false);
    auto drawnBySet = [&](const std::string& rel) { return fs::is_regular_file(setDir / rel); };
    auto load = [&](const std::string& rel, Image& image) {
        image.path = rel;
        image.pixels = loadRgba(setDir / rel);
        if (!image.pixels) {
            std::fprintf(stderr, "pack_atlas: cannot read %s for %s: %s\n", rel.c_str(), set.c_str(), IMG_GetError());
            return false;
        }
        image.pointsW = points.at(rel).first;
        image.pointsH = points.at(rel).second;
        image.opaque = everyPixelOpaque(image.pixels);
        return true;
    };
    for (const Atlas& atlas : atlases) {
        std::vector<Image> images;
        for (size_t i = 0; i < all.size(); ++i) {
            if (taken[i] || !drawnBySet(all[i]) || !matches(atlas.include, all[i]) || matches(atlas.exclude, all[i]))
                continue;
            Image image;
            if (!load(all[i], image)) {
                failed = 1;
                continue;
            }
            taken[i] = true;
            images.push_back(image);
        }
        if (images.empty()) continue;
        std::vector<Image*> order;
        for (auto& image : images) order.push_back(&image);
        const int sheetWidth = bestWidth(order, width);
        const std::vector<SDL_Point> pages = layOut(order, sheetWidth);
        for (int page = 0; page < static_cast<int>(pages.size()); ++page) {
            const SDL_Point size = pages[page];
            SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
            if (!sheet) {
                std::fprintf(stderr, "pack_atlas: no memory for %s (%d x %d)\n", atlas.name.c_str(), size.x, size.y);
                return 1;
            }
            SDL_memset(sheet->pixels, 0, static_cast<size_t>(sheet->pitch) * static_cast<size_t>(size.y));
            const std::string name = pageName(set, atlas.name, page);
            int count = 0;
            for (Image* image : order) {
                if (image->page != page) continue;
                place(sheet, image->pixels, image->x, image->y);
                indexLine(index, *image, name, image->x, image->y);
                ++count;
            }
            if (!savePng(sheet, root / name)) failed = 1;
            std::printf("pack_atlas: %s: %d images, %d x %d\n", name.c_str(), count, size.x, size.y);
            SDL_FreeSurface(sheet);
        }
        for (auto& image : images) SDL_FreeSurface(image.pixels);
    }
    // The rest are textures of their own: the set's picture, or the image's own file when
    // the set drew it at its own size (the same pixels).
    for (size_t i = 0; i < all.size(); ++i) {
        if (taken[i] || !drawnBySet(all[i])) continue;
        Image image;
        if (!load(all[i], image)) {
            failed = 1;
            continue;
        }
        std::string texture = all[i];
        if (image.pixels->w != image.pointsW || image.pixels->h != image.pointsH) {
            texture = "scaled/" + set + "/" + all[i];
            if (!savePng(image.pixels, root / texture)) failed = 1;
        }
        indexLine(index, image, texture, 0, 0);
        SDL_FreeSurface(image.pixels);
    }
    fs::create_directories(root / "scaled" / set);
    std::ofstream(root / "scaled" / set / "index.txt") << index.str();
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: pack_atlas ASSET_DIR SETS_DIR LIST\n");
        return 2;
    }
    const fs::path root = argv[1], sets = argv[2];
    const std::vector<Atlas> atlases = readAtlasList(argv[3]);
    // Every image of the tree at its own size: its size in design points.
    std::vector<std::string> all;
    std::map<std::string, std::pair<int, int>> points;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        std::string rel = fs::relative(entry.path(), root).generic_string();
        if (rel.rfind("scaled/", 0) == 0 || rel.rfind("atlas/", 0) == 0) continue;
        SDL_Surface* own = IMG_Load(entry.path().c_str());
        if (!own) {
            std::fprintf(stderr, "pack_atlas: cannot read %s: %s\n", rel.c_str(), IMG_GetError());
            return 1;
        }
        points[rel] = {own->w, own->h};
        SDL_FreeSurface(own);
        all.push_back(rel);
    }
    std::sort(all.begin(), all.end());
    // Atlases of an earlier layout of the tree go.
    fs::remove_all(root / "atlas");
    int failed = 0;
    std::vector<fs::path> setDirs;
    for (const auto& entry : fs::directory_iterator(sets))
        if (entry.is_directory()) setDirs.push_back(entry.path());
    std::sort(setDirs.begin(), setDirs.end());
    for (const fs::path& setDir : setDirs) failed |= packSet(root, setDir, atlases, all, points);
    return failed;
}
