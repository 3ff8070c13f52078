#pragma once
// Makes the skeletal-animation stand-in creatable from scene files and plugs the
// tween system into the frame loop (the first tween made plugs it in as well).
namespace engine {
void RegisterMotionComponents();
}
