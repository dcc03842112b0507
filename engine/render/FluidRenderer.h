// Drawing a fluid solver's particles as one smooth, glossy liquid surface rather than loose dots.
//
// FluidRenderer is a component on (or below) a FluidSolver's object. Each frame it tells the solver
// whether any enabled camera sees its particles (headless runs included: that is what lets an
// unseen pocket rest). In windowed runs the render module draws each visible one per camera with
// two draw calls: every particle as a soft disc, added into a small offscreen field covering just
// the particles' part of the screen; then one quad in the solver's plane, depth-tested against the
// scene, that thresholds the field into a surface and shades it (colour from the particles, a
// normal from the field's slope, diffuse light, a glossy highlight and a dark rim).
//
// Data fields (all optional): "color" (multiplies the particles' colours, white), "useParticleColors"
// (true; false draws everything in "color"), "blobScale" (disc radius in particle radii, 2.4),
// "threshold" (field level of the surface, 0.5), "resolution" (field pixels per screen pixel,
// 0.5), "gloss" (0.8).
//
// Depends on engine/fluid (the solver's arrays), the camera, and GL (in the .cpp only).
//
// Index: FluidRenderer - FluidDrawContext, FluidDrawPass (the render module's side).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/EnabledList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace wc {

class Camera;
class FluidSolver;

class FluidRenderer : public Component {
 public:
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  FluidSolver* solver() const;
  // The particles' box in world space, grown by the discs' reach; false when there are none.
  bool WorldBounds(Vec3& lo, Vec3& hi) const;

  Color color{};
  bool useParticleColors = true;
  float blobScale = 2.4f;
  float threshold = 0.5f;
  float resolution = 0.5f;
  float gloss = 0.8f;

  static const std::vector<FluidRenderer*>& EnabledRenderers();

 private:
  friend class EnabledList<FluidRenderer>;
  EnabledSlot _slot;
  mutable Ref<FluidSolver> _solver;
};

// What the render module hands the fluid pass for one camera. The pass draws into the camera's
// viewport and scissor as it finds them bound, and leaves them so.
struct FluidDrawContext {
  Mat4 viewProj{1};
  Vec3 lightDir{0, -1, 0};
  Vec3 lightColor{1};
  Vec3 ambient{0.4f};
};

// The GL side, owned by the render module. Every GL object it makes is its own.
class FluidDrawPass {
 public:
  FluidDrawPass();
  ~FluidDrawPass();
  FluidDrawPass(const FluidDrawPass&) = delete;
  FluidDrawPass& operator=(const FluidDrawPass&) = delete;

  // False (reported) when the shaders do not build; Draw then does nothing.
  bool Init();
  // Draws every enabled renderer the camera sees; returns the draw calls made.
  int Draw(const Camera& camera, const FluidDrawContext& ctx);
  int particlesDrawn() const { return _particles; }

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  int _particles = 0;
};

}  // namespace wc
