#pragma once
// Builds objects from scene JSON. A node:
//   {"name": "Top", "active": true, "layer": 5, "pos": [x, y, z], "rot": [x, y, z],
//    "scale": [x, y, z] | s, "size": [w, h], "pivot": [x, y], "anchor": [x, y] |
//    [minX, minY, maxX, maxY], "template": true, "components": [{"type": "Image", ...}],
//    "children": [...]}
// or {"include": "main/top.json", ...overrides}. Errors name the file and node path.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class SceneLoader {
  public:
    // Reads "<folder>/<file>" and builds every root node with its references resolved.
    // The objects are detached; the caller adds them to a scene (which wakes them),
    // or deletes them on error.
    // The file's other top-level sections land in `sections` (an object).
    static bool BuildFile(const std::string& file, std::vector<GameObject*>& roots,
                          nlohmann::json& sections, std::string& error);
    static bool BuildText(const std::string& text, const std::string& fileLabel,
                          std::vector<GameObject*>& roots, nlohmann::json& sections,
                          std::string& error);
    // A scene bundle's scene (see scene_bundle.h), its includes taken from the bundle
    // alone: a file the bundle lacks is an error, never a read of the scene folder.
    static bool BuildBundle(const std::string& text, const std::string& bundleLabel,
                            std::vector<GameObject*>& roots, nlohmann::json& sections,
                            std::string& error);

    // A scene file is a list of root nodes, or {"roots": [...], "<section>": ...}.
    // Other modules read their own sections (a physics layer table, say) once the
    // scene is in place.
    using SectionHandler = std::function<void(const nlohmann::json&, const std::string& file)>;
    static void RegisterSection(const std::string& name, SectionHandler handler);
    static void RunSections(const nlohmann::json& sections, const std::string& file);

  private:
    struct Builder;
    static bool BuildDocument(Builder& b, const nlohmann::json& doc,
                              std::vector<GameObject*>& roots, nlohmann::json& sections,
                              std::string& error);
};

}  // namespace engine
