/*
 * Turns a click on a rich-text label into an action. OnPointerClick finds the link id under the
 * pointer, LinkAction has ParseLink read it, and the resulting target leads either to an equipment
 * pop-up or to a web page. ParseLink only reads the text, so it can be called without opening
 * anything.
 */
#include "core/tmp_link.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "core/link_opener.h"
#include "engine/base/log.h"
#include "engine/io/settings.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "progression/equip_manager.h"

namespace game {
namespace {

// Empty pieces are kept: "a++b" gives "a", "" and "b". Even empty text gives one part, so parts[0]
// exists.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t cut = s.find(sep, start);
        parts.emplace_back(s.substr(start, cut - start));
        if (cut == std::string_view::npos) return parts;
        start = cut + 1;
    }
}

// The whole text must be used up: "2x" stops at the x and is refused. out may already hold the 2
// by then, so callers must drop it on false.
bool WholeNumber(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string PageAddress(const std::string& path) {
    std::string host = engine::Settings::String("agreement_pages_url");
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + path;
}

}  // namespace

std::optional<LinkTarget> TMPLink::ParseLink(const std::string& info) {
    std::vector<std::string> parts = Split(info, '+');
    if (parts.size() < 2) return std::nullopt;
    const std::string& action = parts[0];
    LinkTarget target;
    if (action == "查看双形态") {
        std::vector<std::string> arg = Split(parts[1], '_');
        // "A_2" gives the name "A" and form 2. The name itself must hold no "_": "A_B_2" would
        // offer "B" as the number and be refused.
        if (arg.size() < 2 || !WholeNumber(arg[1], target.form)) return std::nullopt;
        target.kind = LinkTarget::Kind::SecondForm;
        target.equipName = arg[0];
        return target;
    }
    if (action == "用户协议") {
        target.path = "/agreement/qvt-agreement.html";
        return target;
    }
    if (action == "隐私政策") {
        target.path = "/privacy/qvt-privacy.html";
        return target;
    }
    return std::nullopt;
}

void TMPLink::LinkAction(const std::string& info) {
    std::optional<LinkTarget> target = ParseLink(info);
    if (!target) return;
    if (target->kind == LinkTarget::Kind::SecondForm) {
        EquipManager::Instance()->OpenMergeSkinPop(target->equipName, target->form);
        return;
    }
    LinkOpener::Open(PageAddress(target->path));
}

void TMPLink::OnPointerClick(engine::PointerEvent& e) {
    auto* label = gameObject()->GetComponent<engine::Text>();
    if (!label) return;
    std::string id = label->FindLinkAtScreen(e.position);
    if (!id.empty()) LinkAction(id);
}

}  // namespace game
