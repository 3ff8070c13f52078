#pragma once
// Sprites drawn from picture files: the sprite "name" is the PNG "<folder>/name.png",
// decoded by the first ask and kept for the run. A sprite without a file (most are
// placeholders) has no picture, and neither has a name that is not a plain file name.
// Pictures decoded while the game runs (downloaded avatars) are added under names of
// their own, which no file can have.
#include <string>

#include "engine/io/image.h"

namespace engine {

// The folder of the pictures; by default "sprites" under the built assets.
void SetSpritePictureFolder(std::string folder);
// The sprite's picture, or null; a file that does not decode is logged once and has none.
const Texture* SpritePicture(const std::string& name);
// Keeps a picture decoded at run time for the rest of the run under a new name
// ("runtime/<n>") and returns that name.
std::string AddSpritePicture(Texture picture);
// Forgets every decoded picture, those added at run time too.
void ClearSpritePictures();

}  // namespace engine
