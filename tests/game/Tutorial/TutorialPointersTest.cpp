// The tutorial's pointers on small templates: the arrow on the car, the ground path arrow, the
// target marker and the pulsing hands.
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/Tutorial/TutorialArrows/AttackArrowTarget.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Tutorial/TutorialArrows/PathArrow.h"
#include "game/Tutorial/TutorialHands/ClickingTutorialHand.h"
#include "game/Tutorial/TutorialHands/PingPongTutorialHand.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

class TutorialPointersTest : public ::testing::Test {
 protected:
  test::TempDir assets;
  std::unique_ptr<test::EngineFixture> fx;

  void SetUp() override {
    assets.Write("Resources/Arrow.json", R"({"name":"Arrow","components":[
        {"type":"NavigationArrow","_viewTransform":"#view","_disableArrowDistance":5}],
        "children":[{"name":"View","id":"view"}]})");
    assets.Write("Resources/Path.json", R"({"name":"Path","scale":[0.5,1,1],"components":[
        {"type":"MeshRenderer","mesh":"plane","texture":"arrow"},
        {"type":"PathArrow","_meshRenderer":"#path","_sizeOffset":1,"_tilingChangeSpeed":0.6}],"id":"path"})");
    assets.Write("Resources/Marker.json", R"({"name":"Marker","components":[
        {"type":"AttackArrowTarget","_viewHolder":"#ring"}],"children":[{"name":"Ring","id":"ring"}]})");
    assets.Write("Resources/Hands.json", R"({"name":"Hands","children":[
        {"name":"Clicking","components":[{"type":"ClickingTutorialHand"}]},
        {"name":"PingPong","components":[{"type":"PingPongTutorialHand"}]}]})");
    fx = std::make_unique<test::EngineFixture>(assets.Path());
  }
  wc::GameObject& Point(const char* name, wc::Vec3 at) {
    auto& g = fx->engine().CreateObject(name);
    g.transform().SetPosition(at);
    return g;
  }
};

TEST_F(TutorialPointersTest, TheArrowRidesOnTheCarFlatOnTheGroundAndHidesItsViewNearTheGoal) {
  auto* root = wc::TemplateRef<>("Arrow").Instantiate();
  auto* arrow = root->GetComponent<NavigationArrow>();
  auto& view = root->transform().Find("View")->gameObject();
  auto& car = Point("Car", {0, 0, 0});
  auto& goal = Point("Goal", {3, 4, 0});  // 5 units away, most of it upwards
  arrow->SetTarget(&car.transform(), &goal.transform());
  fx->Frames(1);
  EXPECT_TRUE(view.activeSelf()) << "exactly the hiding distance away still shows";
  wc::Vec3 forward = root->transform().forward();
  EXPECT_NEAR(forward.y, 0, 1e-5) << "lies flat whatever the height of the goal";
  EXPECT_NEAR(forward.x, 1, 1e-5);

  struct Case {
    wc::Vec3 car;
    bool shown;
  } cases[] = {{{0, 4, 0}, false},  // 3 units from the goal
               {{-2, 4, 0}, true},  // 5 units: shown again
               {{3, 4, 0.5f}, false}};
  for (auto& c : cases) {
    car.transform().SetPosition(c.car);
    fx->Frames(1);
    EXPECT_EQ(root->transform().position(), c.car) << "the arrow sits on the car";
    EXPECT_EQ(view.activeSelf(), c.shown) << "car at " << c.car.x << "," << c.car.z;
    EXPECT_TRUE(root->activeSelf()) << "the distance hides the view, never the arrow";
  }

  // Cleared target: the arrow keeps its last pose while the car drives on.
  arrow->UnsetTarget();
  wc::Vec3 pose = root->transform().position();
  car.transform().SetPosition({-20, 0, 9});
  fx->Frames(2);
  EXPECT_EQ(root->transform().position(), pose);
  EXPECT_EQ(arrow->Target(), nullptr);

  // A goal right on the car: no direction to turn to, and no crash.
  arrow->SetTarget(&car.transform(), &car.transform());
  fx->Frames(1);
  EXPECT_FALSE(view.activeSelf());
}

TEST_F(TutorialPointersTest, ThePathArrowStretchesBetweenItsEndsAndScrollsTowardTheTarget) {
  auto* root = wc::TemplateRef<>("Path").Instantiate();
  auto* path = root->GetComponent<PathArrow>();
  auto* renderer = root->GetComponent<wc::MeshRenderer>();
  fx->Frames(1);
  EXPECT_FALSE(renderer->enabled()) << "hidden until it has both ends";
  auto& a = Point("A", {0, 1, 0});
  auto& b = Point("B", {6, 3, 8});  // 10 units apart along the ground, and 2 higher
  path->SetTarget(&a.transform(), &b.transform());
  EXPECT_TRUE(renderer->enabled());
  fx->Frames(1);
  float d = wc::Distance(a.transform().position(), b.transform().position());
  EXPECT_NEAR(root->transform().localScale().z, d - 1, 1e-4);
  EXPECT_NEAR(root->transform().localScale().x, 0.5f, 1e-6) << "x and y are kept";
  EXPECT_NEAR(renderer->material().mainTextureScale().y, d, 1e-4) << "once per world unit";
  EXPECT_NEAR(renderer->material().mainTextureScale().x, 1, 1e-6);
  wc::Vec3 p = root->transform().position();
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.z, 4, 1e-5);
  EXPECT_NEAR(p.y, 1.2f, 1e-5) << "just above the start point, not halfway up";
  wc::Vec3 e = root->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3) << "turned about the vertical only";
  EXPECT_NEAR(e.z, 0, 1e-3);
  float before = renderer->material().mainTextureOffset().y;
  fx->Frames(3);
  EXPECT_NEAR(renderer->material().mainTextureOffset().y, before - 0.6f * 3 / 30, 1e-4);

  path->UnsetTarget();
  EXPECT_FALSE(renderer->enabled());
  wc::Vec3 kept = root->transform().position();
  fx->Frames(2);
  EXPECT_EQ(root->transform().position(), kept);
}

TEST_F(TutorialPointersTest, ATargetMarkerStartsUnmarked) {
  auto* root = wc::TemplateRef<>("Marker").Instantiate();
  auto& ring = root->transform().Find("Ring")->gameObject();
  EXPECT_FALSE(ring.activeSelf());
  root->GetComponent<AttackArrowTarget>()->Activate();
  EXPECT_TRUE(ring.activeSelf());
  root->GetComponent<AttackArrowTarget>()->Deactivate();
  EXPECT_FALSE(ring.activeSelf());
}

TEST_F(TutorialPointersTest, HandsPulseEndlesslyFromTheirFirstStart) {
  auto* root = wc::TemplateRef<>("Hands").Instantiate();
  auto& clicking = root->transform().Find("Clicking")->gameObject();
  auto& pingPong = root->transform().Find("PingPong")->gameObject();
  auto scale = [](wc::GameObject& g) { return g.transform().localScale().x; };
  // Start is the frame after creation; the tweens advance from the frame after that. At 30 frames
  // a second: clicking bottoms out at 0.6 after 18 frames, back at 1 after 36; ping-pong is 0.75
  // after 9 and 1 after 18.
  fx->Frames(1);
  struct Case {
    int frames;  // since the pulse began
    float clicking, pingPong;
  } cases[] = {{9, -1, 0.75f}, {18, 0.6f, 1}, {27, -1, 0.75f}, {36, 1, 1}};
  int at = 0;
  for (auto& c : cases) {
    fx->Frames(c.frames - at);
    at = c.frames;
    if (c.clicking >= 0) {
      EXPECT_NEAR(scale(clicking), c.clicking, 1e-4) << "frame " << c.frames;
    }
    EXPECT_NEAR(scale(pingPong), c.pingPong, 1e-4) << "frame " << c.frames;
  }
  // And again and again: over the next ten periods the clicking hand keeps going down to 0.6 and
  // back up to 1, never beyond.
  float low = 1, high = 0;
  int lows = 0;
  bool goingDown = false;
  for (int i = 0; i < 36 * 10; ++i) {
    float before = scale(clicking);
    fx->Frames(1);
    float now = scale(clicking);
    low = std::min(low, now);
    high = std::max(high, now);
    if (goingDown && now > before) ++lows;
    goingDown = now < before;
  }
  EXPECT_NEAR(low, 0.6f, 0.02f);
  EXPECT_NEAR(high, 1.0f, 1e-4);
  EXPECT_GE(low, 0.6f - 1e-4);
  EXPECT_GE(lows, 9);
  // Hidden and shown again, the pulse goes on (it never stopped).
  clicking.SetActive(false);
  fx->Frames(9);
  clicking.SetActive(true);
  EXPECT_LT(scale(clicking), 1.0f);
}

}  // namespace
}  // namespace wildcat
