#pragma once
// Clickable links inside a rich-text label. A link id is an action, "+", then its
// argument: "查看双形态+<equipment name>_<form 1 or 2>" shows a piece's second-form
// view, "用户协议+..." and "隐私政策+..." open the user agreement and the privacy
// policy on the agreement pages' host (the setting agreement_pages_url).
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/type_info.h"
#include "engine/ui/events.h"

namespace game {

// What a link id asks for: a second-form view, or a web page to open.
struct LinkTarget {
    enum class Kind { SecondForm, WebPage };
    Kind kind = Kind::WebPage;
    std::string equipName;  // SecondForm
    int form = 0;           // SecondForm: 1 or 2 as written
    std::string path;       // WebPage: the page's path on the agreement host
};

class TMPLink : public engine::Component, public engine::IPointerClickHandler {
  public:
    static void Describe(engine::TypeBuilder<TMPLink>&) {}

    // The link under the pointer on this object's label, if any, runs its action.
    void OnPointerClick(engine::PointerEvent& e) override;

    // Runs the action a link id names; an id of another form does nothing.
    static void LinkAction(const std::string& info);
    // The action of a link id; none for an id without "+", an unknown action or a
    // form number that is not a whole number.
    static std::optional<LinkTarget> ParseLink(const std::string& info);
};

}  // namespace game
