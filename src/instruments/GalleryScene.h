#pragma once
// The asset gallery (frostel --gallery): every image of the asset tree with its path and
// pixel size, a sample line in each font, and every sound, which plays when its row is
// tapped; and, once the data and the player state are loaded, the reindeer as it is and
// in each costume of the catalogue, so the costume art can be judged where it sits. For
// whoever works on the art and the sound.
#include "engine/core/Scene.h"

#include <string>
#include <vector>

namespace engine {
class ListView;
}

namespace frostel {

class CGalleryScene : public engine::Scene {
public:
    static CGalleryScene* create(const std::string& assetsDir);
    bool init() override;
    void onEnter() override;

    struct Entry {
        std::string path;  // relative to the asset tree
        enum class Kind { Image, Font, Sound } kind;
    };
    // What the gallery lists, in path order: images, then fonts, then sounds.
    static std::vector<Entry> collect(const std::string& assetsDir);

private:
    // The reindeer rows: as worn now, then trying on each costume in turn.
    void addCharacterRows(float rowWidth);

    std::string m_assetsDir;
    engine::ListView* m_pList = nullptr;
};

} // namespace frostel
