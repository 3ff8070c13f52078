/*
 * Keeps the field's text and focus, and passes changes on to the label, placeholder and listeners.
 * Typing and Backspace build a whole new string and send it through SetText to Set, which applies
 * the limit; the "text" scene field binds straight to text_ and skips that.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_fields.h"

namespace engine {

void InputField::Describe(TypeBuilder<InputField>& b) {
    b.Field("interactable", static_cast<bool InputField::*>(&Selectable::interactable))
        .Field("text", &InputField::text_)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder);
}

void InputField::SetText(std::string text) {
    Set(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

void InputField::Set(std::string text, bool notify) {
    if (characterLimit > 0) {
        auto cps = DecodeUtf8(text);
        // The limit counts code points, not bytes: with a limit of 2, "éab" keeps "éa", three
        // bytes.
        if (static_cast<int>(cps.size()) > characterLimit) {
            text.clear();
            for (int i = 0; i < characterLimit; ++i) AppendUtf8(text, cps[i]);
        }
    }
    // Compared after trimming, so typing into a full field raises no change event.
    if (text == text_) return;
    text_ = std::move(text);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get()) t->SetText(text_);
    if (GameObject* p = placeholder.get()) p->SetActive(text_.empty());
}

void InputField::OnSelect() {
    focused_ = isActiveAndEnabled() && IsInteractable();
}

void InputField::OnDeselect() {
    if (!focused_) return;
    // Cleared before the listeners run, so a nested deselect cannot raise onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    std::string filtered;
    for (char c : utf8)
        if (c != '\n' && c != '\r') filtered += c;
    SetText(text_ + filtered);
}

void InputField::OnKeyInput(int key) {
    if (!focused_) return;
    if (key == static_cast<int>(KeyCode::Backspace) && !text_.empty()) {
        auto cps = DecodeUtf8(text_);
        // Drops one code point, so a letter with a separate combining accent takes two presses.
        cps.pop_back();
        std::string shorter;
        for (char32_t cp : cps) AppendUtf8(shorter, cp);
        SetText(shorter);
    } else if (key == static_cast<int>(KeyCode::Return)) {
        // onEndEdit is not raised here but in OnDeselect.
        EventSystem::SetSelected(nullptr);
    }
}

}  // namespace engine
