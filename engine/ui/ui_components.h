#pragma once
// Makes the UI's components creatable from scene files and plugs the UI into the
// frame loop: canvases follow the screen and input is handled in the input phase,
// layout runs in the late phase. The front end calls RegisterUiComponents at start;
// the UI's own entry points (feeding input, enabling a canvas or a layout group)
// plug it in as well, so tests need not.
namespace engine {

void RegisterUiComponents();

namespace detail {
void InstallUiSystems();
}

}  // namespace engine
