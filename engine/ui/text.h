#pragma once
// Labels. The string is kept as given; its rich-text parse and its layout are
// computed when first needed after a change (by the renderer, a link hit test or a
// layout group), never when the string is set, so a tween may change it every frame.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
  public:
    static void Describe(TypeBuilder<Text>& b);

    const std::string& text() const { return text_; }
    // Also shows every character again (see SetVisibleCharacters).
    void SetText(std::string text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool richText() const { return richText_; }
    void SetRichText(bool on);
    bool wrap() const { return wrap_; }
    void SetWrap(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);

    // Typing: only the first n visible characters are drawn; -1 draws them all.
    int visibleCharacters() const { return visible_; }
    void SetVisibleCharacters(int n) { visible_ = n; }
    // The number of visible characters (code points, tags excluded).
    int characterCount() const;
    // The text without its tags.
    const std::string& visibleText() const { return parsed().plain; }

    const RichText& parsed() const;
    const TextLayout& layout() const;
    // The id of the link under a point of the label's local space, or "".
    std::string FindLink(Vec2 local) const;
    // The same for a screen point, seen through the label's canvas.
    std::string FindLinkAtScreen(Vec2 screen) const;

    Vec2 preferredSize() const override;

  protected:
    void OnPopulateMesh(VertexHelper& vh) const override;
    uint64_t MeshKey() const override {
        return layoutVersion_ * 1000003u + static_cast<uint32_t>(visible_);
    }

  private:
    std::string text_;
    float fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool richText_ = true;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    int visible_ = -1;

    mutable RichText parsed_;
    mutable bool parseDirty_ = true;
    mutable TextLayout layout_;
    mutable bool layoutDirty_ = true;
    mutable UiRect layoutRect_;
    mutable uint64_t layoutVersion_ = 0;
};

}  // namespace engine
