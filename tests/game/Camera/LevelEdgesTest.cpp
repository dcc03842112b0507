// Both levels seen from every place the car can reach: the camera never looks past the ground
// (no sky band behind the HUD), and the walls that keep the car in stand where something visible
// (a fence, a cliff) does.
#include "engine/data/Json.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/CameraLogic/RootCamera.h"
#include "game/MiningLogic/MiningSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wildcat {
namespace {

class LevelEdgesTest : public ::testing::TestWithParam<const char*> {
 protected:
  test::EngineFixture fx;
  void SetUp() override {
    wc::Screen::SetSize(540, 960);
    auto config = fx.engine().resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
    ASSERT_TRUE(config);
    fx.store()->Set("Progress", wc::ToJson(*std::make_unique<PlayerProgress>(GetParam(), *config)));
    ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
    fx.Seconds(3);
    ASSERT_TRUE(fx.engine().FatalError().empty()) << fx.engine().FatalError();
    ASSERT_EQ(fx.engine().ActiveSceneName(), GetParam());
  }
  // The colliders that stop the car without being seen: solid boxes with nothing drawn on them.
  std::vector<wc::BoxCollider*> InvisibleWalls() {
    std::vector<wc::BoxCollider*> out;
    for (auto* box : fx.engine().FindObjectsOfType<wc::BoxCollider>()) {
      if (box->isTrigger() || !box->gameObject().GetComponentsInChildren<wc::MeshRenderer>().empty()) continue;
      wc::Vec3 s = box->size() * box->transform().lossyScale();
      if (std::max(s.x, s.z) > 10) out.push_back(box);
    }
    return out;
  }
};

TEST_P(LevelEdgesTest, TheGroundReachesPastEveryViewTheCameraCanTake) {
  auto* rig = fx.engine().FindObjectOfType<RootCamera>();
  ASSERT_TRUE(rig && rig->GetCamera());
  wc::Camera& camera = *rig->GetCamera();
  wc::MeshRenderer* ground = fx.engine().FindObjectByName("Ground")->GetComponent<wc::MeshRenderer>();
  ASSERT_NE(ground, nullptr);
  wc::Bounds extent = ground->worldBounds();
  auto walls = InvisibleWalls();
  ASSERT_EQ(walls.size(), 4u);
  // The field the walls enclose, less the car's half length.
  wc::Vec3 lo(1e9f), hi(-1e9f);
  for (auto* w : walls) {
    wc::Vec3 c = w->transform().position();
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  lo += wc::Vec3(1.5f);
  hi -= wc::Vec3(1.5f);
  int views = 0;
  for (float x = lo.x; x <= hi.x; x += (hi.x - lo.x) / 4)
    for (float z = lo.z; z <= hi.z; z += (hi.z - lo.z) / 6)
      for (wc::Vec3 lead : {wc::Vec3(0), wc::Vec3(6, 0, 0), wc::Vec3(-6, 0, 0), wc::Vec3(0, 0, 6), wc::Vec3(0, 0, -6)}) {
        // The rig at rest over the car, or leading it by its most in a direction.
        camera.transform().SetPosition(wc::Vec3(x, 0, z) + lead + rig->Offset());
        ++views;
        for (wc::Vec2 corner : {wc::Vec2(0, 0), wc::Vec2(1, 0), wc::Vec2(0.5f, 0), wc::Vec2(0, 1), wc::Vec2(1, 1)}) {
          wc::Ray r = camera.ViewportPointToRay(corner);
          ASSERT_LT(r.direction.y, -0.1f) << "the view looks down at the ground";
          wc::Vec3 hit = r.GetPoint(-r.origin.y / r.direction.y);
          EXPECT_TRUE(hit.x > extent.min().x && hit.x < extent.max().x && hit.z > extent.min().z && hit.z < extent.max().z)
              << "from the car at (" << x << ", " << z << ") the screen's corner (" << corner.x << ", " << corner.y
              << ") sees past the ground at (" << hit.x << ", " << hit.z << ")";
        }
      }
  EXPECT_GT(views, 100);
}

TEST_P(LevelEdgesTest, EveryWallThatStopsTheCarCanBeSeen) {
  std::vector<wc::Bounds> visible;
  for (auto* r : fx.engine().FindObjectsOfType<wc::MeshRenderer>()) {
    wc::Bounds b = r->worldBounds();
    if (b.max().y > 0.5f && std::max(b.size().x, b.size().z) < 60) visible.push_back(b);
  }
  for (auto* wall : InvisibleWalls()) {
    wc::Vec3 c = wall->transform().position();
    wc::Vec3 s = wall->size() * wall->transform().lossyScale();
    bool alongX = s.x > s.z;
    float length = alongX ? s.x : s.z;
    // Every 2 m along the wall's side that faces the field's middle.
    wc::Vec3 inward = alongX ? wc::Vec3(0, 0, c.z > 0 ? -1 : 1) : wc::Vec3(c.x > 0 ? -1 : 1, 0, 0);
    wc::Vec3 along = alongX ? wc::Vec3(1, 0, 0) : wc::Vec3(0, 0, 1);
    int open = 0;
    std::string where;
    for (float t = -length / 2 + 1; t <= length / 2 - 1; t += 2) {
      wc::Vec3 p = c + along * t + inward * ((alongX ? s.z : s.x) / 2);
      p.y = 0.6f;
      bool seen = false;
      for (auto& b : visible) {
        wc::Vec3 d = glm::abs(p - b.center) - b.extents;
        if (d.x < 1.0f && d.z < 1.0f && p.y < b.max().y && p.y > b.min().y - 0.6f) {
          seen = true;
          break;
        }
      }
      if (!seen) {
        ++open;
        where += " (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")";
      }
    }
    EXPECT_EQ(open, 0) << wall->gameObject().Path() << " is an invisible wall at" << where;
  }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, LevelEdgesTest, ::testing::Values("Level1", "Level2"));

}  // namespace
}  // namespace wildcat
