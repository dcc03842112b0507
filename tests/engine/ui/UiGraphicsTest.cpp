/*
 * Checks what the UI draws, mostly by reading back the draw list after running frames. A typical
 * test makes a UiBench and a canvas, adds an image or a text, sets its properties, runs frames and
 * then measures the vertices, indices or colours that result. Two helpers reduce a list to its
 * covered area or its bounding box, so a test need not know how a shape is cut into triangles.
 * Other tests look at the atlas pixels, at text layout without drawing, at the mesh builder on its
 * own and at tweens that outlive their image.
 */
#include "engine/core/Log.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using wildcat::test::UiBench;
using wc::Vec2;

// The area the draw list covers (triangles may not overlap in these tests).
float CoveredArea(const wc::DrawList2D& list) {
  float area = 0;
  // Written as i + 2 < size because size - 2 would wrap around on an empty list; an empty list
  // gives an area of 0.
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const auto& a = list.vertices[list.indices[i]];
    const auto& b = list.vertices[list.indices[i + 1]];
    const auto& c = list.vertices[list.indices[i + 2]];
    // Half the cross product of two edges; the absolute value makes the winding order irrelevant.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// Bounds of all vertices in window pixels, y down. An empty list gives a hugely negative size, so
// a caller that may have drawn nothing should check the size first.
wc::Rect VertexBounds(const wc::DrawList2D& list) {
  Vec2 lo{1e9f}, hi{-1e9f};
  for (auto& v : list.vertices) {
    lo = glm::min(lo, Vec2(v.x, v.y));
    hi = glm::max(hi, Vec2(v.x, v.y));
  }
  return {lo, hi - lo};
}

TEST(UiImage, FillMethodsCoverTheFilledShareOfTheRectangle) {
  struct Case {
    const char* name;
    wc::FillMethod method;
    wc::FillOrigin origin;
    float amount;
    float share;
  };
  const Case cases[] = {
      {"none ignores the amount", wc::FillMethod::none, wc::FillOrigin::bottom, 0.3f, 1},
      {"horizontal", wc::FillMethod::horizontal, wc::FillOrigin::left, 0.25f, 0.25f},
      {"vertical from the top", wc::FillMethod::vertical, wc::FillOrigin::top, 0.6f, 0.6f},
      {"radial quarter", wc::FillMethod::radial360, wc::FillOrigin::top, 0.25f, 0.25f},
      // Radial fill turns by angle: on a square, every eighth of a turn from an edge covers an
      // eighth of the area.
      {"radial five eighths", wc::FillMethod::radial360, wc::FillOrigin::bottom, 0.625f, 0.625f},
      {"radial full", wc::FillMethod::radial360, wc::FillOrigin::left, 1, 1},
      {"empty", wc::FillMethod::radial360, wc::FillOrigin::left, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiBench ui(1080, 1920);
    auto& canvas = ui.MakeCanvas();
    auto& image = ui.MakeImage(canvas.gameObject(), "fill", {0.5f, 0.5f}, {0, 0}, {400, 400});
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillAmount(c.amount);
    ui.Frames();
    // The full square is 160000 square pixels, so a quarter fill must cover 40000, within one
    // square pixel.
    EXPECT_NEAR(CoveredArea(wc::UiDrawList()), 400 * 400 * c.share, 1.0f);
  }
}

TEST(UiImage, HorizontalFillGrowsFromItsOrigin) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "bar", {0.5f, 0.5f}, {0, 0}, {400, 100});
  image.SetFillMethod(wc::FillMethod::horizontal);
  image.SetFillAmount(0.5f);
  image.SetFillOrigin(wc::FillOrigin::right);
  ui.Frames();
  wc::Rect b = VertexBounds(wc::UiDrawList());
  // The whole bar runs from 340 to 740. Half of it, filled from the right, leaves 540 to 740.
  EXPECT_FLOAT_EQ(b.min.x, 540);
  EXPECT_FLOAT_EQ(b.max().x, 740);
}

TEST(UiImage, NineSlicedSpriteKeepsItsCornersWhenStretched) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "panel", {0.5f, 0.5f}, {0, 0}, {800, 200});
  image.SetSprite("roundedRect");
  ui.Frames();
  const auto& list = wc::UiDrawList();
  // Nine quads of two triangles each, so 54 indices.
  EXPECT_EQ(list.indices.size(), 9u * 6u);
  // The first quad is the bottom-left corner: as big as the sprite's border, not stretched.
  const auto& sprite = wc::ui::Atlas::Get().Sprite(wc::ui::Atlas::Get().FindSprite("roundedRect"));
  EXPECT_FLOAT_EQ(list.vertices[1].x - list.vertices[0].x, sprite.border);
  // Vertex 3 lies above vertex 0. Window y runs down, so the height is 0 minus 3 and not the
  // reverse.
  EXPECT_FLOAT_EQ(list.vertices[0].y - list.vertices[3].y, sprite.border);
}

TEST(UiImage, UnknownSpriteIsReportedAndDrawnPlain) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "icon", {0.5f, 0.5f}, {0, 0}, {100, 100});
  image.SetSprite("no-such-sprite");
  // Capture starts after SetSprite, so the report has to come from the frames and not from the
  // setter.
  wc::ScopedReportCapture reports;
  ui.Frames(3);
  EXPECT_TRUE(reports.Has("ui.unknown_sprite"));
  EXPECT_EQ(reports.Reports().size(), 1u);  // once, not every frame
  // A single quad: the image is still drawn, without the missing sprite.
  EXPECT_EQ(wc::UiDrawList().indices.size(), 6u);
}

TEST(UiImage, EveryDocumentedSpriteIsInTheAtlas) {
  for (const char* name : {"white", "circle", "ring", "softCircle", "roundedRect", "pill", "cell", "arrow", "triangle",
                           "hand", "star", "lock", "unlock", "check", "cross", "plus", "fuel", "drop", "oil", "cash",
                           "coin", "gear"}) {
    int i = wc::ui::Atlas::Get().FindSprite(name);
    ASSERT_GE(i, 0) << name;
    // Each shape leaves something visible and something clear (the white square aside).
    const auto& s = wc::ui::Atlas::Get().Sprite(i);
    const auto& img = wc::ui::Atlas::Get().image();
    int opaque = 0, clear = 0;
    for (int y = 0; y < s.size.y; ++y) {
      for (int x = 0; x < s.size.x; ++x) {
        // Index of the pixel's alpha byte: whole rows first, then the column, four bytes a pixel
        // with alpha last.
        uint8_t a = img.rgba[(size_t(s.pos.y + y) * size_t(img.width) + size_t(s.pos.x + x)) * 4 + 3];
        // Each comparison adds 0 or 1. Alphas from 30 to 200, such as soft edges, count as neither
        // opaque nor clear.
        opaque += a > 200;
        clear += a < 30;
      }
    }
    EXPECT_GT(opaque, 0) << name;
    if (std::string(name) != "white") {
      EXPECT_GT(clear, 0) << name;
    }
  }
}

TEST(UiText, WrapsAtSpacesToFitTheWidth) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& r = ui.MakeElement(canvas.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {300, 400});
  auto& text = r.gameObject().AddComponent<wc::Text>();
  text.SetFontSize(40);
  text.SetText("one two three four five six");
  // No frame has run yet, so the line count must come from a layout made on request, and each
  // setter below must make the old layout stale.
  EXPECT_GT(text.LineCount(), 1);
  text.SetWordWrap(false);
  EXPECT_EQ(text.LineCount(), 1);
  text.SetText("line\nbreak");
  EXPECT_EQ(text.LineCount(), 2);
  text.SetText("");
  EXPECT_EQ(text.LineCount(), 1);

  // A word wider than the rectangle breaks where it must, and every line fits.
  text.SetWordWrap(true);
  text.SetText("Supercalifragilisticexpialidocious");
  EXPECT_GT(text.LineCount(), 1);
  ui.Frames();
  wc::Rect b = VertexBounds(wc::UiDrawList());
  // One pixel of tolerance over the 300 px rectangle.
  EXPECT_LE(b.size.x, 300 + 1);
}

TEST(UiText, AlignmentPlacesTheTextInsideItsRectangle) {
  struct Case {
    wc::TextAlignment h;
    wc::TextVerticalAlignment v;
    float expectX;  // where the glyph bounds sit: 0 left edge, 0.5 centre, 1 right edge
    float expectY;  // 0 bottom, 0.5 middle, 1 top
  };
  const Case cases[] = {
      {wc::TextAlignment::left, wc::TextVerticalAlignment::top, 0, 1},
      {wc::TextAlignment::center, wc::TextVerticalAlignment::middle, 0.5f, 0.5f},
      {wc::TextAlignment::right, wc::TextVerticalAlignment::bottom, 1, 0},
  };
  for (const auto& c : cases) {
    UiBench ui(1080, 1920);
    auto& canvas = ui.MakeCanvas();
    auto& r = ui.MakeElement(canvas.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {800, 600});
    auto& text = r.gameObject().AddComponent<wc::Text>();
    text.SetText("HUD");
    text.SetFontSize(60);
    text.SetAlignment(c.h);
    text.SetVerticalAlignment(c.v);
    ui.Frames();
    wc::Rect b = VertexBounds(wc::UiDrawList());
    // Without glyphs the bounds are meaningless, and so are the fractions worked out from them.
    ASSERT_GT(b.size.x, 0);
    wc::Rect area = r.ScreenBounds();
    // Slack is the room the glyphs leave free. The share of it on the left tells the alignment:
    // with 700 px free, 350 px on the left gives 0.5, and 0 px means flush left.
    float slackX = area.size.x - b.size.x, slackY = area.size.y - b.size.y;
    float fx = (b.min.x - area.min.x) / slackX;
    // The share above the glyphs is 0 at the top, so it is turned round to match expectY, where 1
    // is the top.
    float fy = 1 - (b.min.y - area.min.y) / slackY;  // window y runs down
    EXPECT_NEAR(fx, c.expectX, 0.03f) << int(c.h);
    EXPECT_NEAR(fy, c.expectY, 0.08f) << int(c.v);
  }
}

TEST(UiText, ColourTagsColourTheirGlyphs) {
  UiBench ui(1080, 1920);
  auto& canvas = ui.MakeCanvas();
  auto& r = ui.MakeElement(canvas.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {800, 200});
  auto& text = r.gameObject().AddComponent<wc::Text>();
  text.SetText("<color=\"grey\">5<color=\"green\">\u21926");
  ui.Frames();
  const auto& v = wc::UiDrawList().vertices;
  // Four vertices to a glyph, so indices 0, 4 and 8 below are the first vertex of each. The tags
  // themselves add none.
  ASSERT_EQ(v.size(), 12u);  // three glyphs: 5, the arrow, 6
  EXPECT_EQ(v[0].r, 128);
  EXPECT_EQ(v[0].g, 128);
  EXPECT_EQ(v[4].r, 0);
  EXPECT_EQ(v[4].g, 128);
  // The 6 follows the arrow with no tag between them, and the green one is never closed, so it
  // stays green.
  EXPECT_EQ(v[8].g, 128);
}

TEST(UiText, PreferredSizeGrowsWithTheFont) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& text = ui.MakeElement(canvas.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject().AddComponent<wc::Text>();
  text.SetText("12,345");
  text.SetFontSize(40);
  Vec2 small = text.PreferredSize();
  text.SetFontSize(80);
  Vec2 big = text.PreferredSize();
  EXPECT_GT(small.x, 0);
  // The tolerance is 5 percent of the small size: a width of 100 allows 195 to 205 after doubling.
  EXPECT_NEAR(big.x, small.x * 2, small.x * 0.05f);
  EXPECT_NEAR(big.y, small.y * 2, small.y * 0.05f);
}

TEST(UiText, DeviceLocaleFormatsNumbers) {
  // Whatever the locale, formatting through it works and keeps the digits.
  std::string s = fmt::format(wc::DeviceLocale(), "{:L}", 1234567);
  std::string digits;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') digits += ch;
  EXPECT_EQ(digits, "1234567");
}

TEST(UiDrawList, ACanvasIsOneDrawCommandInWindowPixels) {
  UiBench ui(540, 960);
  auto& canvas = ui.MakeCanvas();
  ui.MakeImage(canvas.gameObject(), "a", {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& label = ui.MakeElement(canvas.gameObject(), "b", {0.5f, 0.5f}, {0, 0}, {400, 100}).gameObject().AddComponent<wc::Text>();
  label.SetText("Cash 100");
  ui.MakeImage(canvas.gameObject(), "c", {0, 0}, {0, 0}, {100, 100}).SetSprite("gear");
  ui.Frames();
  const auto& list = wc::UiDrawList();
  EXPECT_EQ(list.screenWidth, 540);
  EXPECT_EQ(list.screenHeight, 960);
  ASSERT_EQ(list.commands.size(), 1u);
  // Images and glyphs draw from the same atlas texture, which is what lets a text between two
  // images share their single command.
  EXPECT_EQ(list.commands[0].texture, &wc::ui::Atlas::Get().image());
  EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
  for (auto& v : list.vertices) {
    // The gear is placed at the window's corner and may hang over its edge, so 50 px is allowed on
    // either side.
    EXPECT_GE(v.x, -50);
    EXPECT_LE(v.x, 540 + 50);
  }
}

TEST(UiDrawList, ColoursRoundToTheNearestByteAfterTintAndGrey) {
  struct Case {
    wc::Color colour;
    wc::UiColorMod mod;
    std::array<int, 4> bytes;  // r, g, b, a; a of 0 draws nothing
  };
  const wc::UiColorMod plain, halfTint{{0.5f, 1, 1, 0.5f}, false}, grey{{1, 1, 1, 1}, true};
  // A channel goes from byte 0 to 1 at 0.5 / 255, and these lie just either side of that. As an
  // alpha, below rounds to 0, which the last case relies on.
  const float below = 0.5f / 255 - 1e-6f, above = 0.5f / 255 + 1e-6f;
  // In the grey case red has a grey level of 0.3, and 0.3 * 0.75 + 0.1 = 0.325, which times 255 is
  // 82.9 and rounds to 83; the alpha is 0.8 * 255 = 204.
  const Case cases[] = {
      {{0, 1, 0.5f, 1}, plain, {0, 255, 128, 255}},          // 127.5 rounds up
      {{below, above, 2, 1}, plain, {0, 1, 255, 255}},       // either side of a half; above 1 clamps
      {{-0.3f, 0.2f, 1, 1}, plain, {0, 51, 255, 255}},       // below 0 clamps
      {{1, 1, 1, 1}, halfTint, {128, 255, 255, 128}},       // the tint multiplies before rounding
      {{1, 0, 0, 1}, grey, {83, 83, 83, 204}},               // 255 * (0.3 * 0.75 + 0.1), alpha * 0.8
      {{1, 1, 1, below}, plain, {0, 0, 0, 0}},               // fully transparent: no quad
  };
  for (const Case& c : cases) {
    wc::DrawList2D list;
    wc::UiMeshBuilder mesh(list);
    // The transform is the identity, so the colour modifier is the only thing that changes the
    // quad's look.
    mesh.Begin(wc::Affine2(1), c.mod);
    mesh.Quad({0, 0}, {1, 1}, {0, 0}, {1, 1}, c.colour);
    mesh.Finish();
    // An alpha byte of 0 emits no quad, so there is no vertex to read and the case ends here.
    if (c.bytes[3] == 0) {
      EXPECT_TRUE(list.vertices.empty());
      continue;
    }
    ASSERT_EQ(list.vertices.size(), 4u);
    const auto& v = list.vertices[0];
    EXPECT_EQ((std::array<int, 4>{v.r, v.g, v.b, v.a}), c.bytes)
        << c.colour.r << " " << c.colour.g << " " << c.colour.b << " " << c.colour.a;
  }
}

TEST(UiTweens, DriveImageColourAndFillAndEndWithTheImage) {
  UiBench ui;
  auto& canvas = ui.MakeCanvas();
  auto& image = ui.MakeImage(canvas.gameObject(), "fill", {0.5f, 0.5f}, {0, 0}, {100, 100});
  image.SetFillMethod(wc::FillMethod::radial360);
  image.SetFillAmount(0);
  wc::Tweens::FillAmount(image, 1, 0.5f).SetEase(wc::Ease::Linear);
  wc::Tweens::Color(image, {1, 0, 0, 1}, 0.5f);
  EXPECT_TRUE(wc::Tweens::IsTweening(image));
  // Both tweens last half a second, so one second takes them past their end, and the values must
  // then be exactly the targets.
  ui.env.Seconds(1);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
  EXPECT_EQ(image.color(), (wc::Color{1, 0, 0, 1}));

  // The fade lasts a second and only three frames run before the image is destroyed, so it is
  // still under way at that point.
  wc::Tweens::Fade(image, 0, 1);
  ui.Frames(3);
  wc::Destroy(image.gameObject());
  ui.Frames(40);  // the tween ends quietly instead of touching a dead image
  // The count covers the whole manager, so zero also shows that the two finished tweens were
  // removed.
  EXPECT_EQ(wc::TweenManager::Current().ActiveCount(), 0u);
}

}  // namespace
