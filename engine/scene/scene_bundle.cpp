/*
 * Packs a scene file and the files it includes, directly or through other includes, into one JSON
 * text. Add reads and parses a file and passes its nodes to Nodes, which calls Add again for each
 * include it meets. The first file that cannot be read or parsed ends the work, and its error is
 * handed up to the caller.
 */
#include "engine/scene/scene_bundle.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/json_text.h"

namespace engine {
namespace {

// The source key order is kept, so a bundled scene reads as its file does.
using Json = nlohmann::ordered_json;

struct Gatherer {
    std::string folder;
    std::set<std::string> seen;
    Json files = Json::object();

    Result<bool> Add(const std::string& name, const std::string& path) {
        // Marked as seen before it is read, so a cycle ends: when a includes b and b includes a,
        // the second a returns here.
        if (!seen.insert(name).second) return true;
        std::ifstream in(path, std::ios::binary);
        if (!in) return Result<bool>::Fail("cannot read " + path);
        std::ostringstream text;
        text << in.rdbuf();
        Json doc;
        std::string error;
        if (!ParseJsonText(text.str(), doc, error)) return Result<bool>::Fail(name + ": " + error);
        // A scene file is a list of nodes or holds "roots"; an included file is one node.
        auto walked = !doc.is_object()        ? Nodes(doc)
                      : doc.contains("roots") ? Nodes(doc["roots"])
                                              : Nodes(Json::array({doc}));
        if (!walked) return walked;
        // Stored only after the walk, as the move empties doc; included files therefore come
        // before the file that names them.
        files[name] = std::move(doc);
        return true;
    }

    Result<bool> Nodes(const Json& list) {
        if (!list.is_array()) return true;  // the loader says what is wrong with it
        for (const Json& node : list) {
            if (!node.is_object()) continue;
            if (auto inc = node.find("include"); inc != node.end() && inc->is_string()) {
                const std::string name = inc->get<std::string>();
                // Include names start at the folder, not at the including file: "part.json" named
                // inside "main/top.json" is read from "<folder>/part.json".
                if (auto ok = Add(name, folder + "/" + name); !ok) return ok;
            }
            if (auto kids = node.find("children"); kids != node.end())
                if (auto ok = Nodes(*kids); !ok) return ok;
        }
        return true;
    }
};

}  // namespace

Result<std::string> WriteSceneBundle(const std::string& scenePath,
                                     const std::string& includeFolder) {
    Gatherer g{.folder = includeFolder, .seen = {}, .files = Json::object()};
    const std::string sceneFile = std::filesystem::path(scenePath).filename().string();
    if (auto ok = g.Add(sceneFile, scenePath); !ok) return Result<std::string>::Fail(ok.error());
    // A braced list of pairs that each begin with a text becomes a JSON object, not an array.
    Json bundle = {{"scene", sceneFile}, {"files", std::move(g.files)}};
    return bundle.dump();
}

}  // namespace engine
