/*
 * Turns element-space quads and fans into coloured window-pixel vertices, and groups their indices
 * into draw commands that all use the atlas image. Each graphic calls Begin before adding shapes;
 * a command stays open across graphics until the depth setting changes or Finish closes it.
 */
#include "engine/ui/UiMesh.h"

#include "engine/ui/UiAtlas.h"

#include <cmath>

namespace wc {

UiMeshBuilder::UiMeshBuilder(DrawList2D& list) : _list(list), _firstIndex(uint32_t(list.indices.size())) {}

void UiMeshBuilder::Begin(const Affine2& toScreen, const UiColorMod& mod, const DepthPlane2D* depth) {
  _m = toScreen;
  _mod = mod;
  bool tested = depth != nullptr;
  // The planes are compared only when both sides are depth tested. Before any shape is added,
  // Finish finds an empty range and emits no command.
  if (tested != _depthTested || (tested && !(*depth == _depth))) {
    Finish();
    _depthTested = tested;
    _depth = tested ? *depth : DepthPlane2D{};
  }
}

uint32_t UiMeshBuilder::PackColor(Color c, uint8_t out[4]) const {
  c = {c.r * _mod.tint.r, c.g * _mod.tint.g, c.b * _mod.tint.b, c.a * _mod.tint.a};
  if (_mod.grey) {
    // Greyed out: the brightness kept, the colour gone, a little dimmer and fainter.
    float lum = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.75f + 0.1f;
    c = {lum, lum, lum, c.a * 0.8f};
  }
  // Rounds half up, as lround does for these non-negative values, without its libm call: this
  // runs four times for every quad of every glyph each frame.
  auto q = [](float v) {
    // For 0.5 this is 127.5: the whole part is 127 and the remainder rounds it up to 128.
    float s = Clamp01(v) * 255.0f;
    auto whole = uint8_t(s);
    return uint8_t(whole + (s - float(whole) >= 0.5f ? 1 : 0));
  };
  out[0] = q(c.r), out[1] = q(c.g), out[2] = q(c.b), out[3] = q(c.a);
  return out[3];
}

void UiMeshBuilder::Quad(Vec2 min, Vec2 max, Vec2 uvTL, Vec2 uvBR, Color c) {
  uint8_t col[4];
  if (PackColor(c, col) == 0) return;
  auto base = uint32_t(_list.vertices.size());
  auto push = [&](Vec2 p, Vec2 uv) {
    Vec2 s = Apply(_m, p);
    _list.vertices.push_back({s.x, s.y, uv.x, uv.y, col[0], col[1], col[2], col[3]});
  };
  // Element space has y up and the atlas y down, so the lower corners take the bottom-right
  // coordinate's y.
  push({min.x, min.y}, {uvTL.x, uvBR.y});
  push({max.x, min.y}, {uvBR.x, uvBR.y});
  push({max.x, max.y}, {uvBR.x, uvTL.y});
  push({min.x, max.y}, {uvTL.x, uvTL.y});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _list.indices.push_back(base + i);
}

void UiMeshBuilder::Fan(const Vec2* points, const Vec2* uvs, int count, Color c) {
  uint8_t col[4];
  if (count < 3 || PackColor(c, col) == 0) return;
  auto base = uint32_t(_list.vertices.size());
  for (int i = 0; i < count; ++i) {
    Vec2 s = Apply(_m, points[i]);
    _list.vertices.push_back({s.x, s.y, uvs[i].x, uvs[i].y, col[0], col[1], col[2], col[3]});
  }
  // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < count; ++i) {
    _list.indices.push_back(base);
    _list.indices.push_back(base + uint32_t(i));
    _list.indices.push_back(base + uint32_t(i) + 1);
  }
}

void UiMeshBuilder::Finish() {
  auto end = uint32_t(_list.indices.size());
  if (end > _firstIndex) {
    // Holds a pointer to the atlas image, which stays good when the atlas grows because the larger
    // image is moved into the same object.
    DrawCommand2D c{&ui::Atlas::Get().image(), _firstIndex, end - _firstIndex};
    c.depthTested = _depthTested;
    c.depth = _depth;
    _list.commands.push_back(c);
  }
  _firstIndex = end;
}

}  // namespace wc
