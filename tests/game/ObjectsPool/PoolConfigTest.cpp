// The pool configuration's lookup of a template by the poolable name of its root.
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/ObjectsPool/IPoolable.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// A minimal poolable whose name comes from the template's JSON, so a test can make templates with
// whatever names it needs, two alike included.
struct NamedPoolable : wc::Component, IPoolable {
  std::string name;
  bool activated = false;
  // Binds the component's "name" key in the JSON to the member that PoolableName returns.
  void VisitFields(wc::FieldVisitor& v) override { v("name", name); }
  // Answers the interface with the component's own transform. The call has to be qualified, or it
  // would call itself without end.
  wc::Transform& transform() const override { return wc::Component::transform(); }
  std::string PoolableName() const override { return name; }
  bool Activated() const override { return activated; }
  void Activate() override { activated = true; }
  void Deactivate() override { activated = false; }
};
// Lets a template refer to this type by the name "NamedPoolable"; the JSON below depends on it.
WC_REGISTER_COMPONENT(NamedPoolable);

TEST(PoolConfig, FindsTheFirstTemplateWhoseNameMatchesExactly) {
  test::TempDir assets;
  // The given name goes into the component, while the object itself is called "P" in each
  // template. A match can therefore only come from the poolable name, not from the object's.
  auto poolable = [](const char* name) {
    return std::string(R"({"name":"P","components":[{"type":"NamedPoolable","name":")") + name + "\"}]}";
  };
  assets.Write("Resources/Pool/Plain.json", R"({"name":"Plain","components":[]})");
  assets.Write("Resources/Pool/CashA.json", poolable("MovementUICash"));
  assets.Write("Resources/Pool/CashB.json", poolable("MovementUICash"));
  assets.Write("Resources/Pool/Damage.json", poolable("DamageText"));
  // The order of this list decides which template wins: CashA stands before CashB, so it is the
  // one found for the name they share.
  assets.Write("Resources/Configs/PoolConfig.json",
               R"({"type":"PoolConfig","PoolableObjects":["Pool/Plain","Pool/CashA","Pool/CashB","Pool/Damage"]})");
  test::EngineFixture fx(assets.Path());
  auto config = fx.engine().resources().Load<PoolConfig>("Configs/PoolConfig");
  ASSERT_TRUE(config);

  struct Case {
    const char* name;
    const char* expectPath;  // "" for nothing
  } cases[] = {
      {"MovementUICash", "Pool/CashA"},  // the first of two with that name; the plain template is skipped
      {"DamageText", "Pool/Damage"},
      {"movementuicash", ""},            // case-sensitive
      {"MovementUI", ""},                // whole name only
      {"", ""},
  };
  for (auto& c : cases) {
    wc::TemplateRef<> found = config->GetObjectOnTypeName(c.name);
    EXPECT_EQ(found.Path(), c.expectPath) << '"' << c.name << '"';
    // The reference must also convert to false exactly when no template is expected, so that a
    // caller can test it directly.
    EXPECT_EQ(bool(found), *c.expectPath != 0) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace wildcat
