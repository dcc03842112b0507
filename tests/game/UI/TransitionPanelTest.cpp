// The screen transition's timing, on a panel with the round numbers of a full second.
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/UI/HUD/Transition/TransitionPanel.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

TEST(TransitionPanel, CoversAtHalfTimeHoldsThenClearsAndHides) {
  test::TempDir dir;
  dir.Write("Resources/Test/Transition.json", R"({ "name": "Transition", "id": "root",
    "components": [ { "type": "Canvas" },
      { "type": "TransitionPanel", "_transitionImage": "#cover", "_transitionTime": 1.0, "_middleDelay": 0.5,
        "_targetColor": [0, 0, 0, 1], "_transparentColor": [0, 0, 0, 0] } ],
    "children": [ { "name": "Cover", "id": "cover", "components": [ { "type": "Image" } ] } ] })");
  test::EngineFixture fx{dir.Path(), false};
  auto& panel = *wc::TemplateRef<TransitionPanel>("Test/Transition").Instantiate();
  auto& cover = *panel.transform().Find("Cover")->gameObject().GetComponent<wc::Image>();
  fx.Frames(1);
  EXPECT_FALSE(cover.gameObject().activeSelf()) << "hidden once the panel starts";

  std::vector<double> ready;
  wc::Subscription s = panel.TransitionReady.Subscribe([&] { ready.push_back(fx.engine().time().time); });
  double start = fx.engine().time().time;
  panel.PlayTransitionAnimation();
  EXPECT_TRUE(cover.gameObject().activeSelf());
  EXPECT_EQ(cover.color().a, 0) << "from the transparent colour";
  fx.Seconds(0.25);
  // The fade in lasts 0.5 s, so 0.25 s into it the alpha is 0.25 / 0.5 = 0.5.
  EXPECT_NEAR(cover.color().a, 0.5f, 0.04f) << "linear";
  fx.Seconds(0.3);
  ASSERT_EQ(ready.size(), 1u);
  // The event can only come in a frame, so it may be up to one frame of 1/30 s late.
  EXPECT_NEAR(ready[0] - start, 0.5, 1.0 / 30 + 1e-6) << "covered after half of the time";
  EXPECT_EQ(cover.color().a, 1);
  fx.Seconds(0.4);  // 0.95 s in: still held
  EXPECT_EQ(cover.color().a, 1);
  fx.Seconds(0.3);  // 1.25 s in: half way out
  EXPECT_NEAR(cover.color().a, 0.5f, 0.07f);
  EXPECT_TRUE(cover.gameObject().activeSelf());
  fx.Seconds(0.3);  // 1.55 s in
  EXPECT_FALSE(cover.gameObject().activeSelf()) << "hidden at 1.5 s";
  EXPECT_EQ(ready.size(), 1u);
}

}  // namespace
}  // namespace wildcat
