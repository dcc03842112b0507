// The level's periodic save and the billboard.
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/ControlPanelLogic/LookAtCamera.h"
#include "game/ControlPanelLogic/PumpControlls.h"
#include "tests/game/Mining/MiningFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// The checks sit just either side of each three-second mark: no save after 2.9 s, one after 3.05 s
// and a second at about 6.05 s. The 7 s that follow the owner's destruction would hold two more
// saves if the timer outlived its object.
TEST(PumpControlls, SavesEveryThreeSecondsForAsLongAsItExists) {
  test::EngineFixture fx{test::RealAssets(), false};
  auto save = std::make_shared<test::CountingSave>();
  // Registered before the component is created, so that the component finds the counter as its
  // save service.
  AllServices::Container().RegisterSingle<ISaveLoadService>(save);
  auto& saver = fx.engine().CreateObject("PeriodicSave").AddComponent<PumpControlls>();
  fx.Frames(1);  // it starts
  fx.Seconds(2.9);
  EXPECT_EQ(save->saves, 0);
  fx.Seconds(0.15);
  EXPECT_EQ(save->saves, 1);
  fx.Seconds(3);
  EXPECT_EQ(save->saves, 2);
  wc::Destroy(saver.gameObject());
  fx.Seconds(7);
  EXPECT_EQ(save->saves, 2);
}

TEST(LookAtCamera, FacesTheMainCameraAndFollowsItWhenAnotherTakesOver) {
  test::EngineFixture fx{test::RealAssets(), false};
  auto& e = fx.engine();
  auto& first = e.CreateObject("first");
  first.AddComponent<wc::Camera>().SetIsMain(true);
  first.transform().SetRotation(wc::Euler(30, 40, 0));
  auto& sign = e.CreateObject("sign");
  sign.AddComponent<LookAtCamera>();
  fx.Frames(2);
  auto faces = [&](const wc::Transform& cam) {
    // Opposite forward vectors sum to zero and equal up vectors subtract to zero, so the sign must
    // look straight back along the camera's view with the same roll.
    return glm::length(sign.transform().forward() + cam.forward()) < 1e-4f &&
           glm::length(sign.transform().up() - cam.up()) < 1e-4f;
  };
  EXPECT_TRUE(faces(first.transform()));
  auto& second = e.CreateObject("second");
  second.AddComponent<wc::Camera>();
  second.transform().SetRotation(wc::Euler(-10, 200, 5));
  first.GetComponent<wc::Camera>()->SetEnabled(false);
  fx.Frames(1);
  EXPECT_TRUE(faces(second.transform())) << "the level camera is off in mining mode";
}

}  // namespace
}  // namespace wildcat
