#pragma once
// The interface's built-in pictures: every sprite the HUD, the windows and
// the menus name in their scene files (crosshair, compass rose and blip,
// touch-button faces, weapon arrows, joystick, interaction icons, map
// picture, summary header), drawn in code as simple shapes. Scene files fall
// back on them, so a picture of the same name in the file or a bundle wins.

#include "engine/scene_file/asset_library.h"

#include <string>
#include <vector>

// The library every interface scene file falls back on (made once).
const eng::scene_file::AssetLibrary& uiStandInPictures();
// The names it holds, in the order they are made.
const std::vector<std::string>& uiStandInPictureNames();
