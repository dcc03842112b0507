// The glue between the UI canvas and the renderer: the UI fills a list of textured, coloured
// triangles in window pixels (origin top left, y down) each frame; the renderer draws it over the
// 3D scene, except commands that carry a depth plane, which the scene in front of them hides. Textures here are CPU images (a font atlas, procedural sprites); the renderer uploads a
// texture again whenever its version changes.
#pragma once

#include <cstdint>
#include <vector>

namespace wc {

struct Image2D {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  uint32_t version = 1;       // bump after changing the pixels
};

struct Vertex2D {
  float x, y;      // window pixels
  float u, v;      // texture coordinates
  uint8_t r, g, b, a;
};

// Where a flat label sits in the 3D scene's depth: its GL depth (-1 near .. 1 far) at window pixel
// (x, y) is a * x + b * y + c, exact for a flat surface seen in perspective.
struct DepthPlane2D {
  float a = 0, b = 0, c = 0;
  bool operator==(const DepthPlane2D&) const = default;
};

struct DrawCommand2D {
  const Image2D* texture;  // null: plain colour
  uint32_t firstIndex;
  uint32_t indexCount;
  // Scissor rectangle in window pixels; w or h < 0 means no clipping.
  int clipX = 0, clipY = 0, clipW = -1, clipH = -1;
  // Set: drawn into the scene, hidden where the 3D scene is nearer (the depth buffer of the
  // cameras drawn before); unset: on top of everything.
  bool depthTested = false;
  DepthPlane2D depth;
};

struct DrawList2D {
  int screenWidth = 0, screenHeight = 0;
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand2D> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

// The list the UI module fills and the renderer draws (one per run).
DrawList2D& UiDrawList();

}  // namespace wc
