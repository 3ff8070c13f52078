/*
 * Turns scene JSON into trees of detached objects, and hands back the document's other top-level
 * keys as sections for registered handlers. Text from a file, a string or a bundle ends up in
 * BuildDocument, which runs a Builder over the nodes: Node settles includes, Build makes the
 * object and its children, and AddComponentNode fills in components. References between objects
 * are collected on the way and resolved once the whole tree exists. Errors travel as exceptions
 * inside the Builder and leave as false with a message.
 */
#include "engine/scene/scene_loader.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/json_text.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Its text already names the file and the place, so BuildDocument passes it on unchanged, unlike
// other exceptions.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A reference by path, kept until all nodes are built. The owner is where "./" and "../" start,
// and assign returns false when the target does not fit.
struct DeferredRef {
    std::string path;
    std::function<bool(GameObject*)> assign;
    GameObject* owner;
    std::string where;
};

}  // namespace

// The state of one build. Set file and roots before the first Node call, and keep the Builder
// alive through ResolveRefs, since the deferRef callbacks hold a pointer to it.
struct SceneLoader::Builder {
    std::string file;  // for messages
    // Parsed includes by name. Node keeps references into this map while it recurses and adds
    // more; a std::map leaves those valid, where a vector or a rehashing table of values might
    // not.
    std::map<std::string, Json> includes;
    bool includesFromFolder = true;  // false: a bundle brought every file along
    std::vector<DeferredRef> refs;
    std::vector<GameObject*>* roots = nullptr;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw BuildError(file + ": " + where + ": " + what);
    }

    static bool ReadText(const std::string& path, std::string& out) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    }

    // Reads and parses each included file once per build; later uses get the stored node. A
    // bundle's files are put in the map beforehand, so there a miss is an error and not a reason
    // to read the folder.
    const Json& Include(const std::string& name, const std::string& where) {
        auto it = includes.find(name);
        if (it != includes.end()) return it->second;
        if (!includesFromFolder) Fail(where, "the bundle holds no file " + name);
        std::string text;
        if (!ReadText(SceneManager::SceneFolder() + "/" + name, text))
            Fail(where, "cannot read included file " + name);
        Json j;
        std::string error;
        if (!ParseJsonText(text, j, error)) Fail(where, "included file " + name + ": " + error);
        if (!j.is_object()) Fail(where, "included file " + name + " is not one JSON node");
        return includes.emplace(name, std::move(j)).first->second;
    }

    // One number fills all three axes, and fill stands in for a missing z: 5 gives (5, 5, 5), and
    // [1, 2] with fill 0 gives (1, 2, 0).
    static Vec3 Vec3Of(const Json& j, float fill) {
        if (j.is_number()) return {j.get<float>(), j.get<float>(), j.get<float>()};
        if (!j.is_array() || j.size() < 2 || j.size() > 3) throw FieldError("expected [x, y, z]");
        for (auto& e : j)
            if (!e.is_number()) throw FieldError("expected numbers");
        return {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : fill};
    }
    static Vec2 Vec2Of(const Json& j) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            throw FieldError("expected [x, y]");
        return {j[0].get<float>(), j[1].get<float>()};
    }

    // Nodes are read where they stand in the parsed file; only a node that includes
    // a file and overrides some of its keys is copied, to merge them into it.
    GameObject* Node(const Json& in, GameObject* parent, const std::string& parentPath, int depth) {
        // Depth grows by one for each level of children and each include that leads to another, so
        // a cycle ends here once it reaches 65.
        if (depth > 64) Fail(parentPath, "nodes nest too deep (an include cycle?)");
        if (!in.is_object()) Fail(parentPath, "a node must be a JSON object");
        auto includeAt = in.find("include");
        if (includeAt == in.end()) return Build(in, parent, parentPath, depth);
        if (!includeAt->is_string()) Fail(parentPath, "\"include\" must name a file");
        std::string inc = includeAt->get<std::string>();
        const Json& included = Include(inc, parentPath.empty() ? inc : parentPath);
        // A bare include is the included node as it stands: built in place, not copied.
        if (in.size() == 1) {
            if (included.contains("include")) return Node(included, parent, parentPath, depth + 1);
            return Build(included, parent, parentPath, depth);
        }
        // A copy, because the stored file must stay unchanged for other nodes that include it.
        // Overrides replace whole keys: with {"name": "A", "pos": [0, 0]} included and "pos": [3,
        // 4] given here, the name stays A and pos becomes [3, 4]. A "children" list given here
        // likewise replaces the included one.
        Json merged = included;
        // An include of an include keeps its own and is resolved the same way.
        for (auto it = in.begin(); it != in.end(); ++it)
            if (it.key() != "include") merged[it.key()] = it.value();
        // The loop skipped this node's own "include", so one found here came from the included
        // file. The merged keys then override that next file, and the outermost node wins.
        if (merged.contains("include")) return Node(merged, parent, parentPath, depth + 1);
        return Build(merged, parent, parentPath, depth);
    }

    // Makes one object from a node whose includes are settled. The object is attached to its
    // parent or to the roots before its keys are read, so a failure further on does not leave it
    // unowned.
    GameObject* Build(const Json& node, GameObject* parent, const std::string& parentPath,
                      int depth) {
        std::string name = "GameObject";
        if (node.contains("name")) {
            if (!node["name"].is_string()) Fail(parentPath, "\"name\" must be a text");
            name = node["name"].get<std::string>();
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* obj = GameObject::NewDetached(name);
        if (parent) {
            parent->AdoptDetached(obj);
        } else {
            roots->push_back(obj);
        }
        Transform& t = obj->transform();
        // Settled before the keys are read, because "pos" means an anchored position on a rect and
        // a local one otherwise. "rect": false does not undo a rect that comes from the parent or
        // from a size, pivot or anchor.
        t.isRect = (parent && parent->transform().isRect) || node.contains("size") ||
                   node.contains("pivot") || node.contains("anchor") ||
                   (node.contains("rect") && node["rect"].is_boolean() && node["rect"].get<bool>());
        try {
            for (auto it = node.begin(); it != node.end(); ++it) {
                const std::string& key = it.key();
                const Json& v = it.value();
                // These are handled before or after this loop. Keys that start with an underscore
                // are ignored and can hold notes; any other unknown key is an error, which catches
                // misspellings.
                if (key == "name" || key == "components" || key == "children" || key == "rect" ||
                    key.rfind("_", 0) == 0) {
                    continue;
                } else if (key == "active") {
                    if (!v.is_boolean()) throw FieldError("\"active\" must be true or false");
                    obj->SetActiveRaw(v.get<bool>());
                } else if (key == "template") {
                    if (!v.is_boolean()) throw FieldError("\"template\" must be true or false");
                    // The JSON library visits object keys in sorted order, so "template" comes
                    // after "active" and wins: a template starts inactive even with "active":
                    // true.
                    if (v.get<bool>()) obj->SetActiveRaw(false);
                } else if (key == "layer") {
                    if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
                        throw FieldError("\"layer\" must be 0 to 31");
                    obj->layer = v.get<int>();
                } else if (key == "pos") {
                    Vec3 p = Vec3Of(v, 0);
                    if (t.isRect) {
                        t.SetAnchoredPosition3D(p);
                    } else {
                        t.SetLocalPosition(p);
                    }
                } else if (key == "rot") {
                    // A single number turns about z, so 90 gives (0, 0, 90); Vec3Of would have put
                    // it on all three axes.
                    t.SetLocalEulerAngles(v.is_number() ? Vec3{0, 0, v.get<float>()}
                                                        : Vec3Of(v, 0));
                } else if (key == "scale") {
                    // Fill 1 keeps the depth unscaled: [2, 3] gives (2, 3, 1).
                    t.SetLocalScale(Vec3Of(v, 1));
                } else if (key == "size") {
                    t.sizeDelta = Vec2Of(v);
                } else if (key == "pivot") {
                    t.pivot = Vec2Of(v);
                } else if (key == "anchor") {
                    // Four numbers are min x, min y, max x and max y, so [0, 0, 1, 1] spans the
                    // whole range; two numbers put both anchors on one point.
                    if (v.is_array() && v.size() == 4) {
                        for (auto& e : v)
                            if (!e.is_number()) throw FieldError("\"anchor\" takes numbers");
                        t.anchorMin = {v[0].get<float>(), v[1].get<float>()};
                        t.anchorMax = {v[2].get<float>(), v[3].get<float>()};
                    } else {
                        t.anchorMin = t.anchorMax = Vec2Of(v);
                    }
                } else {
                    throw FieldError("unknown key \"" + key + "\"");
                }
            }
        } catch (const FieldError& e) {
            // Adds the object's path, which FieldError and the JSON library do not know, and turns
            // both into a BuildError.
            Fail(path, e.what());
        } catch (const Json::exception& e) {
            Fail(path, e.what());
        }

        if (node.contains("components")) {
            const Json& comps = node["components"];
            if (!comps.is_array()) Fail(path, "\"components\" must be a list");
            for (auto& cj : comps) AddComponentNode(cj, obj, path);
        }
        if (node.contains("children")) {
            const Json& kids = node["children"];
            if (!kids.is_array()) Fail(path, "\"children\" must be a list");
            for (auto& k : kids) Node(k, obj, path, depth + 1);
        }
        return obj;
    }

    // Creates a component by its type name, reads its fields from the JSON and only then gives it
    // to the object.
    void AddComponentNode(const Json& cj, GameObject* obj, const std::string& path) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            Fail(path, "a component needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = Components::Find(type);
        // A registered type without a create function is refused like an unknown one.
        if (!info || !info->create) Fail(path, "unknown component type " + type);
        auto c = info->create();
        FieldContext ctx;
        ctx.self = obj;
        std::string where = path + ": " + type;
        // Copies obj and where, as the stored reference outlives this call; a field that points to
        // another object cannot be filled in while that object may still be unbuilt.
        ctx.deferRef = [this, obj, where](const std::string& p,
                                          std::function<bool(GameObject*)> assign) {
            refs.push_back({p, std::move(assign), obj, where});
        };
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (it.key() == "type" || it.key().rfind("_", 0) == 0) continue;
            // Taken here for every component type, before the type's own fields are looked up.
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) Fail(where + ".enabled", "expected true or false");
                c->SetEnabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo* f = info->FindField(it.key());
            if (!f) Fail(where, "unknown field \"" + it.key() + "\"");
            try {
                f->read(*c, it.value(), ctx);
            } catch (const FieldError& e) {
                // Names the object, type and field, as in "Room/Door: Hinge.angle: ...".
                Fail(where + "." + it.key(), e.what());
            } catch (const Json::exception& e) {
                Fail(where + "." + it.key(), e.what());
            }
        }
        obj->AddComponent(std::move(c));  // detached: no hooks yet
    }

    // Finds the target of a path: relative to the owner with "./" or "../", otherwise by root name
    // among the new objects, and last among those engine::Find reaches.
    GameObject* Resolve(const DeferredRef& r) const {
        std::string_view p = r.path;
        GameObject* base = nullptr;
        if (p.rfind("./", 0) == 0 || p == ".") {
            base = r.owner;
            p = p.size() > 2 ? p.substr(2) : std::string_view{};
        } else if (p.rfind("../", 0) == 0 || p == "..") {
            base = r.owner;
            // Each round climbs one parent and drops one "../": "../../Title" becomes "../Title"
            // at the parent, then "Title" at the grandparent.
            while (p.rfind("../", 0) == 0 || p == "..") {
                base = base ? base->parent() : nullptr;
                p = p.size() > 3 ? p.substr(3) : std::string_view{};
            }
        }
        // Climbing from a root leaves no base, so "../Hud" there goes on as "Hud" and is looked up
        // among the roots below.
        if (base) return p.empty() ? base : base->Find(p);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        // Roots may share a name: one that lacks the rest of the path does not end the search. The
        // new roots come first, so they win over objects already in the game.
        for (auto* root : *roots)
            if (root->name == first)
                if (GameObject* hit = root->Find(rest)) return hit;
        return engine::Find(p);
    }

    // Must run after the last node is built, so that a reference can point to a node further down
    // the file. The first that fails ends the build.
    void ResolveRefs() {
        for (auto& r : refs) {
            GameObject* target = Resolve(r);
            if (!target) Fail(r.where, "no object at \"" + r.path + "\"");
            if (!r.assign(target)) Fail(r.where, "\"" + r.path + "\" lacks the wanted component");
        }
    }
};

namespace {

// A function-local static, so a handler can be registered during static initialization, whichever
// source file is initialized first.
std::map<std::string, SceneLoader::SectionHandler>& Sections() {
    static std::map<std::string, SceneLoader::SectionHandler> m;
    return m;
}

// The text's JSON, or an error that starts with the label.
bool ParseLabelled(const std::string& text, const std::string& label, Json& out,
                   std::string& error) {
    if (ParseJsonText(text, out, error)) return true;
    error = label + ": " + error;
    return false;
}

}  // namespace

bool SceneLoader::BuildFile(const std::string& file, std::vector<GameObject*>& roots,
                            nlohmann::json& sections, std::string& error) {
    std::string text;
    if (!Builder::ReadText(SceneManager::SceneFolder() + "/" + file, text)) {
        error = file + ": cannot read the scene file";
        return false;
    }
    return BuildText(text, file, roots, sections, error);
}

// Includes named in the text are still read from the scene folder.
bool SceneLoader::BuildText(const std::string& text, const std::string& fileLabel,
                            std::vector<GameObject*>& roots, nlohmann::json& sections,
                            std::string& error) {
    Json doc;
    if (!ParseLabelled(text, fileLabel, doc, error)) return false;
    Builder b;
    b.file = fileLabel;
    return BuildDocument(b, doc, roots, sections, error);
}

bool SceneLoader::BuildBundle(const std::string& text, const std::string& bundleLabel,
                              std::vector<GameObject*>& roots, nlohmann::json& sections,
                              std::string& error) {
    Json bundle;
    if (!ParseLabelled(text, bundleLabel, bundle, error)) return false;
    // A document that is not an object yields end() for both, which the check below refuses. That
    // check relies on its order: each test makes sure the next may look at the value.
    auto scene = bundle.is_object() ? bundle.find("scene") : bundle.end();
    auto files = bundle.is_object() ? bundle.find("files") : bundle.end();
    if (scene == bundle.end() || !scene->is_string() || files == bundle.end() ||
        !files->is_object() || !files->contains(scene->get<std::string>())) {
        error = bundleLabel + ": a scene bundle names its scene and holds its files";
        return false;
    }
    Builder b;
    b.file = bundleLabel + ": " + scene->get<std::string>();
    b.includesFromFolder = false;
    // Moves the scene out of the bundle instead of copying it; the loop then skips its key, whose
    // value is now empty. Only files that are one JSON object can serve as includes, so others are
    // left out.
    Json doc = std::move((*files)[scene->get<std::string>()]);
    for (auto it = files->begin(); it != files->end(); ++it)
        if (it.key() != scene->get<std::string>() && it.value().is_object())
            b.includes.emplace(it.key(), std::move(it.value()));
    return BuildDocument(b, doc, roots, sections, error);
}

// Builds into a list of its own and appends it to the caller's roots only on success, so a failed
// build leaves that list unchanged.
bool SceneLoader::BuildDocument(Builder& b, const nlohmann::json& doc,
                                std::vector<GameObject*>& roots, nlohmann::json& sections,
                                std::string& error) {
    const std::string& fileLabel = b.file;
    std::vector<GameObject*> built;
    b.roots = &built;
    sections = Json::object();
    try {
        const Json* nodes = &doc;
        // Two forms are accepted: a bare list of nodes, or an object whose "roots" is that list
        // and whose other keys become sections.
        if (doc.is_object()) {
            if (!doc.contains("roots") || !doc["roots"].is_array())
                throw BuildError(fileLabel + ": a scene file is a list of nodes or has \"roots\"");
            nodes = &doc["roots"];
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "roots") sections[it.key()] = it.value();
        } else if (!doc.is_array()) {
            throw BuildError(fileLabel + ": a scene file is a list of nodes or has \"roots\"");
        }
        for (auto& n : *nodes) b.Node(n, nullptr, "", 0);
        b.ResolveRefs();
    } catch (const BuildError& e) {
        error = e.what();
    } catch (const Json::parse_error& e) {
        error = fileLabel + ": malformed JSON: " + e.what();
    } catch (const std::exception& e) {
        error = fileLabel + ": " + e.what();
    }
    // The message is the failure signal, so error must be empty when the caller passes it in; an
    // old message would discard a good build.
    if (!error.empty()) {
        for (auto* r : built) delete r;
        return false;
    }
    roots.insert(roots.end(), built.begin(), built.end());
    return true;
}

void SceneLoader::RegisterSection(const std::string& name, SectionHandler handler) {
    // Registering a name again replaces its earlier handler.
    Sections()[name] = std::move(handler);
}

void SceneLoader::RunSections(const nlohmann::json& sections, const std::string& file) {
    // Sections may be null when a scene source did not set them. Those without a handler are
    // skipped, and the rest run in sorted key order, not in file order.
    if (!sections.is_object()) return;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        auto h = Sections().find(it.key());
        if (h != Sections().end()) h->second(it.value(), file);
    }
}

}  // namespace engine
