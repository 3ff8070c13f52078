/*
 * Finds scene objects from textual paths, and paths from object names. ResolvePath descends one
 * segment at a time from the roots of the loaded scenes, while FindAll walks whole trees. Nothing
 * is cached, so each call sees the scenes as they stand.
 */
#include "app/driver/paths.h"

#include <charconv>

#include "engine/scene/scene.h"

namespace driver {
namespace {

// Reads "#2" or "#!2". Text such as "#", "#!" or "#2x" returns false, and Pick then treats it as
// an object name.
bool IndexSegment(std::string_view seg, bool& withInactive, size_t& index) {
    if (seg.size() < 2 || seg[0] != '#') return false;
    withInactive = seg[1] == '!';
    std::string_view digits = seg.substr(withInactive ? 2 : 1);
    if (digits.empty()) return false;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return ec == std::errc() && p == digits.data() + digits.size();
}

engine::GameObject* Pick(const std::vector<engine::GameObject*>& list, std::string_view seg) {
    bool withInactive = false;
    size_t index = 0;
    if (IndexSegment(seg, withInactive, index)) {
        size_t n = 0;
        for (auto* o : list) {
            if (!withInactive && !o->activeSelf()) continue;
            // Indexes start at 0. With children off, A, B, where the first is inactive, "#1" gives
            // B and "#!1" gives A.
            if (n++ == index) return o;
        }
        return nullptr;
    }
    // A name also finds inactive objects, and the first of several equal names wins.
    for (auto* o : list)
        if (o->name == seg) return o;
    return nullptr;
}

}  // namespace

engine::GameObject* ResolvePath(std::string_view path) {
    std::vector<engine::GameObject*> roots;
    // Roots of all loaded scenes form one list, so a leading "#N" counts across scenes.
    for (auto* s : engine::SceneManager::LoadedScenes())
        roots.insert(roots.end(), s->roots.begin(), s->roots.end());
    engine::GameObject* cur = nullptr;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "/A//B/" means "A/B", and "/" alone resolves to null.
        if (seg.empty()) continue;
        cur = Pick(cur ? cur->children() : roots, seg);
        if (!cur) return nullptr;
    }
    return cur;
}

int ActiveChildCount(const engine::GameObject* obj) {
    int n = 0;
    for (auto* c : obj->children())
        if (c->activeSelf()) ++n;
    return n;
}

std::vector<std::string> FindAll(std::string_view name) {
    std::vector<std::string> out;
    for (auto* s : engine::SceneManager::LoadedScenes()) {
        // Pushed in reverse so that the stack pops siblings in their own order: results come out
        // parent first, then its children from first to last.
        std::vector<engine::GameObject*> stack(s->roots.rbegin(), s->roots.rend());
        while (!stack.empty()) {
            auto* o = stack.back();
            stack.pop_back();
            if (o->name == name) out.push_back(o->Path());
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    return out;
}

}  // namespace driver
