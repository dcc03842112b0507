// A scene object's place: parent and children, local position, rotation and scale, and the world
// values derived from them. World matrices are cached and recomputed lazily; Version() changes
// whenever this transform's world pose changes (directly or through an ancestor), which lets
// physics and rendering pick up moves made by game code.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>

namespace wc {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *_owner; }

  // Local pose.
  Vec3 localPosition() const { return _localPosition; }
  Quat localRotation() const { return _localRotation; }
  Vec3 localScale() const { return _localScale; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalScale(Vec3 s);
  void SetLocalPositionAndRotation(Vec3 p, Quat r);
  Vec3 localEulerAngles() const { return EulerAngles(_localRotation); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Euler(e)); }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat r);
  void SetPositionAndRotation(Vec3 p, Quat r);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  // Directions ignore scale; vectors include it.
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(Vec3 v) const;
  Vec3 InverseTransformVector(Vec3 v) const;

  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates about the local axes by Euler angles (degrees).
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(_localRotation * Euler(eulerDegrees)); }
  void RotateAround(Vec3 axis, float degrees, bool worldSpace = false);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = kUp);

  // Hierarchy.
  Transform* parent() const { return _parent; }
  Transform& root();
  int childCount() const;
  Transform& GetChild(int index) const;
  int GetSiblingIndex() const;
  // Finds a descendant by a slash-separated path of names ("Panel/Fill").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  // Moves this object under `newParent` (null: to the root of its scene). With `worldPositionStays`
  // the world pose is kept; otherwise the local pose is.
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  uint32_t Version() const { return _version; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Resources;
  friend class SceneFileBuilder;
  void MarkDirty();
  void Recompute() const;

  GameObject* _owner;
  Transform* _parent = nullptr;
  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  mutable Mat4 _localToWorld{1};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable bool _dirty = true;
  uint32_t _version = 1;
};

}  // namespace wc
