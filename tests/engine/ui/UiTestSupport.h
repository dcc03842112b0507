// A UI test bench: an engine with the input and UI modules, a window size of the test's
// choosing, and helpers to build elements and press them through the input queue.
#pragma once

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "tests/support/TestEnv.h"

#include <memory>
#include <string>

namespace wildcat::test {

class UiBench {
 public:
  explicit UiBench(int width = 540, int height = 960) {
    wc::Screen::SetSize(width, height);
    input = &env.engine().AddModule(std::make_unique<wc::InputModule>());
    ui = &env.engine().AddModule(std::make_unique<wc::UiModule>());
  }
  ~UiBench() { wc::Screen::SetSize(540, 960); }
  UiBench(const UiBench&) = delete;
  UiBench& operator=(const UiBench&) = delete;

  wc::Engine& engine() { return env.engine(); }

  wc::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    auto& g = engine().CreateObject(name);
    auto& c = g.AddComponent<wc::Canvas>();
    c.SetSortOrder(sortOrder);
    return c;
  }

  // An element pinned at `anchor` of its parent, `size` reference pixels, at `position`.
  wc::RectTransform& MakeElement(wc::GameObject& parent, const std::string& name, wc::Vec2 anchor, wc::Vec2 position,
                                 wc::Vec2 size) {
    auto& g = engine().CreateObject(name, &parent.transform());
    auto& r = g.AddComponent<wc::RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
  }
  // The same with an Image (a raycast target).
  wc::Image& MakeImage(wc::GameObject& parent, const std::string& name, wc::Vec2 anchor, wc::Vec2 position, wc::Vec2 size) {
    return MakeElement(parent, name, anchor, position, size).gameObject().AddComponent<wc::Image>();
  }

  void Frames(int n = 1) { env.Frames(n); }
  // Injects and lets a frame route it.
  void Down(int id, wc::Vec2 at) {
    input->InjectPointerDown(id, at);
    Frames();
  }
  void Move(int id, wc::Vec2 at) {
    input->InjectPointerMove(id, at);
    Frames();
  }
  void Up(int id, wc::Vec2 at) {
    input->InjectPointerUp(id, at);
    Frames();
  }
  void Tap(int id, wc::Vec2 at) {
    Down(id, at);
    Up(id, at);
  }
  void Key(wc::Key k, bool down) {
    input->InjectKey(k, down);
    Frames();
  }

  EngineFixture env;
  wc::InputModule* input = nullptr;
  wc::UiModule* ui = nullptr;
};

}  // namespace wildcat::test
