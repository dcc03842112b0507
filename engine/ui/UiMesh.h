// The builder graphics fill their triangles through: it maps element-space points to window
// pixels, applies the inherited tint, fade and greying, and appends to the draw list. Used by
// the UI module and by Graphic::Populate; game code never sees it.
#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/ui/Ui.h"

namespace wc {

// What the elements above a graphic do to its colour.
struct UiColorMod {
  Color tint{1, 1, 1, 1};  // multiplies
  bool grey = false;       // not-interactable buttons
};

class UiMeshBuilder {
 public:
  explicit UiMeshBuilder(DrawList2D& list);
  // Sets the map and colour rule for the next graphic, and where it sits in the scene's depth
  // (null: on top of everything). A change of depth starts a new draw command.
  void Begin(const Affine2& toScreen, const UiColorMod& mod, const DepthPlane2D* depth = nullptr);
  // An axis-aligned quad in element space; uvTopLeft/uvBottomRight are atlas coordinates.
  void Quad(Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight, Color c);
  // A convex polygon as a fan around its first point.
  void Fan(const Vec2* points, const Vec2* uvs, int count, Color c);
  // Closes the draw command (call once after the last graphic).
  void Finish();

 private:
  uint32_t PackColor(Color c, uint8_t out[4]) const;
  DrawList2D& _list;
  Affine2 _m{1};
  UiColorMod _mod;
  uint32_t _firstIndex = 0;
  bool _depthTested = false;
  DepthPlane2D _depth;
};

}  // namespace wc
