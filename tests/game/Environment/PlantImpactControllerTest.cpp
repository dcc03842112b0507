// Plants that wobble when an impacting object (the car) comes into or goes out of their trigger:
// one punch at a time, none for objects that do not impact.
#include "engine/physics/Physics.h"
#include "engine/scene/Tweens.h"
#include "game/Environment/Impacter.h"
#include "game/Environment/PlantImpactController.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace wildcat::test {
namespace {

class PlantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.Write("Resources/Plant.json", R"({"name": "Plant", "id": "root",
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerObserver"}],
      "children": [{"name": "Leaves", "components": [{"type": "PlantImpactController", "_triggerObserver": "#root"}]}]})");
    // Passers: a car that impacts, one whose collider sits on a child (a wheel), and a rock.
    assets.Write("Resources/Car.json", R"({"name": "Car", "components": [{"type": "Rigidbody", "useGravity": false},
      {"type": "SphereCollider"}, {"type": "Impacter", "_impactForce": 10}]})");
    assets.Write("Resources/WheeledCar.json", R"({"name": "WheeledCar", "components": [{"type": "Rigidbody", "useGravity": false},
      {"type": "Impacter", "_impactForce": 10}], "children": [{"name": "Wheel", "components": [{"type": "SphereCollider"}]}]})");
    assets.Write("Resources/Rock.json", R"({"name": "Rock", "components": [{"type": "Rigidbody", "useGravity": false},
      {"type": "SphereCollider"}]})");
    fx = std::make_unique<EngineFixture>(assets.Path(), false);
    fx->engine().AddModule(std::make_unique<wc::PhysicsWorld>());
    plant = &wc::TemplateRef<>("Plant").Instantiate()->transform();
    leaves = plant->Find("Leaves");
  }
  // A body passing by, made from one of the templates above.
  wc::GameObject& Passer(const char* templatePath) {
    auto& g = *wc::TemplateRef<>(templatePath).Instantiate();
    g.transform().SetPosition({-10, 0, 0});
    return g;
  }
  // The largest turn of the leaves from rest over `seconds`, in degrees.
  float WidestSwing(double seconds) {
    float widest = 0;
    for (double t = 0; t < seconds; t += 1.0 / 30) {
      fx->Frames(1);
      widest = std::max(widest, glm::degrees(2 * std::acos(std::min(1.0f, std::fabs(leaves->localRotation().w)))));
    }
    return widest;
  }
  bool AtRest() const { return std::fabs(leaves->localRotation().w) > 1 - 1e-6f && !wc::Tweens::IsTweening(*leaves); }

  TempDir assets;
  std::unique_ptr<EngineFixture> fx;
  wc::Transform* plant = nullptr;
  wc::Transform* leaves = nullptr;
};

TEST_F(PlantTest, WobblesWhenAnImpacterComesAndWhenItGoes) {
  ASSERT_NE(leaves, nullptr);
  auto& car = Passer("Car");
  fx->Frames(2);
  car.transform().SetPosition({0, 0, 0});
  // A punch of 8 degrees about each axis (10 x 0.8): the turn peaks at about 13.9 degrees.
  float swing = WidestSwing(0.5);
  EXPECT_GT(swing, 5.0f);
  EXPECT_LT(swing, 14.5f);
  EXPECT_TRUE(AtRest()) << "a punch lasts 0.4 s and ends where it began";

  car.transform().SetPosition({10, 0, 0});
  EXPECT_GT(WidestSwing(0.5), 5.0f) << "leaving shakes it too";
  EXPECT_TRUE(AtRest());

  auto& rock = Passer("Rock");
  fx->Frames(2);
  rock.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(WidestSwing(0.5), 0.0f) << "something that does not impact leaves it still";
}

TEST_F(PlantTest, ASecondImpactWhileItWobblesIsDropped) {
  auto& first = Passer("Car");
  auto& second = Passer("WheeledCar");
  fx->Frames(2);
  first.transform().SetPosition({0, 0.5f, 0});
  fx->Seconds(0.2);
  ASSERT_TRUE(wc::Tweens::IsTweening(*leaves));
  second.transform().SetPosition({0, -0.5f, 0});
  fx->Seconds(0.25);
  EXPECT_TRUE(AtRest()) << "only the first punch ran; a second would still swing until 0.6 s";

  // Later, the impacter whose collider is on a child of its body wobbles it on its way out.
  second.transform().SetPosition({10, 0, 0});
  EXPECT_GT(WidestSwing(0.3), 5.0f);
}

TEST_F(PlantTest, ADisabledPlantDoesNotWobble) {
  leaves->gameObject().GetComponent<PlantImpactController>()->SetEnabled(false);
  auto& car = Passer("Car");
  fx->Frames(2);
  car.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(WidestSwing(0.5), 0.0f);
}

}  // namespace
}  // namespace wildcat::test
