// Cloning copies every editor field of every component type. Each registered type is made, every
// field it declares is set away from its default, and the engine's own clone of it must write the
// same fields: a member a copy forgets (a hand-written copy constructor left behind when a field is
// added) shows here, whichever type it is in.
#include "engine/data/Json.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Ui.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Perturb(wc::FieldRef ref);

// Sets every field of a record-like value away from what it holds.
class PerturbVisitor : public wc::FieldVisitor {
 public:
  void Visit(std::string_view, wc::FieldRef ref, bool) override { Perturb(ref); }
};

void Nudge(float* f, int n) {
  for (int i = 0; i < n; ++i) f[i] = f[i] * 0.5f + 0.375f + float(i);
}

void Perturb(wc::FieldRef ref) {
  using K = wc::FieldKind;
  switch (ref.kind) {
    case K::Bool: *static_cast<bool*>(ref.ptr) = !*static_cast<bool*>(ref.ptr); break;
    case K::Int: *static_cast<int32_t*>(ref.ptr) += 7; break;
    case K::Float: Nudge(static_cast<float*>(ref.ptr), 1); break;
    case K::Double: *static_cast<double*>(ref.ptr) = *static_cast<double*>(ref.ptr) * 0.5 + 0.375; break;
    case K::String: *static_cast<std::string*>(ref.ptr) += "~clone"; break;
    case K::Vector2: Nudge(&static_cast<wc::Vec2*>(ref.ptr)->x, 2); break;
    case K::Vector3: Nudge(&static_cast<wc::Vec3*>(ref.ptr)->x, 3); break;
    case K::Vector4: Nudge(&static_cast<wc::Vec4*>(ref.ptr)->x, 4); break;
    case K::Colour: Nudge(&static_cast<wc::Color*>(ref.ptr)->r, 4); break;
    case K::Rotation: *static_cast<wc::Quat*>(ref.ptr) = wc::Euler(10, 20, 30) * *static_cast<wc::Quat*>(ref.ptr); break;
    case K::IntVector2: static_cast<wc::IVec2*>(ref.ptr)->x += 3; break;
    case K::IntVector3: static_cast<wc::IVec3*>(ref.ptr)->z += 3; break;
    case K::Enum: {
      auto* v = static_cast<int32_t*>(ref.ptr);
      int n = static_cast<const wc::EnumOps*>(ref.ops)->names().Count();
      *v = n > 1 ? (*v + 1) % n : *v + 1;
      break;
    }
    case K::Record: {
      PerturbVisitor v;
      static_cast<const wc::RecordOps*>(ref.ops)->visit(ref.ptr, v);
      break;
    }
    case K::List: {
      auto* ops = static_cast<const wc::ListOps*>(ref.ops);
      ops->resize(ref.ptr, ops->size(ref.ptr) + 1);
      for (size_t i = 0; i < ops->size(ref.ptr); ++i) Perturb(ops->element(ref.ptr, i));
      break;
    }
    case K::Map: {
      auto* ops = static_cast<const wc::MapOps*>(ref.ops);
      ops->insert(ref.ptr, [](void*, wc::FieldRef k, wc::FieldRef v) { Perturb(k), Perturb(v); }, nullptr);
      break;
    }
    case K::ObjectRef: break;  // remapped by the clone, and not part of the written fields
    case K::TemplateRef:
    case K::AssetRef: static_cast<const wc::PathRefOps*>(ref.ops)->path(ref.ptr) += "clone/check"; break;
  }
}

TEST(Clone, EveryComponentTypeCopiesEveryEditorField) {
  auto& registry = wc::TypeRegistry::Get();
  int checked = 0;
  for (const auto& name : registry.ComponentNames()) {
    SCOPED_TRACE(name);
    const auto* info = registry.FindComponent(name);
    ASSERT_NE(info, nullptr);
    auto fresh = info->create();
    auto original = info->create();
    Perturb(wc::ComponentFields(*original));
    std::string before = wc::WriteJson(wc::ComponentFields(*fresh));
    std::string set = wc::WriteJson(wc::ComponentFields(*original));
    if (set == before) continue;  // no editor fields to tell apart
    auto copy = info->clone(*original);
    EXPECT_EQ(wc::WriteJson(wc::ComponentFields(*copy)), set);
    EXPECT_EQ(copy->enabled(), original->enabled());
    ++checked;
  }
  EXPECT_GT(checked, 30) << "the registry holds the engine's and the game's component types";
}

// The other half: what a component holds while it runs is its own. A clone of a running object
// starts without its particles, its presses, its physics registration, and a mesh copy has an id
// of its own.
TEST(Clone, ACloneOfARunningObjectStartsItsRunTimeStateAfresh) {
  wildcat::test::EngineFixture fx(wildcat::test::RealAssets(), false);
  auto& e = fx.engine();
  auto& world = e.AddModule(std::make_unique<wc::PhysicsWorld>());
  auto& g = e.CreateObject("busy");
  auto& particles = g.AddComponent<wc::ParticleSystem>();
  auto& button = g.AddComponent<wc::Button>();
  g.AddComponent<wc::Rigidbody>();
  g.AddComponent<wc::BoxCollider>();
  fx.Frames(3);
  particles.Emit(5);
  button.OnPointerDown(wc::PointerEventData{3});
  ASSERT_GT(particles.particleCount(), 0);
  ASSERT_TRUE(button.IsPressed());
  ASSERT_EQ(world.stats().colliders, 1);

  auto& copy = wc::Instantiate(g);
  EXPECT_EQ(copy.GetComponent<wc::ParticleSystem>()->particleCount(), 0);
  EXPECT_FALSE(copy.GetComponent<wc::Button>()->IsPressed());
  fx.Frames(1);
  EXPECT_EQ(world.stats().colliders, 2) << "the copy registers a collider of its own";
  EXPECT_EQ(world.stats().rigidbodies, 2);
  e.Destroy(g);
  fx.Frames(1);
  EXPECT_EQ(world.stats().colliders, 1) << "and keeps it when the original goes";

  wc::Mesh mesh;
  wc::Mesh meshCopy = mesh;
  EXPECT_NE(meshCopy.id(), mesh.id());
}

}  // namespace
