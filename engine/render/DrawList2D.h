// The glue between the UI canvas and the renderer: the UI fills a list of textured, coloured
// triangles in window pixels (origin top left, y down) each frame; the renderer draws it over the
// 3D scene. Textures here are CPU images (a font atlas, procedural sprites); the renderer uploads a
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

struct DrawCommand2D {
  const Image2D* texture;  // null: plain colour
  uint32_t firstIndex;
  uint32_t indexCount;
  // Scissor rectangle in window pixels; w or h < 0 means no clipping.
  int clipX = 0, clipY = 0, clipW = -1, clipH = -1;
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
