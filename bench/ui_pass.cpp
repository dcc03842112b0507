// The UI pass of a game HUD: layout of every element, the hit-test data and the draw list, for a
// HUD of 100 elements (a top bar, fifteen upgrade cards with icons, labels and buttons, a
// radial gauge and the joystick), at the reference window size.
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>

namespace {

struct Hud {
  wc::Engine engine{wc::Engine::Options{WILDCAT_ASSETS_DIR}};
  wc::InputModule& input = engine.AddModule(std::make_unique<wc::InputModule>());
  wc::UiModule& ui = engine.AddModule(std::make_unique<wc::UiModule>());
  wc::Text* cash = nullptr;

  wc::RectTransform& Element(wc::GameObject& parent, const char* name, wc::Vec2 anchor, wc::Vec2 pos, wc::Vec2 size) {
    auto& g = engine.CreateObject(name, &parent.transform());
    auto& r = g.AddComponent<wc::RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(pos);
    r.SetSizeDelta(size);
    return r;
  }
  wc::Image& Image(wc::GameObject& parent, const char* name, wc::Vec2 anchor, wc::Vec2 pos, wc::Vec2 size, const char* sprite) {
    auto& i = Element(parent, name, anchor, pos, size).gameObject().AddComponent<wc::Image>();
    i.SetSprite(sprite);
    return i;
  }
  wc::Text& Label(wc::GameObject& parent, const char* name, wc::Vec2 anchor, wc::Vec2 pos, wc::Vec2 size, std::string text,
                  float fontSize) {
    auto& t = Element(parent, name, anchor, pos, size).gameObject().AddComponent<wc::Text>();
    t.SetText(std::move(text));
    t.SetFontSize(fontSize);
    t.SetRaycastTarget(false);
    return t;
  }

  Hud() {
    wc::Screen::SetSize(1080, 1920);
    auto& canvas = engine.CreateObject("HUD");
    canvas.AddComponent<wc::Canvas>();
    auto& bar = Image(canvas, "TopBar", {0.5f, 1}, {0, -110}, {1000, 140}, "pill");
    Image(bar.gameObject(), "CashIcon", {0, 0.5f}, {90, 0}, {100, 100}, "cash");
    cash = &Label(bar.gameObject(), "Cash", {0.5f, 0.5f}, {0, 0}, {600, 120}, "12,450", 64);
    Image(bar.gameObject(), "Settings", {1, 0.5f}, {-80, 0}, {110, 110}, "gear").gameObject().AddComponent<wc::Button>();
    for (int i = 0; i < 15; ++i) {
      auto& card = Image(canvas, "Card", {0.5f, 0.5f}, {float(i % 2) * 500 - 250, 640 - float(i / 2) * 160}, {480, 150}, "roundedRect");
      Image(card.gameObject(), "Icon", {0, 0.5f}, {70, 0}, {100, 100}, i % 3 ? "drop" : "fuel");
      Label(card.gameObject(), "Title", {0.5f, 1}, {30, -40}, {300, 60}, fmt::format("Upgrade {}", i + 1), 40);
      Label(card.gameObject(), "Level", {0.5f, 0}, {30, 40}, {300, 60}, fmt::format("<color=\"grey\">{}<color=\"green\">\u2192{}", i, i + 1), 36);
      auto& button = Image(card.gameObject(), "Buy", {1, 0.5f}, {-60, 0}, {90, 90}, "circle");
      button.gameObject().AddComponent<wc::Button>().SetInteractable(i % 4 != 0);
      Image(button.gameObject(), "Lock", {0.5f, 0.5f}, {0, 0}, {50, 50}, i % 4 ? "plus" : "lock");
    }
    auto& gauge = Image(canvas, "Gauge", {0.5f, 0.5f}, {0, -500}, {300, 300}, "ring");
    auto& fill = Image(gauge.gameObject(), "Fill", {0.5f, 0.5f}, {0, 0}, {300, 300}, "ring");
    fill.SetFillMethod(wc::FillMethod::radial360);
    fill.SetFillAmount(0.65f);
    auto& area = Image(canvas, "Joystick", {0.5f, 0}, {0, 350}, {1080, 700}, "white");
    area.SetColor({1, 1, 1, 0});
    auto& bg = Image(area.gameObject(), "Background", {0.5f, 0.5f}, {0, 0}, {340, 340}, "circle");
    auto& handle = Image(bg.gameObject(), "Handle", {0.5f, 0.5f}, {0, 0}, {150, 150}, "circle");
    auto& stick = area.gameObject().AddComponent<wc::Joystick>();
    stick.SetBackground(bg.GetComponent<wc::RectTransform>());
    stick.SetHandle(handle.GetComponent<wc::RectTransform>());
    // Warm the glyph atlas as a first frame would.
    ui.UpdateLayout();
    ui.BuildDrawList(wc::UiDrawList());
  }
  ~Hud() { wc::Screen::SetSize(540, 960); }
};

// Layout, hit data and draw list of the whole HUD, nothing changing.
void BM_UiPassHud(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    hud.ui.UpdateLayout();
    hud.ui.BuildDrawList(wc::UiDrawList());
    benchmark::DoNotOptimize(wc::UiDrawList().vertices.data());
  }
  state.counters["elements"] = double(hud.ui.ElementCount());
  state.counters["vertices"] = double(wc::UiDrawList().vertices.size());
  state.counters["commands"] = double(wc::UiDrawList().commands.size());
}
BENCHMARK(BM_UiPassHud);

// Layout and hit data alone.
void BM_UiLayoutHud(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) hud.ui.UpdateLayout();
}
BENCHMARK(BM_UiLayoutHud);

// The same with the cash label changing every frame (its text laid out again).
void BM_UiPassHudCashTicking(benchmark::State& state) {
  Hud hud;
  int cash = 12450;
  for (auto _ : state) {
    hud.cash->SetText(fmt::format(wc::DeviceLocale(), "{:L}", ++cash));
    hud.ui.UpdateLayout();
    hud.ui.BuildDrawList(wc::UiDrawList());
    benchmark::DoNotOptimize(wc::UiDrawList().vertices.data());
  }
}
BENCHMARK(BM_UiPassHudCashTicking);

// A press routed through the HUD: hit test, handler search and the joystick's response.
void BM_UiPressAndDrag(benchmark::State& state) {
  Hud hud;
  hud.ui.UpdateLayout();
  const wc::Vec2 at{540, 1920 - 350};
  int n = 0;
  for (auto _ : state) {
    hud.ui.BeginFrame();  // forgets last frame's finished presses
    hud.ui.RoutePointer({1, wc::PointerPhase::Down, at});
    hud.ui.RoutePointer({1, wc::PointerPhase::Move, at + wc::Vec2(float(n++ % 50), -40)});
    hud.ui.RoutePointer({1, wc::PointerPhase::Up, at});
  }
}
BENCHMARK(BM_UiPressAndDrag);

// Fifteen strips of eight level cells (135 elements), the cells placed by a row layout or, for
// comparison, by hand through their own anchors.
struct CellStrips {
  wc::Engine engine{wc::Engine::Options{WILDCAT_ASSETS_DIR}};
  wc::UiModule& ui = engine.AddModule(std::make_unique<wc::UiModule>());
  explicit CellStrips(bool byRow) {
    wc::Screen::SetSize(1080, 1920);
    auto& canvas = engine.CreateObject("Window");
    canvas.AddComponent<wc::Canvas>();
    for (int i = 0; i < 15; ++i) {
      auto& strip = engine.CreateObject("Cells", &canvas.transform());
      auto& r = strip.AddComponent<wc::RectTransform>();
      r.SetAnchoredPosition({0, 700 - float(i) * 100});
      r.SetSizeDelta({560, 40});
      if (byRow) {
        auto& row = strip.AddComponent<wc::HorizontalLayoutGroup>();
        row.SetSpacing(8);
        row.SetChildControlWidth(true);
      }
      for (int c = 0; c < 8; ++c) {
        auto& cell = engine.CreateObject("Cell", &strip.transform());
        auto& cr = cell.AddComponent<wc::RectTransform>();
        cr.SetAnchors({0, 0.5f}, {0, 0.5f});
        cr.SetPivot({0, 0.5f});
        cr.SetAnchoredPosition({float(c) * 70, 0});
        cr.SetSizeDelta({62, 40});
        cell.AddComponent<wc::Image>().SetSprite("cell");
      }
    }
    ui.UpdateLayout();
  }
  ~CellStrips() { wc::Screen::SetSize(540, 960); }
};

void BM_UiLayoutCellStrips(benchmark::State& state) {
  CellStrips strips(state.range(0) != 0);
  for (auto _ : state) strips.ui.UpdateLayout();
  state.counters["elements"] = double(strips.ui.ElementCount());
}
BENCHMARK(BM_UiLayoutCellStrips)->Arg(0)->Arg(1);

// A whole engine frame with the HUD (input and UI modules, nothing else running).
void BM_UiEngineFrame(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) hud.engine.Tick(1.0f / 30);
}
BENCHMARK(BM_UiEngineFrame);

}  // namespace
