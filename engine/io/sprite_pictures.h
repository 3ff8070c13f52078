#pragma once
// Sprites drawn from picture files: the sprite "name" is the PNG "<folder>/name.png",
// decoded by the first ask and kept for the run. A sprite without a file (most are
// placeholders) has no picture, and neither has a name that is not a plain file name.
#include <string>

#include "engine/io/image.h"

namespace engine {

// The folder of the pictures; by default "sprites" under the built assets.
void SetSpritePictureFolder(std::string folder);
// The sprite's picture, or null; a file that does not decode is logged once and has none.
const Texture* SpritePicture(const std::string& name);
// Forgets every decoded picture.
void ClearSpritePictures();

}  // namespace engine
