#pragma once
// A one-line text field. A press selects it; typed text and Backspace then edit it,
// Return ends the edit, and so does selecting something else.
#include <string>

#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace engine {

class InputField : public Selectable, public ISelectHandler {
  public:
    // The label that shows the text, and the object shown while it is empty.
    Ref<Text> textComponent;
    Ref<GameObject> placeholder;
    // Most characters (code points) it takes; 0 for no limit.
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    static void Describe(TypeBuilder<InputField>& b);

    const std::string& text() const { return text_; }
    // As if typed: listeners hear a change.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }

    void Start() override { UpdateLabel(); }
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKeyInput(int key) override;

  private:
    void Set(std::string text, bool notify);
    void UpdateLabel();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
