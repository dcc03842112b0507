// Procedural textures that data files name: white-and-grey patterns tinted by the material colour.
//   "stripes"  bands across v (a belt scrolls them with mainTextureOffset)
//   "checker"  4 x 4 squares
//   "arrow"    a chevron pointing along +v on a transparent background (cut out where alpha < 0.5)
//   "dots"     white dots on light grey
// Images are made once and shared for the run (CPU pixels; the renderer uploads them).
#pragma once

#include "engine/render/DrawList2D.h"

#include <string>
#include <string_view>
#include <vector>

namespace wc {

// The texture of that name, or null for an unknown name.
const Image2D* FindProceduralTexture(std::string_view name);
const std::vector<std::string>& ProceduralTextureNames();

}  // namespace wc
