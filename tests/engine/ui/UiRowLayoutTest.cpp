// The row layout: where a HorizontalLayoutGroup puts its children, and that drawing, pressing and
// a single element's geometry agree on it.
#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using wildcat::test::UiBench;
using wc::Vec2;

// A 1080x1920 window maps reference pixels one to one: local (x, y) of the canvas centre is the
// window pixel (540 + x, 960 - y).
constexpr float kCx = 540, kCy = 960;

struct Row {
  UiBench ui{1080, 1920};
  wc::Canvas& canvas = ui.MakeCanvas();
  // 600 x 100 around the centre: its own space runs from (-300, -50) to (300, 50).
  wc::RectTransform& strip = ui.MakeElement(canvas.gameObject(), "strip", {0.5f, 0.5f}, {0, 0}, {600, 100});
  wc::HorizontalLayoutGroup& row = strip.gameObject().AddComponent<wc::HorizontalLayoutGroup>();

  wc::Image& Child(const std::string& name, Vec2 size) {
    // Anchors and a position of its own that the row must override.
    return ui.MakeImage(strip.gameObject(), name, {1, 1}, {333, 444}, size);
  }
  static wc::Rect Bounds(const wc::Component& c) { return c.GetComponent<wc::RectTransform>()->ScreenBounds(); }
};

TEST(UiRowLayout, PlacesChildrenSideBySideInsideThePaddingAtTheirAlignment) {
  struct Case {
    wc::TextAlignment alignment;
    float firstLeft;  // local x of the first child's left edge
  };
  // Inner room: x from -290 to 270 (560 wide); the row is 3 x 100 + 2 x 20 = 340, 220 to spare.
  const Case cases[] = {{wc::TextAlignment::left, -290}, {wc::TextAlignment::center, -180}, {wc::TextAlignment::right, -70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(wc::EnumName(c.alignment));
    Row r;
    r.row.SetSpacing(20);
    r.row.SetPadding({10, 30, 5, 15});  // left, right, top, bottom
    r.row.SetChildAlignment(c.alignment);
    wc::Image* cells[3] = {&r.Child("a", {100, 40}), &r.Child("b", {100, 40}), &r.Child("c", {100, 40})};
    for (int i = 0; i < 3; ++i) {
      wc::Rect b = Row::Bounds(*cells[i]);
      EXPECT_FLOAT_EQ(b.min.x, kCx + c.firstLeft + 120.0f * float(i)) << "child " << i;
      EXPECT_FLOAT_EQ(b.size.x, 100);
      // Height controlled: the inner height, 80, from local y 45 down to -35.
      EXPECT_FLOAT_EQ(b.min.y, kCy - 45);
      EXPECT_FLOAT_EQ(b.size.y, 80);
    }
  }
}

TEST(UiRowLayout, SharesTheWidthOutOrKeepsEachChildsOwnHeight) {
  Row r;
  r.row.SetSpacing(10);
  r.row.SetChildControlWidth(true);
  r.row.SetChildControlHeight(false);
  r.row.SetChildVerticalAlignment(wc::TextVerticalAlignment::top);
  wc::Image& a = r.Child("a", {5, 30});
  wc::Image& b = r.Child("b", {900, 60});
  // 600 less one gap of 10, in two: 295 each, whatever their own widths.
  EXPECT_FLOAT_EQ(Row::Bounds(a).size.x, 295);
  EXPECT_FLOAT_EQ(Row::Bounds(b).min.x, kCx - 300 + 305);
  EXPECT_FLOAT_EQ(Row::Bounds(b).size.x, 295);
  // Their own heights, against the top edge.
  EXPECT_FLOAT_EQ(Row::Bounds(a).size.y, 30);
  EXPECT_FLOAT_EQ(Row::Bounds(a).min.y, kCy - 50);
  EXPECT_FLOAT_EQ(Row::Bounds(b).size.y, 60);
  r.row.SetChildVerticalAlignment(wc::TextVerticalAlignment::bottom);
  EXPECT_FLOAT_EQ(Row::Bounds(a).max().y, kCy + 50);
}

TEST(UiRowLayout, InactiveChildrenTakeNoSlotAndNewOnesAreLaidOutAtOnce) {
  Row r;
  r.row.SetSpacing(10);
  wc::Image& a = r.Child("a", {50, 50});
  wc::Image& hidden = r.Child("hidden", {50, 50});
  hidden.gameObject().SetActive(false);
  wc::Image& b = r.Child("b", {50, 50});
  EXPECT_FLOAT_EQ(Row::Bounds(b).min.x, Row::Bounds(a).max().x + 10) << "the hidden one leaves no gap";
  // A child instanced at run time (a cell of a level strip) is placed by the next look.
  wc::Image& late = r.Child("late", {50, 50});
  EXPECT_FLOAT_EQ(Row::Bounds(late).min.x, Row::Bounds(b).max().x + 10);
  hidden.gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(Row::Bounds(hidden).min.x, Row::Bounds(a).max().x + 10);
  EXPECT_FLOAT_EQ(Row::Bounds(late).min.x, kCx - 300 + 3 * 60);
}

TEST(UiRowLayout, TheChildsTransformStillMovesAndScalesItAboutItsSlot) {
  Row r;
  wc::Image& a = r.Child("a", {100, 100});
  a.transform().SetLocalScale(wc::Vec3(2, 2, 1));
  a.transform().SetLocalPosition(wc::Vec3(10, 0, 0));
  wc::Rect b = Row::Bounds(a);
  // Slot x from -300 to -200 (centre -250), moved by 10 and doubled about its centre.
  EXPECT_FLOAT_EQ(b.center().x, kCx - 240);
  EXPECT_FLOAT_EQ(b.size.x, 200);
}

TEST(UiRowLayout, ARowWiderThanItsRoomStartsAtTheLeftEdge) {
  Row r;
  r.row.SetChildAlignment(wc::TextAlignment::right);
  wc::Image& a = r.Child("a", {400, 10});
  r.Child("b", {400, 10});
  EXPECT_FLOAT_EQ(Row::Bounds(a).min.x, kCx - 300);
}

TEST(UiRowLayout, DrawingAndPressingUseTheSameSlots) {
  Row r;
  r.row.SetSpacing(20);
  r.row.SetChildAlignment(wc::TextAlignment::center);
  wc::Image& a = r.Child("a", {100, 100});
  wc::Image& b = r.Child("b", {100, 100});
  // The frame's layout pass (which presses hit) against the geometry of one element.
  for (wc::Image* img : {&a, &b}) {
    Vec2 centre = Row::Bounds(*img).center();
    EXPECT_EQ(r.ui.ui->Raycast(centre), &img->gameObject()) << img->gameObject().name();
  }
  // Nothing where the children would stand by their own anchors.
  EXPECT_EQ(r.ui.ui->Raycast({kCx + 540 - 1, kCy - 960 + 1}), nullptr);
}

}  // namespace
