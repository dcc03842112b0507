// What a new player sees in the first second of each level: the HUD's text sits on opaque
// panels, and nothing of the world that asks to be read or driven to (a pad, a sign, a mine's
// board) starts half hidden under them.
#include "engine/data/Json.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "game/Data/PlayerProgress.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wildcat {
namespace {

// Compares rectangles in window pixels to show that the HUD is readable and leaves the world's
// signs and pads uncovered at the start of a level. The fixture stores a progress naming the
// level, boots the game into it and gathers the opaque panels; one test holds them against the
// HUD's own texts, the other against the world. Everything is first brought into the same pixel
// space, UI elements through Bounds and pads through the camera. A box carries its object's path
// along, so that a failure can name both sides.
struct Box {
  wc::Rect rect;
  std::string what;
};

// The comparisons are strict, so boxes that merely touch do not overlap: spans 0 to 10 and 10 to
// 20 give 10 < 10, which is false.
bool Overlap(const wc::Rect& a, const wc::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The window-pixel bounds of an element now.
std::optional<wc::Rect> Bounds(const wc::GameObject& g) {
  auto geometry = wc::ComputeUiGeometry(g);
  if (!geometry) return std::nullopt;
  wc::Rect local = geometry->LocalRect();
  // The limits start inside out, so the first corner replaces both.
  wc::Vec2 lo(1e9f), hi(-1e9f);
  // All four corners are mapped, because on a turned or tilted element any of them may be the
  // outermost.
  for (wc::Vec2 c : {local.min, local.max(), wc::Vec2(local.min.x, local.max().y), wc::Vec2(local.max().x, local.min.y)}) {
    wc::Vec2 s = wc::Apply(geometry->toScreen, c);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return wc::Rect{lo, hi - lo};
}

// Walks up to the root and overwrites the result at each hit, so the topmost active canvas wins,
// not the nearest. Disabled canvases are passed over, and null means there is none.
const wc::Canvas* CanvasOf(const wc::GameObject& g) {
  const wc::Canvas* found = nullptr;
  for (const wc::Transform* t = &g.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<wc::Canvas>(); c && c->IsActiveAndEnabled()) found = c;
  return found;
}

class HudFramingTest : public ::testing::TestWithParam<const char*> {
 protected:
  test::EngineFixture fx;
  void SetUp() override {
    // The boxes depend on this window size, so it is set before the level is loaded and laid out.
    wc::Screen::SetSize(540, 960);
    fx.engine().AddModule(std::make_unique<wc::InputModule>());
    fx.engine().AddModule(std::make_unique<wc::UiModule>());
    auto config = fx.engine().resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
    ASSERT_TRUE(config);
    PlayerProgress progress(GetParam(), *config);
    progress.GdprData.IsAccepted = true;  // the consent card is asked once and goes; this is about what stays
    // Stored before Initial loads, so the game starts from this record and goes to the level it
    // names; the last assertion confirms that it did.
    fx.store()->Set("Progress", wc::ToJson(progress));
    ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
    fx.Seconds(3);
    ASSERT_TRUE(fx.engine().FatalError().empty()) << fx.engine().FatalError();
    ASSERT_EQ(fx.engine().ActiveSceneName(), GetParam());
  }
  // The HUD's opaque panels that carry text.
  std::vector<Box> Panels() {
    std::vector<Box> out;
    auto* hud = fx.engine().FindObjectOfType<HeadUpDisplay>();
    if (!hud) return out;
    for (auto* image : hud->gameObject().GetComponentsInChildren<wc::Image>()) {
      // The limit of 0.999 leaves room for rounding in the colour. An image with no text below it
      // is not counted as a panel.
      if (image->color().a < 0.999f || image->gameObject().GetComponentsInChildren<wc::Text>().empty()) continue;
      if (auto b = Bounds(image->gameObject())) out.push_back({*b, image->gameObject().Path()});
    }
    return out;
  }
};

TEST_P(HudFramingTest, EveryTextOfTheHudSitsOnAnOpaquePanel) {
  auto* hud = fx.engine().FindObjectOfType<HeadUpDisplay>();
  ASSERT_NE(hud, nullptr);
  auto panels = Panels();
  int texts = 0;
  for (auto* text : hud->gameObject().GetComponentsInChildren<wc::Text>()) {
    auto b = Bounds(text->gameObject());
    // An empty text shows nothing, so it needs no backing and is not counted.
    if (!b || text->text().empty()) continue;
    ++texts;
    bool backed = false;
    // One panel must hold the whole text; two that cover half each do not count. Each side has a
    // pixel of slack: a text starting at x = 99 still fits a panel starting at 100.
    for (auto& p : panels)
      backed = backed || (p.rect.min.x <= b->min.x + 1 && p.rect.min.y <= b->min.y + 1 && p.rect.max().x >= b->max().x - 1 &&
                          p.rect.max().y >= b->max().y - 1);
    EXPECT_TRUE(backed) << text->gameObject().Path() << " \"" << text->text() << "\" has the world showing behind it";
  }
  // Fails if every text was skipped and nothing was compared.
  EXPECT_GT(texts, 0);
}

TEST_P(HudFramingTest, NothingToReadOrDriveToStartsUnderTheHud) {
  auto panels = Panels();
  // Without panels the overlap loop would pass with nothing checked.
  ASSERT_FALSE(panels.empty());
  std::vector<Box> world;
  // Signs, boards and icons: the graphics of world canvases.
  for (auto* g : fx.engine().FindObjectsOfType<wc::Graphic>()) {
    const wc::Canvas* canvas = CanvasOf(g->gameObject());
    // Graphics of other canvases, the HUD's among them, are left out, as are fully transparent
    // ones; any alpha above 0 still counts.
    if (!canvas || canvas->renderMode() != wc::CanvasRenderMode::world || g->color().a <= 0) continue;
    if (auto b = Bounds(g->gameObject())) world.push_back({*b, g->gameObject().Path()});
  }
  // Pads: the ring of every hold-to-enter zone, as the camera sees it.
  wc::Camera* camera = wc::Camera::main();
  ASSERT_NE(camera, nullptr);
  for (auto* zone : fx.engine().FindObjectsOfType<EnterObserver>()) {
    wc::Vec3 centre = zone->transform().position();
    wc::Vec2 lo(1e9f), hi(-1e9f);
    // Sixteen points, 22.5 degrees apart, on a flat circle of radius 1.7 around the zone; the box
    // around their screen positions stands for the pad.
    for (int i = 0; i < 16; ++i) {
      float a = 6.2831853f * float(i) / 16;
      wc::Vec3 s = camera->WorldToScreenPoint(centre + wc::Vec3(std::cos(a), 0, std::sin(a)) * 1.7f);
      lo = glm::min(lo, wc::Vec2(s));
      hi = glm::max(hi, wc::Vec2(s));
    }
    world.push_back({{lo, hi - lo}, zone->gameObject().Path() + " (pad)"});
  }
  ASSERT_GT(world.size(), 5u);
  for (auto& w : world)
    for (auto& p : panels)
      EXPECT_FALSE(Overlap(w.rect, p.rect)) << w.what << " at (" << w.rect.min.x << ", " << w.rect.min.y << ") size ("
                                            << w.rect.size.x << ", " << w.rect.size.y << ") is under " << p.what;
}

INSTANTIATE_TEST_SUITE_P(BothLevels, HudFramingTest, ::testing::Values("Level1", "Level2"));

}  // namespace
}  // namespace wildcat
