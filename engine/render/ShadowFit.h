// Where the sun's shadow map lies: an orthographic box along the light fitted to what the main
// camera sees of the ground, so the map's texels go where the view needs them.
//
// The receivers are the part of the camera's view between the ground (y = 0) and receiverTop, no
// further than shadowDistance: the corner rays of the view clipped to that slab. The box covers
// their footprint seen along the light, reaches casterReach metres toward the sun (a tall
// building off screen still casts into the view), is rounded up to whole metres (so a small turn
// of the camera does not resize it) and snapped to whole texels (so shadow edges stay put while
// the camera moves). The same view always gives the same box.
#pragma once

#include "engine/core/Math.h"

namespace wc {

class Camera;

struct ShadowFrame {
  Mat4 lightViewProj{1};  // world to the map's clip space (x, y, z in -1..1)
  Vec3 eye{0};            // a point on the sun's side of every caster (for sorting)
  Vec2 texelSize{0};      // metres per texel across the map, in its two directions
};

struct ShadowFitOptions {
  float shadowDistance = 45;
  float receiverTop = 8;
  float casterReach = 60;
  int mapSize = 1024;
};

ShadowFrame FitShadowFrame(const Camera& camera, Vec3 lightDir, const ShadowFitOptions& options);

}  // namespace wc
