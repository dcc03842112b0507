// A small world for the physics tests: an engine on a 50 Hz clock (one fixed step per frame) with a
// physics world, builders for boxes, spheres and capsules, and a component that logs callbacks.
#pragma once

#include "engine/physics/Physics.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wildcat::test {

// Records every trigger and collision callback as "Kind:otherName".
class ContactLog : public wc::Component {
 public:
  void OnTriggerEnter(wc::Collider& o) override { Note("TriggerEnter", o.gameObject()); }
  void OnTriggerExit(wc::Collider& o) override { Note("TriggerExit", o.gameObject()); }
  void OnCollisionEnter(const wc::Collision& c) override {
    Note("CollisionEnter", *c.gameObject);
    lastEnter = c;
  }
  void OnCollisionExit(const wc::Collision& c) override { Note("CollisionExit", *c.gameObject); }
  void Note(const char* what, const wc::GameObject& other) { sink->push_back(std::string(what) + ":" + other.name()); }
  std::vector<std::string> Take() { return TakeFrom(*sink); }
  static std::vector<std::string> TakeFrom(std::vector<std::string>& events) {
    auto e = std::move(events);
    events.clear();
    return e;
  }
  // Shared so a test can read what a component heard after the component is gone.
  std::shared_ptr<std::vector<std::string>> sink = std::make_shared<std::vector<std::string>>();
  wc::Collision lastEnter;
};

enum class Body { None, Kinematic, Dynamic };

class PhysicsFixture : public ::testing::Test {
 protected:
  EngineFixture fx{RealAssets(), false};
  wc::Engine& e = fx.engine();
  wc::PhysicsWorld& world = e.AddModule(std::make_unique<wc::PhysicsWorld>());

  static constexpr float kStep = 0.02f;
  // One frame of one fixed step each.
  void Steps(int n) { fx.Frames(n, kStep); }

  wc::Rigidbody* AddBody(wc::GameObject& g, Body body) {
    if (body == Body::None) return nullptr;
    auto& rb = g.AddComponent<wc::Rigidbody>();
    if (body == Body::Kinematic) rb.SetKinematic(true);
    return &rb;
  }
  wc::GameObject& Object(const std::string& name, wc::Vec3 pos, wc::Transform* parent = nullptr) {
    auto& g = e.CreateObject(name, parent);
    g.transform().SetPosition(pos);
    return g;
  }
  wc::GameObject& Box(const std::string& name, wc::Vec3 pos, wc::Vec3 size, Body body = Body::None,
                      bool trigger = false) {
    auto& g = Object(name, pos);
    auto& c = g.AddComponent<wc::BoxCollider>();
    c.SetSize(size);
    c.SetTrigger(trigger);
    AddBody(g, body);
    return g;
  }
  wc::GameObject& Sphere(const std::string& name, wc::Vec3 pos, float radius, Body body = Body::None) {
    auto& g = Object(name, pos);
    g.AddComponent<wc::SphereCollider>().SetRadius(radius);
    AddBody(g, body);
    return g;
  }
  // A floor whose top is at y = 0.
  wc::GameObject& Floor(const std::string& name = "floor", float size = 40) {
    return Box(name, {0, -0.5f, 0}, {size, 1, size});
  }
  static ContactLog& Log(wc::GameObject& g) {
    if (auto* l = g.GetComponent<ContactLog>()) return *l;
    return g.AddComponent<ContactLog>();
  }
};

using Events = std::vector<std::string>;

}  // namespace wildcat::test
