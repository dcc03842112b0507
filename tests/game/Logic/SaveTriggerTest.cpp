// The checkpoint arch: anything that drives through saves once, and only the sensor switches off.
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Logic/SaveTrigger.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

struct CountingSaves : ISaveLoadService {
  int saves = 0;
  bool SaveProgress(std::string* = nullptr) override { return ++saves > 0; }
  std::shared_ptr<PlayerProgress> LoadProgress() override { return nullptr; }
};

TEST(SaveTrigger, SavesOnceWhenEnteredAndSwitchesOnlyItsSensorOff) {
  test::EngineFixture fx;
  auto saves = std::make_shared<CountingSaves>();
  // The counter is registered before the template is instantiated, so it is in the container
  // whenever the trigger looks the service up.
  AllServices::Container().RegisterSingle<ISaveLoadService>(saves);
  wc::GameObject& zone = *wc::TemplateRef<>("SaveZone/SaveZone").Instantiate();
  auto* trigger = zone.GetComponentInChildren<SaveTrigger>();
  ASSERT_NE(trigger, nullptr);
  wc::GameObject& sensor = trigger->gameObject();
  auto& car = fx.engine().CreateObject("car");
  auto& collider = car.AddComponent<wc::BoxCollider>();
  fx.Frames(1);

  trigger->OnTriggerEnter(collider);
  EXPECT_EQ(saves->saves, 1);
  EXPECT_FALSE(sensor.activeSelf()) << "a trigger saves at most once per level load";
  EXPECT_TRUE(zone.activeSelf()) << "the arch stays";
  fx.Frames(2);
  EXPECT_EQ(saves->saves, 1);
}

}  // namespace
}  // namespace wildcat
