// Camera: a view of the scene. It looks along its transform's +z with +y up and +x to the right of
// the screen (a perspective projection; scale on the transform is ignored).
//
// Data fields ("type": "Camera"), all optional:
//   fieldOfView  vertical, degrees (60)          nearClip 0.3, farClip 500
//   depth        cameras draw in increasing depth (0)
//   clearMode    "color" (default): clear the viewport to clearColor; "depth": keep the colour of
//                cameras drawn before, clear depth; "none": draw over everything
//   clearColor   colour of "color" clears
//   viewport     [x, y, w, h] of the screen in 0..1, x and y from the top left ([0, 0, 1, 1])
//   cullingMask  layer bits it draws (-1, every layer)
//   isMain       the camera Camera::main() prefers
//   renderPeriod draws every Nth frame (1); on the frames between, the renderer shows the image
//                it drew last in the camera's viewport, so a camera that renders seldom (a desk
//                monitor's view) stays on screen without flicker. It draws on its first enabled frame.
// A disabled camera does not draw, and leaves no image behind.
//
// Screen points are pixels with the origin at the top left of the screen (y grows down), as the UI
// uses them; viewport points are 0..1 across the camera's viewport, also from its top left. The z of
// a screen or viewport point is the distance in front of the camera along its view direction.
// Matrices use the current screen size (wc::Screen; 540x960 when headless).
#pragma once

#include "engine/data/Enum.h"
#include "engine/render/EnabledList.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Component.h"

#include <vector>

namespace wc {

WC_ENUM(CameraClearMode, color, depth, none)

class Camera : public Component {
 public:
  Camera() = default;
  Camera(const Camera&) = default;
  ~Camera() override;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled camera marked isMain, else the first enabled camera; null when none is.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return _near; }
  float farClipPlane() const { return _far; }
  void SetClipPlanes(float nearClip, float farClip);
  float depth() const { return _depth; }
  void SetDepth(float d) { _depth = d; }
  CameraClearMode clearMode() const { return _clearMode; }
  void SetClearMode(CameraClearMode m) { _clearMode = m; }
  Color clearColor() const { return _clearColor; }
  void SetClearColor(Color c) { _clearColor = c; }
  Vec4 viewport() const { return _viewport; }
  void SetViewport(Vec4 rect);
  int32_t cullingMask() const { return _cullingMask; }
  void SetCullingMask(int32_t mask) { _cullingMask = mask; }
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (uint32_t(_cullingMask) >> layer) & 1u; }
  bool isMain() const { return _isMain; }
  void SetIsMain(bool on) { _isMain = on; }
  int renderPeriod() const { return _renderPeriod; }
  // 1 or more; anything else is reported and taken as 1.
  void SetRenderPeriod(int frames);

  // The viewport in screen pixels: x, y (top left), width, height.
  Vec4 pixelRect() const;
  float aspect() const;
  Mat4 projectionMatrix() const;  // to GL clip space (depth -1..1)
  Mat4 worldToCameraMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  // A ray from the near plane through a screen or viewport point.
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2(screen)); }
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ViewportPointToRay(Vec3 viewport) const { return ViewportPointToRay(Vec2(viewport)); }

 private:
  template <class, bool>
  friend class EnabledList;
  Vec3 ViewportToCamera(Vec2 viewport, float z) const;

  float _fieldOfView = 60;
  float _near = 0.3f, _far = 500;
  float _depth = 0;
  CameraClearMode _clearMode = CameraClearMode::color;
  Color _clearColor{0.62f, 0.80f, 0.93f, 1};
  Vec4 _viewport{0, 0, 1, 1};
  int32_t _cullingMask = -1;
  bool _isMain = false;
  int32_t _renderPeriod = 1;
  EnabledSlot _slot;
};

}  // namespace wc
