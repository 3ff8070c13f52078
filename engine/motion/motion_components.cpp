#include "engine/motion/motion_components.h"

#include "engine/motion/skeleton_animation.h"
#include "engine/motion/tween.h"

namespace engine {

void RegisterMotionComponents() {
    Tween::DelayedCall(0, nullptr).Kill();  // plugs the tween phase in
    Components::Register<SkeletonAnimation>();
}

}  // namespace engine
