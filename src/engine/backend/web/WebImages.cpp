// Pictures in the web build: PNG files decoded by stb_image into RGBA, made textures for
// WebGL. There are no worker threads here, so decoding happens where it is asked for.
#include "engine/backend/Backend.h"
#include "engine/backend/web/GlRenderer.h"
#include "engine/services/Log.h"

#include <algorithm>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_STRINGS
#include <stb/stb_image.h>

namespace engine::backend {

namespace {

class StbImage : public DecodedImage {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

} // namespace

std::unique_ptr<DecodedImage> decodeImageFile(const std::string& fullPath)
{
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(fullPath.c_str(), &w, &h, &channels, 4);
    if (!pixels) return nullptr;
    auto image = std::make_unique<StbImage>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

// A page's texture goes up whole as it is made (`uploadNow` is the desktop's business).
std::shared_ptr<Texture> textureFromDecoded(std::unique_ptr<DecodedImage> image, const std::string& fullPath, bool)
{
    auto* decoded = dynamic_cast<StbImage*>(image.get());
    if (!decoded) return nullptr;
    return std::make_shared<GlTexture>(decoded->width, decoded->height, std::move(decoded->rgba), fullPath);
}

bool uploadSome(const Texture&, double) { return true; }

bool imageFileColour(const std::string& fullPath, Color4B& colour)
{
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(fullPath.c_str(), &w, &h, &channels, 4);
    if (!pixels) return false;
    bool alike = w > 0 && h > 0;
    for (size_t i = 4; alike && i < static_cast<size_t>(w) * h * 4; i += 4)
        alike = std::equal(pixels, pixels + 4, pixels + i);
    if (alike) colour = Color4B(pixels[0], pixels[1], pixels[2], pixels[3]);
    stbi_image_free(pixels);
    return alike;
}

std::shared_ptr<Texture> loadImageFile(const std::string& fullPath)
{
    auto texture = textureFromDecoded(decodeImageFile(fullPath), fullPath);
    if (!texture) log("image: cannot load %s: %s", fullPath.c_str(), stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return texture;
}

std::shared_ptr<Texture> textureFromPixels(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return nullptr;
    return std::make_shared<GlTexture>(width, height, rgba, "");
}

} // namespace engine::backend
