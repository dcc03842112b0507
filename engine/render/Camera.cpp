/*
 * Holds the checked settings of a view and converts points between world, viewport and screen.
 * Cameras add themselves to a shared list while enabled, and main() and allCameras() read that
 * list. The setters replace bad values, and Awake sends loaded fields through them, so the
 * conversions can divide by the viewport's size and rely on the clip planes. Nothing is cached:
 * each conversion reads the transform and the screen size anew.
 */
#include "engine/render/Camera.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

namespace wc {

WC_REGISTER_COMPONENT(Camera);

namespace {
// Made on first use, so it does not depend on the order in which static objects are set up.
EnabledList<Camera, true>& Cameras() {
  static EnabledList<Camera, true> list;
  return list;
}
}  // namespace

// Keeps a destroyed camera's pointer out of the list even if OnDisable did not run.
Camera::~Camera() { Cameras().Remove(this, _slot); }

void Camera::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("fieldOfView", _fieldOfView);
  v.Optional("nearClip", _near);
  v.Optional("farClip", _far);
  v.Optional("depth", _depth);
  v.Optional("clearMode", _clearMode);
  v.Optional("clearColor", _clearColor);
  v.Optional("viewport", _viewport);
  v.Optional("cullingMask", _cullingMask);
  v.Optional("isMain", _isMain);
  v.Optional("renderPeriod", _renderPeriod);
}

void Camera::Awake() {
  // Data files get the same checks as the setters.
  SetFieldOfView(_fieldOfView);
  SetClipPlanes(_near, _far);
  SetViewport(_viewport);
  SetRenderPeriod(_renderPeriod);
}
void Camera::OnEnable() { Cameras().Add(this, _slot); }
void Camera::OnDisable() { Cameras().Remove(this, _slot); }

Camera* Camera::main() {
  auto& all = Cameras().Items();
  for (Camera* c : all)
    if (c->_isMain) return c;
  return all.empty() ? nullptr : all.front();
}
const std::vector<Camera*>& Camera::allCameras() { return Cameras().Items(); }

void Camera::SetFieldOfView(float degrees) {
  // The negated test catches NaN as well. 200 becomes 179 and 0 becomes 1, while NaN and infinity
  // become 60, since clamping cannot repair a NaN.
  if (!(degrees >= 1 && degrees <= 179)) {
    ReportError("render.bad_camera", "{}: Camera fieldOfView {} is outside 1..179 degrees; clamped", gameObject().Path(), degrees);
    degrees = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f;
  }
  _fieldOfView = degrees;
}

void Camera::SetClipPlanes(float n, float f) {
  // Both planes are replaced together, as each is only valid against the other: 5..2 becomes
  // 0.3..500.
  if (!(n > 0) || !(f > n) || !std::isfinite(f)) {
    ReportError("render.bad_camera", "{}: Camera clip planes {}..{} are not 0 < near < far; using 0.3..500", gameObject().Path(), n, f);
    n = 0.3f;
    f = 500;
  }
  _near = n;
  _far = f;
}

void Camera::SetViewport(Vec4 r) {
  // Only finite numbers and a size above 0 are required; a rectangle reaching outside 0..1 is
  // kept.
  bool ok = r.z > 0 && r.w > 0 && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w);
  if (!ok) {
    ReportError("render.bad_camera", "{}: Camera viewport [{}, {}, {}, {}] needs a width and height above 0; using the whole screen",
                gameObject().Path(), r.x, r.y, r.z, r.w);
    r = {0, 0, 1, 1};
  }
  _viewport = r;
}

void Camera::SetRenderPeriod(int frames) {
  if (frames < 1) {
    ReportError("render.bad_camera", "{}: Camera renderPeriod {} must be 1 or more frames; using 1", gameObject().Path(), frames);
    frames = 1;
  }
  _renderPeriod = frames;
}

// On a 540x960 screen the viewport [0.5, 0, 0.5, 1] gives [270, 0, 270, 960].
Vec4 Camera::pixelRect() const {
  float w = float(Screen::Width()), h = float(Screen::Height());
  return {_viewport.x * w, _viewport.y * h, _viewport.z * w, _viewport.w * h};
}

float Camera::aspect() const {
  Vec4 r = pixelRect();
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
  // Left-handed: the camera looks along +z, which this maps to GL's depth -1 (near) .. 1 (far).
  return glm::perspectiveLH_NO(_fieldOfView * kDeg2Rad, aspect(), _near, _far);
}

// The inverse of the transform without its scale: move by -position first, then turn back. The
// conjugate is the inverse only for a unit quaternion.
Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = gameObject().transform();
  Mat4 inv = glm::mat4_cast(glm::conjugate(t.rotation()));
  return glm::translate(inv, -t.position());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * view;
  // Avoids dividing by zero for a point level with the camera. Behind the camera w is negative and
  // x and y come out mirrored, so callers should check that z is above 0.
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec2 ndc{clip.x / w, clip.y / w};
  // Flips y, as GL's 1 is the top and a viewport's top is 0. z is the view distance, not the
  // depth-buffer value.
  return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  Vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

// Undoes the projection without inverting a matrix: at distance z half the view's height is z * t.
// With 60 degrees and z 10, the top centre (0.5, 0) gives y 5.77.
Vec3 Camera::ViewportToCamera(Vec2 v, float z) const {
  float t = std::tan(0.5f * _fieldOfView * kDeg2Rad);
  float x = v.x * 2 - 1, y = 1 - v.y * 2;
  return {x * t * aspect() * z, y * t * z, z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Transform& t = gameObject().transform();
  return t.position() + t.rotation() * ViewportToCamera(Vec2(v), v.z);
}

// Undoes WorldToScreenPoint; s.z must be the distance in front of the camera, and 0 gives the
// camera's own position.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Vec4 r = pixelRect();
  return ViewportToWorldPoint({(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z});
}

Ray Camera::ViewportPointToRay(Vec2 v) const {
  const Transform& t = gameObject().transform();
  // In camera space the camera is the origin, so this point is also the ray's direction. A near
  // plane above 0 keeps it from having zero length. Distances along the ray count from the near
  // plane, not from the camera.
  Vec3 onNear = ViewportToCamera(v, _near);
  return {t.position() + t.rotation() * onNear, glm::normalize(t.rotation() * onNear)};
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
  Vec4 r = pixelRect();
  return ViewportPointToRay({(s.x - r.x) / r.z, (s.y - r.y) / r.w});
}

}  // namespace wc
