#pragma once
// The desktop front end: a window that shows the game and turns mouse and keys
// into pointer and key events, and an offscreen frame for screenshots.
#include <string>

namespace app {

// Boots the first scene, runs a second of frames and writes the frame to a PNG.
int RunScreenshot(const std::string& file);
// Renders the current frame to a PNG (the driver's screenshot).
bool Screenshot(const std::string& file, std::string& error);
// The window's loop; returns the exit status. With no display it says so.
int RunWindow();

}  // namespace app
