/*
 * Checks how pointer input finds its way through the UI. The tests build a canvas with overlapping
 * or neighbouring images, ask Raycast what lies under a window point, or send a press, moves and a
 * release and look at what the handlers heard. A press picks its target by hit test, and later
 * events with the same pointer id go to that target until the release. Results are read from a
 * shared text log, click counters, IsPointerOverUI or the vertex colours of the draw list. Sizes
 * are in reference pixels but points are in window pixels, and here one reference pixel is half a
 * window pixel.
 */
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wildcat::test::UiBench;
using wc::Vec2;

// Records what reaches it, as "down:name" and so on.
class Recorder final : public wc::Component,
                       public wc::IPointerDownHandler,
                       public wc::IPointerUpHandler,
                       public wc::IDragHandler,
                       public wc::IPointerClickHandler {
 public:
  explicit Recorder(std::vector<std::string>* into = nullptr) : log(into) {}
  void OnPointerDown(const wc::PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(const wc::PointerEventData& e) override { Add("up", e); }
  void OnDrag(const wc::PointerEventData& e) override { Add("drag", e); }
  void OnPointerClick(const wc::PointerEventData& e) override { Add("click", e); }
  // Not owned, and may be null. Recorders given the same vector write one sequence, so the order
  // of events across elements shows too.
  std::vector<std::string>* log;
  wc::PointerEventData last;

 private:
  // Keeps a copy of the event even without a log, so a test can read its delta or press position
  // after the frame. Pointer 3 pressing object "a" is logged as "down:a:3".
  void Add(const char* what, const wc::PointerEventData& e) {
    last = e;
    if (log) log->push_back(std::string(what) + ":" + gameObject().name() + ":" + std::to_string(e.pointerId));
  }
};

// Screen centre of a 540x960 window, where the test elements overlap.
constexpr Vec2 kCentre{270, 480};

// Half scale makes the 400 square reach 100 window pixels from the centre and the 200 square reach
// 50. A point 80 to the right therefore misses the upper image and still hits the lower one.
TEST(UiHit, TopmostElementTakesThePress) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& below = ui.MakeImage(canvas.gameObject(), "below", {0.5f, 0.5f}, {0, 0}, {400, 400});
  auto& above = ui.MakeImage(canvas.gameObject(), "above", {0.5f, 0.5f}, {0, 0}, {200, 200});
  EXPECT_EQ(ui.ui->Raycast(kCentre), &above.gameObject());
  // Outside the upper one, the lower one is hit.
  EXPECT_EQ(ui.ui->Raycast(kCentre + Vec2(80, 0)), &below.gameObject());
  // The canvas spans the window but has no graphic here, so a point off both images hits nothing.
  EXPECT_EQ(ui.ui->Raycast({5, 5}), nullptr);

  // A child draws over its parent.
  auto& child = ui.MakeImage(below.gameObject(), "child", {0, 0}, {0, 0}, {50, 50});
  // The child sits at the lower left corner of its parent, clear of "above", so this compares the
  // child with its parent alone.
  EXPECT_EQ(ui.ui->Raycast(child.GetComponent<wc::RectTransform>()->ScreenCenter()), &child.gameObject());
}

// The canvas with the higher order is made first, so a hit test that went by age would pick the
// other one.
TEST(UiHit, HigherSortOrderCanvasIsOnTopWhateverItsAge) {
  UiBench ui;
  auto& top = ui.MakeCanvas("Top", 5);
  auto& bottom = ui.MakeCanvas("Bottom", 0);
  ui.MakeImage(top.gameObject(), "onTop", {0.5f, 0.5f}, {0, 0}, {200, 200});
  ui.MakeImage(bottom.gameObject(), "beneath", {0.5f, 0.5f}, {0, 0}, {200, 200});
  EXPECT_EQ(ui.ui->Raycast(kCentre)->name(), "onTop");
  // No frame runs between this change and the next Raycast, so the hit test must use the new order
  // at once.
  top.SetSortOrder(-1);
  EXPECT_EQ(ui.ui->Raycast(kCentre)->name(), "beneath");
}

// The upper image is taken out of hit testing in a different way in each case, and the press must
// then land on the image below instead of being lost.
TEST(UiHit, ElementsThatAreNotTargetsLetThePressThrough) {
  struct Case {
    const char* name;
    void (*hide)(wc::Image& above);
  };
  const Case cases[] = {
      {"raycastTarget false", [](wc::Image& i) { i.SetRaycastTarget(false); }},
      {"inactive object", [](wc::Image& i) { i.gameObject().SetActive(false); }},
      {"disabled image", [](wc::Image& i) { i.SetEnabled(false); }},
      {"group that does not block",
       [](wc::Image& i) { i.gameObject().AddComponent<wc::CanvasGroup>().SetBlocksRaycasts(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiBench ui;
    auto& canvas = ui.MakeCanvas();
    auto& below = ui.MakeImage(canvas.gameObject(), "below", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& above = ui.MakeImage(canvas.gameObject(), "above", {0.5f, 0.5f}, {0, 0}, {200, 200});
    c.hide(above);
    EXPECT_EQ(ui.ui->Raycast(kCentre), &below.gameObject());
  }
}

// At 540 wide the images span x 85 to 185 and 355 to 455, so a move from one centre to the other
// really leaves the first. Both recorders share the log, which would show any event that strayed
// to "b".
TEST(UiPointer, DragAndUpGoToTheElementThatGotTheDown) {
  UiBench ui;
  std::vector<std::string> log;
  auto& canvas = ui.MakeCanvas();
  auto& a = ui.MakeImage(canvas.gameObject(), "a", {0.25f, 0.5f}, {0, 0}, {200, 200});
  auto& b = ui.MakeImage(canvas.gameObject(), "b", {0.75f, 0.5f}, {0, 0}, {200, 200});
  a.gameObject().AddComponent<Recorder>(&log);
  auto& rb = b.gameObject().AddComponent<Recorder>(&log);
  Vec2 pa = a.GetComponent<wc::RectTransform>()->ScreenCenter();
  Vec2 pb = b.GetComponent<wc::RectTransform>()->ScreenCenter();

  ui.Down(3, pa);
  ui.Move(3, pb);  // over b now, still a's
  ui.Up(3, pb);
  EXPECT_EQ(log, (std::vector<std::string>{"down:a:3", "drag:a:3", "up:a:3"}));  // no click: released elsewhere

  log.clear();
  // The release is 10 right and 4 up from the centre, well inside the 50 pixel half width, so a
  // small drag does not cost the click. The click comes after the up.
  ui.Down(3, pb);
  ui.Move(3, pb + Vec2(10, -4));
  EXPECT_EQ(rb.last.delta, Vec2(10, -4));
  // The delta is the step since the last position, while the press position stays where the finger
  // went down.
  EXPECT_EQ(rb.last.pressPosition, pb);
  ui.Up(3, pb + Vec2(10, -4));
  EXPECT_EQ(log, (std::vector<std::string>{"down:b:3", "drag:b:3", "up:b:3", "click:b:3"}));
}

TEST(UiPointer, EventsBubbleUpFromALabelToItsButton) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "button", {0.5f, 0.5f}, {0, 0}, {300, 120});
  auto& button = image.gameObject().AddComponent<wc::Button>();
  auto& label = ui.engine().CreateObject("label", &image.transform());
  label.AddComponent<wc::Text>().SetText("Go");
  int clicks = 0;
  auto sub = button.onClick.Subscribe([&] { ++clicks; });
  // The hit test returns the label, the topmost graphic, although it has no click handler. The
  // click below must climb to the parent to be counted.
  EXPECT_EQ(ui.ui->Raycast(kCentre), &label);
  ui.Tap(0, kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST(UiPointer, TwoFingersPressTwoButtonsAtOnce) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& left = ui.MakeImage(canvas.gameObject(), "left", {0.25f, 0.5f}, {0, 0}, {200, 200}).gameObject().AddComponent<wc::Button>();
  auto& right = ui.MakeImage(canvas.gameObject(), "right", {0.75f, 0.5f}, {0, 0}, {200, 200}).gameObject().AddComponent<wc::Button>();
  int l = 0, r = 0;
  auto s1 = left.onClick.Subscribe([&] { ++l; });
  auto s2 = right.onClick.Subscribe([&] { ++r; });
  Vec2 pl = left.GetComponent<wc::RectTransform>()->ScreenCenter();
  Vec2 pr = right.GetComponent<wc::RectTransform>()->ScreenCenter();
  // Both presses are queued before one frame runs, so they are handled together. Down would run a
  // frame for each.
  ui.input->InjectPointerDown(1, pl);
  ui.input->InjectPointerDown(2, pr);
  ui.Frames();
  EXPECT_TRUE(left.IsPressed());
  EXPECT_TRUE(right.IsPressed());
  ui.Up(2, pr);
  EXPECT_EQ(r, 1);
  // Pressed state follows the pointer that made it: lifting finger 2 must not release the button
  // held by finger 1.
  EXPECT_TRUE(left.IsPressed());
  ui.Up(1, pl);
  EXPECT_EQ(l, 1);
  EXPECT_FALSE(left.IsPressed());
}

TEST(UiPointer, APressOnUiIsHiddenFromTheWorldBehindIt) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  ui.MakeImage(canvas.gameObject(), "panel", {0.5f, 0.5f}, {0, 0}, {200, 200});
  ui.Down(1, kCentre);  // on the panel
  ui.Down(2, {10, 10}); // on the world
  EXPECT_TRUE(wc::UiInput::IsPointerOverUI(1));
  EXPECT_FALSE(wc::UiInput::IsPointerOverUI(2));
  // Still the UI's while held, even once the finger leaves the panel, and in the frame it lifts.
  ui.Move(1, {10, 900});
  EXPECT_TRUE(wc::UiInput::IsPointerOverUI(1));
  ui.Up(1, {10, 900});
  // Up has already run the frame of the release, and the pointer still counts as the UI's there,
  // so world code that looks in that frame does not take the lift for its own. One more frame
  // clears it.
  EXPECT_TRUE(wc::UiInput::IsPointerOverUI(1));
  ui.Frames();
  EXPECT_FALSE(wc::UiInput::IsPointerOverUI(1));
  // Pointer 2 is still down, but its press began on the world, so it does not count.
  EXPECT_FALSE(wc::UiInput::IsAnyPointerOverUI());
}

TEST(UiButton, NoClickUnlessInteractableAndReleasedOnIt) {
  struct Case {
    const char* name;
    void (*prepare)(wc::Button& b);
    // Added to the centre in window pixels. The button is 60 high in the window, so 300 down is
    // well clear of it.
    Vec2 releaseOffset;
    int clicks;
    int refused;  // clicks that reached the button while it was greyed out
  };
  const Case cases[] = {
      {"interactable, released on it", [](wc::Button&) {}, {0, 0}, 1, 0},
      {"not interactable", [](wc::Button& b) { b.SetInteractable(false); }, {0, 0}, 0, 1},
      {"not interactable, released off it", [](wc::Button& b) { b.SetInteractable(false); }, {0, 300}, 0, 0},
      {"in a group that is not interactable",
       [](wc::Button& b) { b.transform().parent()->gameObject().AddComponent<wc::CanvasGroup>().SetInteractable(false); },
       {0, 0}, 0, 0},
      {"released off it", [](wc::Button&) {}, {0, 300}, 0, 0},
      {"covered by a panel", [](wc::Button& b) {
         // Made after the button under the same parent, so it draws on top. Its half transparent
         // image still takes the press, and the button hears neither a click nor a refused one.
         auto& cover = wc::Engine::Get().CreateObject("cover", b.transform().parent());
         cover.AddComponent<wc::RectTransform>().SetSizeDelta({1000, 1000});
         cover.AddComponent<wc::Image>().SetColor({0, 0, 0, 0.5f});
       }, {0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiBench ui;
    auto& canvas = ui.MakeCanvas();
    // A parent between canvas and button, for the cases that add a group or a covering sibling. It
    // has no graphic, so it takes no press itself.
    auto& panel = ui.MakeElement(canvas.gameObject(), "panel", {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    auto& image = ui.MakeImage(panel.gameObject(), "button", {0.5f, 0.5f}, {0, 0}, {300, 120});
    auto& button = image.gameObject().AddComponent<wc::Button>();
    int clicks = 0, refused = 0;
    auto sub = button.onClick.Subscribe([&] { ++clicks; });
    auto subRefused = button.onRefusedClick.Subscribe([&] { ++refused; });
    c.prepare(button);
    ui.Down(0, kCentre);
    ui.Up(0, kCentre + c.releaseOffset);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(refused, c.refused);
  }
}

// The first vertex colour of the draw list (the button's image is the only graphic).
wc::Vertex2D FirstVertex(UiBench& ui) {
  ui.Frames();
  const auto& list = wc::UiDrawList();
  // Returned by value, because later frames rebuild the list while the test still compares earlier
  // colours. An empty list gives a default vertex.
  return list.vertices.empty() ? wc::Vertex2D{} : list.vertices.front();
}

TEST(UiButton, PressedDarkensAndNotInteractableGreys) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "button", {0.5f, 0.5f}, {0, 0}, {300, 120});
  image.SetColor({1, 0.5f, 0, 1});
  auto& button = image.gameObject().AddComponent<wc::Button>();
  wc::Vertex2D normal = FirstVertex(ui);
  EXPECT_EQ(normal.r, 255);
  // 0.5 of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(normal.g, 128);
  EXPECT_EQ(normal.b, 0);

  // Injected without a frame of its own, since FirstVertex runs the one that handles the press and
  // draws the result.
  ui.input->InjectPointerDown(0, kCentre);
  wc::Vertex2D pressed = FirstVertex(ui);
  // Red is compared because it starts at 255 and has room to fall; blue is already 0.
  EXPECT_LT(pressed.r, normal.r);
  ui.Up(0, kCentre);

  button.SetInteractable(false);
  wc::Vertex2D grey = FirstVertex(ui);
  // The image is orange, so equal channels mean the hue is gone; multiplying by a grey tint would
  // keep them apart.
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);
  EXPECT_LT(grey.a, 255);
}

TEST(UiPointer, AHandlerDisabledMidPressHearsNoMoreOfIt) {
  UiBench ui;
  std::vector<std::string> log;
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "a", {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto& rec = image.gameObject().AddComponent<Recorder>(&log);
  ui.Down(0, kCentre);
  rec.SetEnabled(false);
  ui.Move(0, kCentre + Vec2(5, 0));
  // Enabled again before the release, yet the log gains no up and no click: the press is dropped
  // for good, not just muted while the handler is off.
  rec.SetEnabled(true);
  ui.Up(0, kCentre);
  EXPECT_EQ(log, (std::vector<std::string>{"down:a:0"}));
}

// A held finger moves every frame while it steers; routing a move needs no hit test, so such a
// frame lays the UI out once (for drawing), like a frame without input. Layouts are counted through
// the camera source, which each layout asks once.
TEST(UiPointer, MovesOfAHeldFingerCostNoExtraLayout) {
  UiBench ui;
  std::vector<std::string> log;
  auto& canvas = ui.MakeCanvas();
  auto& a = ui.MakeImage(canvas.gameObject(), "a", {0.5f, 0.5f}, {0, 0}, {200, 200});
  a.gameObject().AddComponent<Recorder>(&log);
  // Read before the counting source is set, so this lookup cannot add to the count.
  Vec2 pa = a.GetComponent<wc::RectTransform>()->ScreenCenter();
  int layouts = 0;
  ui.ui->SetCameraSource([&layouts]() -> const wc::IUiCamera* {
    ++layouts;
    return nullptr;
  });
  struct Case {
    const char* what;
    std::function<void()> frame;
    int layouts;
  };
  // The order matters: all rows share one bench, and the moves need the finger that the second row
  // presses. That press costs two layouts, one for the hit test and one for drawing.
  const Case cases[] = {
      {"a frame without input", [&] { ui.Frames(); }, 1},
      {"a press (hit-tested against the UI as it is)", [&] { ui.Down(3, pa); }, 2},
      {"a move of the held finger", [&] { ui.Move(3, pa + Vec2(6, 0)); }, 1},
      {"three moves in one frame", [&] {
         for (int i = 1; i <= 3; ++i) ui.input->InjectPointerMove(3, pa + Vec2(6.0f + float(i), 0));
         ui.Frames();
       }, 1},
  };
  for (auto& c : cases) {
    int before = layouts;
    c.frame();
    EXPECT_EQ(layouts - before, c.layouts) << c.what;
  }
  // The three moves queued in one frame arrive as three drags, not merged into one, which with the
  // single move makes four. There is no up because the finger is still held.
  EXPECT_EQ(log, (std::vector<std::string>{"down:a:3", "drag:a:3", "drag:a:3", "drag:a:3", "drag:a:3"}));
}

}  // namespace
