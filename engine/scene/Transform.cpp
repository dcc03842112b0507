/*
 * Treats each object's local pose as the source of truth and derives its world matrix and rotation
 * on demand. Setters, the world-space ones included, end in a local value plus MarkDirty, which
 * flags the subtree; reads of world position, rotation or matrix go through Recompute, which
 * refreshes stale ancestors first. Hierarchy queries walk _parent and the owners' child lists,
 * while a change of parent is handed to the Engine.
 */
#include "engine/scene/Transform.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace wc {

void Transform::MarkDirty() {
  // Raised before the early return, so a second change still counts when nobody has read the world
  // pose in between.
  ++_version;
  if (_dirty) return;  // a dirty transform's descendants are dirty already
  _dirty = true;
  for (auto& c : _owner->_children) c->_transform.MarkDirty();
}

void Transform::Recompute() const {
  if (!_dirty) return;
  // Applied right to left: scale, then rotation, then translation.
  Mat4 local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Mat4(1), _localScale);
  if (_parent) {
    // Cleaning the parent first upholds what MarkDirty's early return relies on: a clean transform
    // does not sit below a dirty one.
    _parent->Recompute();
    _localToWorld = _parent->_localToWorld * local;
    // Tracked apart from the matrix, which mixes scale into its axes; normalizing keeps rounding
    // error from building up down the chain.
    _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
  } else {
    _localToWorld = local;
    _worldRotation = _localRotation;
  }
  _dirty = false;
}

void Transform::SetLocalPosition(Vec3 p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat r) {
  _localRotation = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  _localScale = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vec3 p, Quat r) {
  _localPosition = p;
  _localRotation = glm::normalize(r);
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  Recompute();
  return _localToWorld;
}

Vec3 Transform::position() const {
  Recompute();
  return Vec3(_localToWorld[3]);
}
Quat Transform::rotation() const {
  Recompute();
  return _worldRotation;
}
// Multiplies scales per axis and ignores rotations between levels: a parent of (2,1,1) over a
// child of (1,3,1) gives (2,3,1).
Vec3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPosition(Vec3 p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }
// World rotation is parent * local, so the local value is inverse(parent) * world.
void Transform::SetRotation(Quat r) { SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * r : r); }
void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
  if (_parent) SetLocalPositionAndRotation(_parent->InverseTransformPoint(p), glm::inverse(_parent->rotation()) * r);
  else SetLocalPositionAndRotation(p, r);
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1)); }
// A w of 0 drops the translation but keeps rotation and scale; points use 1.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }
Vec3 Transform::InverseTransformVector(Vec3 v) const { return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(v, 0)); }

void Transform::RotateAround(Vec3 axis, float degrees, bool worldSpace) {
  Quat q = AngleAxis(degrees, axis);
  // Multiplying on the left turns about a world axis, on the right about a local one; the position
  // stays put either way.
  if (worldSpace) SetRotation(q * rotation());
  else SetLocalRotation(_localRotation * q);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

int Transform::childCount() const { return int(_owner->_children.size()); }
Transform& Transform::GetChild(int index) const {
  WC_ASSERT(index >= 0 && index < childCount(), "child index {} out of range on {}", index, _owner->Path());
  return _owner->_children[size_t(index)]->_transform;
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& sib = _parent->_owner->_children;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == _owner) return int(i);
  return 0;
}

// "Panel/Fill" takes the first child named Panel, then its first child named Fill, with no return
// to a later Panel if that fails. An empty path yields this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& c : cur->_owner->_children)
      if (c->name() == part) {
        next = &c->_transform;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  Engine::Get().Reparent(*_owner, newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

}  // namespace wc
