#include "engine/io/sprite_pictures.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/base/asset_paths.h"
#include "engine/base/log.h"

namespace engine {

namespace {

struct Pictures {
    std::string folder;
    bool folderSet = false;
    // Null entries remember the names without a picture.
    std::unordered_map<std::string, std::unique_ptr<Texture>> byName;
};

Pictures& The() {
    static Pictures pictures;
    return pictures;
}

// Scene data names sprites; a name never reaches outside the folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

std::unique_ptr<Texture> Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Result<Texture> decoded = DecodeImage(bytes.str());
    if (!decoded) {
        Log::Warning("精灵图片无法读取: " + path + ": " + decoded.error());
        return nullptr;
    }
    return std::make_unique<Texture>(std::move(decoded).value());
}

}  // namespace

void SetSpritePictureFolder(std::string folder) {
    Pictures& p = The();
    p.folder = std::move(folder);
    p.folderSet = true;
    p.byName.clear();
}

const Texture* SpritePicture(const std::string& name) {
    Pictures& p = The();
    if (!PlainName(name)) return nullptr;
    auto at = p.byName.find(name);
    if (at == p.byName.end()) {
        if (!p.folderSet) SetSpritePictureFolder(BuiltAssets() + "/sprites");
        at = p.byName.emplace(name, Load(p.folder + "/" + name + ".png")).first;
    }
    return at->second.get();
}

void ClearSpritePictures() {
    The().byName.clear();
}

}  // namespace engine
