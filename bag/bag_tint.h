#pragma once
// What a board slot and a bag cell share: the image that shows how a dragged piece
// fits there, and the four tints it shows.
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"
#include "engine/ui/image.h"

namespace game {

class BagTintTarget : public engine::Component {
  public:
    engine::Ref<engine::Image> bgImage;
    engine::Color color_kong{1, 1, 1, 1};  // nothing hovers
    engine::Color color_red{0.8901961f, 0.32941177f, 0.3254902f, 1};
    engine::Color color_yellow{0.8980392f, 0.72156864f, 0.42745098f, 1};
    engine::Color color_green{0.6039216f, 0.8862745f, 0.3254902f, 1};

    void SetColorToKong() { Tint(color_kong); }
    void SetColorToRed() { Tint(color_red); }
    void SetColorToYellow() { Tint(color_yellow); }
    void SetColorToGreen() { Tint(color_green); }

  protected:
    template <class T>
    static void DescribeTints(engine::TypeBuilder<T>& b) {
        using engine::Color;
        b.Field("color_kong", static_cast<Color T::*>(&BagTintTarget::color_kong))
            .Field("color_red", static_cast<Color T::*>(&BagTintTarget::color_red))
            .Field("color_yellow", static_cast<Color T::*>(&BagTintTarget::color_yellow))
            .Field("color_green", static_cast<Color T::*>(&BagTintTarget::color_green));
    }
    // The image the tints go to, taken from the node's children when not yet known.
    virtual engine::Image* TintImage() { return bgImage.get(); }

  private:
    void Tint(engine::Color c) {
        if (engine::Image* image = TintImage()) image->color = c;
    }
};

}  // namespace game
