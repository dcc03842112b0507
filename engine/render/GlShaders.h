// The renderer's GLSL, written to the subset OpenGL ES 3.0 runs (version line chosen at run time).
// Internal to engine/render.
#pragma once

namespace wc::gl {

// Meshes, instanced. Defines pick the features a variant pays for: SHADOW_PASS (depth only), UNLIT,
// LIQUID, TEXTURED, CUTOUT (alpha-tested texture), SHADOWS, FOG. On a software rasteriser even an
// untaken branch costs, so features are compiled in or out rather than switched by uniforms.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Particles: flat camera-facing hexagons, instanced.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The UI draw list: window pixels, textured and coloured.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Attribute locations shared by the mesh shaders and the vertex arrays.
enum MeshAttribute {
  kPosition = 0, kNormal, kUv, kBlendPosition, kBlendNormal, kRow0, kRow1, kRow2, kColor, kUvTransform, kParams
};

}  // namespace wc::gl
