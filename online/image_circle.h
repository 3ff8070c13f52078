#pragma once
// An image drawn as a disc: a 15-sided polygon around the rect's centre, its
// diameter the rect's shorter side, the sprite's texture rectangle mapped onto the
// ellipse inscribed in it. The round avatars of the national list's player strips.
#include "engine/ui/image.h"

namespace game {

class ImageCircle : public engine::Image {
  public:
    static constexpr int kSides = 15;
    static void Describe(engine::TypeBuilder<ImageCircle>& b);

  protected:
    void OnPopulateMesh(engine::VertexHelper& vh) const override;
};

}  // namespace game
