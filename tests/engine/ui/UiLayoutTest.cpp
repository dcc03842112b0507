#include "engine/render/Camera.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using wildcat::test::UiBench;
using wc::Vec2;

struct Placement {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
};

// Elements pinned to each corner and the centre, stretched across, and offset by their pivot.
const Placement kPlacements[] = {
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}},
    {"bottomLeft", {0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 120}},
    {"topRight", {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {200, 120}},
    {"stretchedBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-80, 150}},
    {"fullScreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
    {"offsetPivot", {0.5f, 0}, {0.5f, 0}, {0.2f, 0.8f}, {100, 300}, {250, 250}},
};

wc::Rect RelativeBounds(int width, int height, const Placement& p) {
  UiBench ui(width, height);
  auto& canvas = ui.MakeCanvas();
  auto& r = ui.MakeElement(canvas.gameObject(), p.name, p.anchorMin, p.position, p.sizeDelta);
  r.SetAnchors(p.anchorMin, p.anchorMax);
  r.SetPivot(p.pivot);
  wc::Rect b = r.ScreenBounds();
  return {b.min / Vec2(width, height), b.size / Vec2(width, height)};
}

TEST(UiLayout, HalfAndFullReferenceWindowsGiveTheSameRelativeRectangles) {
  for (const auto& p : kPlacements) {
    SCOPED_TRACE(p.name);
    wc::Rect small = RelativeBounds(540, 960, p);
    wc::Rect full = RelativeBounds(1080, 1920, p);
    EXPECT_NEAR(small.min.x, full.min.x, 1e-5f);
    EXPECT_NEAR(small.min.y, full.min.y, 1e-5f);
    EXPECT_NEAR(small.size.x, full.size.x, 1e-5f);
    EXPECT_NEAR(small.size.y, full.size.y, 1e-5f);
  }
}

TEST(UiLayout, ReferenceWindowMapsReferencePixelsOneToOne) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  // Bottom-left corner, 40 right and 60 up, 200 x 120: window y runs down from the top.
  auto& r = ui.MakeElement(canvas.gameObject(), "e", {0, 0}, {40, 60}, {200, 120});
  r.SetPivot({0, 0});
  wc::Rect b = r.ScreenBounds();
  EXPECT_FLOAT_EQ(b.min.x, 40);
  EXPECT_FLOAT_EQ(b.min.y, 1920 - 60 - 120);
  EXPECT_FLOAT_EQ(b.size.x, 200);
  EXPECT_FLOAT_EQ(b.size.y, 120);
}

TEST(UiLayout, LandscapeWindowKeepsSizesAndSpreadsTheSpareWidthToTheAnchors) {
  UiBench ui(1920, 1080);
  const float s = 1080.0f / 1920.0f;  // the reference height fits
  auto& canvas = ui.MakeCanvas();
  auto& left = ui.MakeElement(canvas.gameObject(), "left", {0, 0.5f}, {0, 0}, {200, 200});
  left.SetPivot({0, 0.5f});
  auto& right = ui.MakeElement(canvas.gameObject(), "right", {1, 0.5f}, {0, 0}, {200, 200});
  right.SetPivot({1, 0.5f});
  auto& bar = ui.MakeElement(canvas.gameObject(), "bar", {0, 1}, {0, 0}, {0, 100});
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetPivot({0.5f, 1});

  EXPECT_FLOAT_EQ(left.ScreenBounds().min.x, 0);
  EXPECT_FLOAT_EQ(left.ScreenBounds().size.x, 200 * s);
  EXPECT_NEAR(right.ScreenBounds().max().x, 1920, 1e-3f);
  EXPECT_FLOAT_EQ(right.ScreenBounds().size.y, 200 * s);
  EXPECT_NEAR(bar.ScreenBounds().size.x, 1920, 1e-3f);
  EXPECT_NEAR(bar.ScreenBounds().min.y, 0, 1e-3f);
  EXPECT_FLOAT_EQ(bar.ScreenBounds().size.y, 100 * s);
  // The canvas is wider than the reference: its rectangle says by how much.
  auto root = wc::ComputeUiGeometry(canvas.gameObject());
  ASSERT_TRUE(root);
  EXPECT_NEAR(root->size.x, 1920 / s, 1e-2f);
  EXPECT_NEAR(root->size.y, 1920, 1e-2f);
}

TEST(UiLayout, TransformScalesAndTurnsAnElementAboutItsPivot) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& r = ui.MakeElement(canvas.gameObject(), "e", {0.5f, 0.5f}, {0, 0}, {200, 100});
  r.SetPivot({0, 0});  // the pivot at the bottom-left corner, which sits at the centre (540, 960)
  r.transform().SetLocalScale({2, 3, 1});
  wc::Rect b = r.ScreenBounds();
  EXPECT_FLOAT_EQ(b.min.x, 540);
  EXPECT_FLOAT_EQ(b.max().y, 960);
  EXPECT_FLOAT_EQ(b.size.x, 400);
  EXPECT_FLOAT_EQ(b.size.y, 300);

  r.transform().SetLocalScale({1, 1, 1});
  r.transform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the long side points up
  b = r.ScreenBounds();
  EXPECT_NEAR(b.size.x, 100, 1e-3f);
  EXPECT_NEAR(b.size.y, 200, 1e-3f);
  EXPECT_NEAR(b.max().x, 540, 1e-3f);
  EXPECT_NEAR(b.max().y, 960, 1e-3f);
  // A point in the element maps back to itself.
  Vec2 local{30, 40};
  Vec2 back = r.ScreenToLocal(r.LocalToScreen(local));
  EXPECT_NEAR(back.x, local.x, 1e-3f);
  EXPECT_NEAR(back.y, local.y, 1e-3f);
}

TEST(UiLayout, TransformPositionMovesAnElementInReferencePixels) {
  UiBench ui(540, 960);
  auto& canvas = ui.MakeCanvas();
  auto& r = ui.MakeElement(canvas.gameObject(), "e", {0.5f, 0.5f}, {0, 0}, {100, 100});
  Vec2 before = r.ScreenCenter();
  r.transform().SetLocalPosition({100, 50, 0});
  Vec2 after = r.ScreenCenter();
  EXPECT_FLOAT_EQ(after.x - before.x, 50);   // half the reference at 540 wide
  EXPECT_FLOAT_EQ(after.y - before.y, -25);  // up is towards the top of the window
}

TEST(UiLayout, ObjectsWithoutRectTransformFillTheirParent) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& panel = ui.MakeElement(canvas.gameObject(), "panel", {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto& plain = ui.engine().CreateObject("plain", &panel.transform());
  auto g = wc::ComputeUiGeometry(plain);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->size, Vec2(400, 300));
}

TEST(UiLayout, ElementsOffTheCanvasOrInactiveHaveNoGeometry) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& r = ui.MakeElement(canvas.gameObject(), "e", {0.5f, 0.5f}, {0, 0}, {100, 100});
  EXPECT_TRUE(r.Geometry());
  r.gameObject().SetActive(false);
  EXPECT_FALSE(r.Geometry());
  r.gameObject().SetActive(true);
  canvas.SetEnabled(false);
  EXPECT_FALSE(r.Geometry());
  auto& loose = ui.engine().CreateObject("loose");
  EXPECT_FALSE(wc::ComputeUiGeometry(loose));
}

// A camera looking down +z from the origin, 1000 px focal length, centre (270, 480).
class PinholeCamera final : public wc::IUiCamera {
 public:
  wc::Vec3 WorldToScreenPoint(wc::Vec3 w) const override {
    if (w.z <= 0) return {0, 0, w.z};
    return {270 + 1000 * w.x / w.z, 480 - 1000 * w.y / w.z, w.z};
  }
  wc::Vec3 Right() const override { return {1, 0, 0}; }
  wc::Vec3 Up() const override { return {0, 1, 0}; }
};

TEST(UiLayout, WorldCanvasIsALabelAtItsProjectionThatShrinksWithDistance) {
  UiBench ui;
  PinholeCamera camera;
  ui.ui->SetCameraSource([&]() -> const wc::IUiCamera* { return &camera; });
  auto& canvas = ui.MakeCanvas("Label");
  canvas.SetRenderMode(wc::CanvasRenderMode::world);
  canvas.SetUnitsPerPixel(0.01f);
  auto& rt = canvas.gameObject().AddComponent<wc::RectTransform>();
  rt.SetSizeDelta({100, 50});
  canvas.transform().SetPosition({1, 2, 10});

  wc::Rect near = rt.ScreenBounds();
  EXPECT_NEAR(near.center().x, 270 + 100, 1e-3f);
  EXPECT_NEAR(near.center().y, 480 - 200, 1e-3f);
  EXPECT_NEAR(near.size.x, 100, 1e-3f);  // 1 m wide at 10 m with a 1000 px focal length

  canvas.transform().SetPosition({1, 2, 20});
  EXPECT_NEAR(rt.ScreenBounds().size.x, 50, 1e-3f);

  canvas.transform().SetPosition({1, 2, -5});  // behind the camera
  EXPECT_FALSE(rt.Geometry());
  ui.ui->SetCameraSource(nullptr);
}

TEST(UiLayout, AWorldLabelWithAMaxScaleStopsGrowingNearTheCameraButNotADecal) {
  UiBench ui;
  PinholeCamera camera;
  ui.ui->SetCameraSource([&]() -> const wc::IUiCamera* { return &camera; });
  wc::Screen::SetSize(540, 960);  // a screen canvas draws a reference pixel as half a pixel
  auto& canvas = ui.MakeCanvas("Sign");
  canvas.SetRenderMode(wc::CanvasRenderMode::world);
  canvas.SetUnitsPerPixel(0.01f);
  canvas.SetMaxScale(1);  // at most what the HUD would draw: 50 px for its 100 reference px
  auto& rt = canvas.gameObject().AddComponent<wc::RectTransform>();
  rt.SetSizeDelta({100, 50});
  struct Case {
    float distance, width;
    bool depthTest;
  } cases[] = {
      {40, 25, false},  // far: its true size
      {20, 50, false},  // exactly the limit
      {5, 50, false},   // close: held at the limit, where it would be 200 px
      {5, 200, true},   // a decal belongs to the scene and keeps its perspective
  };
  for (const Case& c : cases) {
    canvas.SetDepthTest(c.depthTest);
    canvas.transform().SetPosition({1, 2, c.distance});
    wc::Rect b = rt.ScreenBounds();
    SCOPED_TRACE(::testing::Message() << c.distance << " m" << (c.depthTest ? ", depth-tested" : ""));
    EXPECT_NEAR(b.size.x, c.width, 1e-2f);
    EXPECT_NEAR(b.size.y, c.width / 2, 1e-2f);
    // It stays on its anchor point.
    EXPECT_NEAR(b.center().x, 270 + 1000 / c.distance, 1e-2f);
    EXPECT_NEAR(b.center().y, 480 - 2000 / c.distance, 1e-2f);
  }
  wc::Screen::SetSize(1080, 1920);  // the limit follows the window: the same share of the screen
  canvas.SetDepthTest(false);
  canvas.transform().SetPosition({1, 2, 5});
  EXPECT_NEAR(rt.ScreenBounds().size.x, 100, 1e-2f);
  ui.ui->SetCameraSource(nullptr);
}

TEST(UiLayout, WorldCanvasFollowsTheMainCameraByDefault) {
  UiBench ui;
  auto& camObject = ui.engine().CreateObject("Camera");
  auto& camera = camObject.AddComponent<wc::Camera>();
  camera.SetIsMain(true);
  auto& canvas = ui.MakeCanvas("Label");
  canvas.SetRenderMode(wc::CanvasRenderMode::world);
  auto& rt = canvas.gameObject().AddComponent<wc::RectTransform>();
  rt.SetSizeDelta({100, 100});  // 1 m square at 0.01 m per reference pixel
  canvas.transform().SetPosition({0.5f, 0.2f, 10});

  wc::Vec3 expected = camera.WorldToScreenPoint({0.5f, 0.2f, 10});
  wc::Rect b = rt.ScreenBounds();
  EXPECT_NEAR(b.center().x, expected.x, 1e-2f);
  EXPECT_NEAR(b.center().y, expected.y, 1e-2f);
  // A metre at ten metres: the window height over 2 tan(fov / 2), over ten.
  float pixelsPerMetre = 960.0f / (2 * std::tan(camera.fieldOfView() * 0.5f * wc::kDeg2Rad)) / 10;
  EXPECT_NEAR(b.size.x, pixelsPerMetre, 0.5f);
  EXPECT_NEAR(b.size.y, pixelsPerMetre, 0.5f);

  camera.SetEnabled(false);  // no camera: the label is hidden
  EXPECT_FALSE(rt.Geometry());
}

TEST(UiLayout, AWorldCanvasThatTestsDepthCarriesItsPlanesDepthIntoTheDrawList) {
  UiBench ui;
  auto& camObject = ui.engine().CreateObject("Camera");
  camObject.transform().SetEulerAngles({50, 0, 0});
  camObject.transform().SetPosition({0, 10, -8});
  auto& camera = camObject.AddComponent<wc::Camera>();
  camera.SetIsMain(true);
  // A decal flat on the ground, and a label facing the camera that draws over everything.
  auto& decal = ui.MakeCanvas("Decal");
  decal.SetRenderMode(wc::CanvasRenderMode::world);
  decal.SetFaceCamera(false);
  decal.SetDepthTest(true);
  decal.transform().SetEulerAngles({90, 0, 0});
  decal.transform().SetPosition({1, 0, 2});
  decal.gameObject().AddComponent<wc::RectTransform>().SetSizeDelta({200, 200});
  decal.gameObject().AddComponent<wc::Image>();
  auto& sign = ui.MakeCanvas("Sign");
  sign.SetRenderMode(wc::CanvasRenderMode::world);
  sign.transform().SetPosition({-1, 2, 2});
  sign.gameObject().AddComponent<wc::Image>();

  ui.ui->UpdateLayout();
  wc::DrawList2D list;
  ui.ui->BuildDrawList(list);
  const wc::DrawCommand2D* tested = nullptr;
  int plain = 0;
  for (auto& c : list.commands) {
    if (c.depthTested) tested = &c;
    else ++plain;
  }
  ASSERT_NE(tested, nullptr);
  EXPECT_GE(plain, 1) << "the sign stays on top";
  // The plane gives the depth the camera's projection gives, at the middle and at a corner.
  auto depthOf = [&](wc::Vec3 world) {
    wc::Vec4 clip = camera.viewProjectionMatrix() * wc::Vec4(world, 1);
    return clip.z / clip.w;
  };
  for (wc::Vec3 p : {wc::Vec3(1, 0, 2), wc::Vec3(1.9f, 0, 2.9f), wc::Vec3(0.2f, 0, 1.2f)}) {
    wc::Vec3 s = camera.WorldToScreenPoint(p);
    float planeDepth = tested->depth.a * s.x + tested->depth.b * s.y + tested->depth.c;
    EXPECT_NEAR(planeDepth, depthOf(p), 1e-4f) << p.x << "," << p.z;
  }
}

}  // namespace
