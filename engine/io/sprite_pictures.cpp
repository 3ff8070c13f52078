/*
 * Looks sprite pictures up by name in one process-wide store, decoding a file at the first ask and
 * answering from memory after that. The store has two maps: pictures read from the folder, which a
 * folder change drops, and pictures handed over at run time, which it keeps. Callers get bare
 * pointers to textures the store owns, so a pointer to a folder picture ends with the next folder
 * change, and either kind ends with a clear.
 */
#include "engine/io/sprite_pictures.h"

#include <cstdint>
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
    // Added at run time; a folder change keeps them.
    std::unordered_map<std::string, std::unique_ptr<Texture>> added;
    // Not set back by a clear, so a name from before it finds nothing instead of a newer picture.
    uint64_t lastAdded = 0;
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
    // Added names hold a slash, which PlainName refuses, so this lookup has to come first.
    if (auto added = p.added.find(name); added != p.added.end()) return added->second.get();
    if (!PlainName(name)) return nullptr;
    auto at = p.byName.find(name);
    if (at == p.byName.end()) {
        // Setting the folder clears byName and so invalidates `at`, which the next line assigns
        // anew.
        if (!p.folderSet) SetSpritePictureFolder(BuiltAssets() + "/sprites");
        at = p.byName.emplace(name, Load(p.folder + "/" + name + ".png")).first;
    }
    return at->second.get();
}

std::string AddSpritePicture(Texture picture) {
    Pictures& p = The();
    // The slash keeps the name apart from every file's.
    std::string name = "runtime/" + std::to_string(++p.lastAdded);
    p.added[name] = std::make_unique<Texture>(std::move(picture));
    return name;
}

void ClearSpritePictures() {
    The().byName.clear();
    The().added.clear();
}

}  // namespace engine
