// The UI canvas: screen-space and world-space canvases of rectangular elements, images, text and
// buttons, laid out from a 1080x1920 portrait reference to any window.
//
// Space. Every element lives in reference pixels with +y up (like the rest of the engine); the
// canvas maps them to window pixels (origin top left, y down) at the end. A screen canvas scales
// by s = min(width / 1080, height / 1920): the whole reference frame always fits, and the spare
// width (landscape, wide phones) or height (tall phones) goes to the anchors, so an element pinned
// to an edge stays on that edge and a stretched one grows. A world canvas sits at its transform in
// the 3D scene, `unitsPerPixel` metres per reference pixel, and is drawn as a flat label at the
// projection of its position (facing the camera unless faceCamera is false), so it shrinks with
// distance; it needs a camera (UiModule::SetCamera) and is hidden behind it. With depthTest it is
// drawn into the scene's depth, so the 3D parts in front of it cover it (a decal on the ground).
//
// Elements. A scene object below a Canvas is an element. Its RectTransform places it in its
// parent's rectangle (anchors, pivot, anchoredPosition, sizeDelta); an object without one fills
// its parent. The object's Transform adds on top: localPosition x/y moves it (reference pixels),
// localScale scales it about its pivot, the z of localRotation turns it - so transform tweens
// animate UI. activeInHierarchy shows and hides; later siblings draw on top of earlier ones.
// A canvas inside another canvas is a plain element of the outer one. A HorizontalLayoutGroup
// (HorizontalLayoutGroup.h) places its object's children in a row instead of by their anchors.
//
// Dependencies: scene objects and components, the tween library (UiTweens.h); the UI module
// (UiModule.h) does layout, input routing and drawing.
//
// Index: Rect, UiGeometry - UiBehaviour - Canvas - RectTransform - CanvasGroup - Graphic - Image
//        - Text - Button - DeviceLocale.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerInstance.h"
#include "engine/data/Enum.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <cmath>
#include <cstdint>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wc {

inline constexpr Vec2 kReferenceResolution{1080, 1920};

// An axis-aligned rectangle: min corner and size.
struct Rect {
  Vec2 min{0}, size{0};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// A 2D affine map (glm::mat3, column-major; the last row is 0 0 1).
using Affine2 = glm::mat3;
inline Vec2 Apply(const Affine2& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1.0f)); }

// Where an element is: its rectangle in its own space (reference pixels, y up, origin at its
// pivot) and the map from that space to window pixels.
struct UiGeometry {
  Affine2 toScreen{1};
  Vec2 size{0};
  Vec2 pivot{0.5f};
  float canvasScale = 1;  // window pixels per reference pixel of the canvas (before element scales)
  Rect LocalRect() const { return {-size * pivot, size}; }
};

// The element geometry of a scene object now (layout follows every change at once), or nullopt
// when it is not on an active, visible canvas.
std::optional<UiGeometry> ComputeUiGeometry(const GameObject& obj);

// --- UiBehaviour -------------------------------------------------------------------------------

// The base of the UI components, so the layout pass tells them apart with one cast.
class UiBehaviour : public Component {
 public:
  enum class Kind { RectTransform, Canvas, CanvasGroup, Graphic, Button, LayoutGroup };
  virtual Kind UiKind() const = 0;
};

// --- Canvas ------------------------------------------------------------------------------------

WC_ENUM(CanvasRenderMode, screen, world)

class Canvas final : public UiBehaviour {
 public:
  Kind UiKind() const override { return Kind::Canvas; }
  void VisitFields(FieldVisitor& v) override {
    UiBehaviour::VisitFields(v);
    v.Optional("sortOrder", _sortOrder);
    v.Optional("renderMode", _renderMode);
    v.Optional("faceCamera", _faceCamera);
    v.Optional("unitsPerPixel", _unitsPerPixel);
    v.Optional("depthTest", _depthTest);
    v.Optional("maxScale", _maxScale, {.min = 0});
  }
  void OnEnable() override;
  void OnDisable() override;

  // Higher draws on top and takes presses first. World canvases draw below screen canvases.
  int sortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }
  CanvasRenderMode renderMode() const { return _renderMode; }
  void SetRenderMode(CanvasRenderMode m) { _renderMode = m; }
  bool faceCamera() const { return _faceCamera; }
  void SetFaceCamera(bool on) { _faceCamera = on; }
  float unitsPerPixel() const { return _unitsPerPixel; }
  void SetUnitsPerPixel(float u) { _unitsPerPixel = u; }
  // A world canvas drawn into the scene: whatever stands in front of it (the car on a pad's
  // icon) hides it. Off, a world label is drawn over the scene.
  bool depthTest() const { return _depthTest; }
  void SetDepthTest(bool on) { _depthTest = on; }
  // The most a world label grows as the camera comes close, in multiples of the size a screen
  // canvas gives a reference pixel (so the same at every window size): a sign seen from a close-up
  // camera stays a sign instead of filling the screen. 0: no limit. Depth-tested canvases are
  // part of the scene (a decal on the ground) and always keep their true size.
  float maxScale() const { return _maxScale; }
  void SetMaxScale(float s) { _maxScale = s; }

  // Window pixels per reference pixel of a screen canvas in a window of w x h.
  static float ScreenScale(int width, int height);
  // Enabled canvases in the order they were enabled (the layout pass picks the outermost ones).
  static std::vector<Canvas*> EnabledCanvases();

 private:
  int32_t _sortOrder = 0;
  CanvasRenderMode _renderMode = CanvasRenderMode::screen;
  bool _faceCamera = true;
  float _unitsPerPixel = 0.01f;
  bool _depthTest = false;
  float _maxScale = 0;
};

// --- RectTransform -----------------------------------------------------------------------------

class RectTransform final : public UiBehaviour {
 public:
  Kind UiKind() const override { return Kind::RectTransform; }
  void VisitFields(FieldVisitor& v) override {
    UiBehaviour::VisitFields(v);
    v.Optional("anchorMin", _anchorMin);
    v.Optional("anchorMax", _anchorMax);
    v.Optional("pivot", _pivot);
    v.Optional("anchoredPosition", _anchoredPosition);
    v.Optional("sizeDelta", _sizeDelta);
  }

  // Anchors are fractions of the parent's rectangle, (0, 0) its bottom left. Equal anchors pin
  // a point (sizeDelta is then the size); apart, the element stretches with the parent and
  // sizeDelta is added to the anchored span.
  Vec2 anchorMin() const { return _anchorMin; }
  Vec2 anchorMax() const { return _anchorMax; }
  Vec2 pivot() const { return _pivot; }
  Vec2 anchoredPosition() const { return _anchoredPosition; }
  Vec2 sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(Vec2 v) { _anchorMin = v; }
  void SetAnchorMax(Vec2 v) { _anchorMax = v; }
  void SetAnchors(Vec2 min, Vec2 max) { _anchorMin = min, _anchorMax = max; }
  void SetPivot(Vec2 v) { _pivot = v; }
  void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }
  void SetSizeDelta(Vec2 v) { _sizeDelta = v; }

  // Geometry now (reference pixels; nullopt / zero when not on a visible canvas).
  std::optional<UiGeometry> Geometry() const { return ComputeUiGeometry(gameObject()); }
  // The rectangle in the element's own space, relative to its pivot.
  Rect rect() const;
  // A window pixel to the element's own space and back.
  Vec2 ScreenToLocal(Vec2 screen) const;
  Vec2 LocalToScreen(Vec2 local) const;
  // Axis-aligned window-pixel bounds, and the centre of the rectangle in window pixels.
  Rect ScreenBounds() const;
  Vec2 ScreenCenter() const;

 private:
  Vec2 _anchorMin{0.5f}, _anchorMax{0.5f}, _pivot{0.5f};
  Vec2 _anchoredPosition{0};
  Vec2 _sizeDelta{100, 100};
};

// --- CanvasGroup -------------------------------------------------------------------------------

// Fades, disables or lets presses through a whole subtree at once.
class CanvasGroup final : public UiBehaviour {
 public:
  Kind UiKind() const override { return Kind::CanvasGroup; }
  void VisitFields(FieldVisitor& v) override {
    UiBehaviour::VisitFields(v);
    v.Optional("alpha", _alpha);
    v.Optional("interactable", _interactable);
    v.Optional("blocksRaycasts", _blocksRaycasts);
  }
  float alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = std::isfinite(a) ? Clamp01(a) : 1.0f; }
  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
};

// --- Graphic -----------------------------------------------------------------------------------

class UiMeshBuilder;

// Something drawn: an Image or a Text. A raycast target takes presses (and hides the world and
// the elements below it from them).
class Graphic : public UiBehaviour {
 public:
  Kind UiKind() const override { return Kind::Graphic; }
  void VisitFields(FieldVisitor& v) override {
    UiBehaviour::VisitFields(v);
    v.Optional("color", _color);
    v.Optional("raycastTarget", _raycastTarget);
  }
  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  void SetAlpha(float a) { _color.a = a; }
  bool raycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }

  // Emits this graphic's triangles in its own space. `rect` is the element's rectangle and
  // `pixelScale` the window pixels per reference pixel it is drawn at.
  virtual void Populate(UiMeshBuilder& mesh, const Rect& rect, float pixelScale) = 0;

 private:
  Color _color{1, 1, 1, 1};
  bool _raycastTarget = true;
};

// --- Image -------------------------------------------------------------------------------------

WC_ENUM(FillMethod, none, horizontal, vertical, radial360)
// Where the filled part starts: horizontal fills from left or right, vertical from bottom or top,
// radial360 from the given edge's middle, turning clockwise unless fillClockwise is false.
WC_ENUM(FillOrigin, bottom, top, left, right)

// A sprite from the procedural atlas (see UiSprites.h for the names), tinted by its colour.
// Sprites with a border ("roundedRect", "cell") are drawn nine-sliced: their corners keep their
// size (times borderScale) however the rectangle stretches; "pill" keeps its ends round.
class Image final : public Graphic {
 public:
  void VisitFields(FieldVisitor& v) override {
    Graphic::VisitFields(v);
    v.Optional("sprite", _sprite);
    v.Optional("fillMethod", _fillMethod);
    v.Optional("fillOrigin", _fillOrigin);
    v.Optional("fillAmount", _fillAmount);
    v.Optional("fillClockwise", _fillClockwise);
    v.Optional("preserveAspect", _preserveAspect);
    v.Optional("borderScale", _borderScale);
  }
  const std::string& sprite() const { return _sprite; }
  void SetSprite(std::string name);
  FillMethod fillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  FillOrigin fillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(FillOrigin o) { _fillOrigin = o; }
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float f) { _fillAmount = std::isfinite(f) ? Clamp01(f) : 0.0f; }
  bool fillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool on) { _fillClockwise = on; }
  bool preserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool on) { _preserveAspect = on; }

  void Populate(UiMeshBuilder& mesh, const Rect& rect, float pixelScale) override;

 private:
  int SpriteIndex();
  std::string _sprite = "white";
  FillMethod _fillMethod = FillMethod::none;
  FillOrigin _fillOrigin = FillOrigin::bottom;
  float _fillAmount = 1;
  bool _fillClockwise = true;
  bool _preserveAspect = false;
  float _borderScale = 1;
  std::string _resolvedName;  // the name _spriteIndex was looked up for
  int _spriteIndex = -1;
};

// --- Text --------------------------------------------------------------------------------------

WC_ENUM(TextAlignment, left, center, right)
WC_ENUM(TextVerticalAlignment, top, middle, bottom)

// A label in DejaVu Sans. fontSize is the em size in reference pixels. With richText, colour tags
// switch colours inside the text: <color="green">, <color=grey>, <color=#RRGGBB> (or #RRGGBBAA)
// and </color>; named colours are green, grey (gray), red, white, yellow, black, orange, blue.
// Anything else in angle brackets prints as written. With wordWrap, lines break at spaces to fit
// the rectangle's width (a word wider than the rectangle breaks where it must); "\n" always breaks.
class Text final : public Graphic {
 public:
  void VisitFields(FieldVisitor& v) override {
    Graphic::VisitFields(v);
    v.Optional("text", _text);
    v.Optional("fontSize", _fontSize);
    v.Optional("bold", _bold);
    v.Optional("alignment", _alignment);
    v.Optional("verticalAlignment", _verticalAlignment);
    v.Optional("wordWrap", _wordWrap);
    v.Optional("richText", _richText);
    v.Optional("lineSpacing", _lineSpacing);
  }
  const std::string& text() const { return _text; }
  void SetText(std::string t) { _text = std::move(t); }
  float fontSize() const { return _fontSize; }
  void SetFontSize(float s) { _fontSize = s; }
  bool bold() const { return _bold; }
  void SetBold(bool on) { _bold = on; }
  TextAlignment alignment() const { return _alignment; }
  void SetAlignment(TextAlignment a) { _alignment = a; }
  TextVerticalAlignment verticalAlignment() const { return _verticalAlignment; }
  void SetVerticalAlignment(TextVerticalAlignment a) { _verticalAlignment = a; }
  bool wordWrap() const { return _wordWrap; }
  void SetWordWrap(bool on) { _wordWrap = on; }
  bool richText() const { return _richText; }
  void SetRichText(bool on) { _richText = on; }

  // The size the text takes unwrapped (reference pixels): the widest line and all lines' height.
  Vec2 PreferredSize() const;
  // Lines after wrapping in the current rectangle (1 for empty text); for tests and fitting.
  int LineCount() const;

  void Populate(UiMeshBuilder& mesh, const Rect& rect, float pixelScale) override;

  struct Layout;  // cached glyph layout, defined with the text engine

 private:
  const Layout& LayoutFor(float width, bool wrap) const;
  std::string _text;
  float _fontSize = 40;
  bool _bold = false;
  TextAlignment _alignment = TextAlignment::center;
  TextVerticalAlignment _verticalAlignment = TextVerticalAlignment::middle;
  bool _wordWrap = true;
  bool _richText = true;
  float _lineSpacing = 1;
  mutable std::shared_ptr<Layout> _layout;  // a cache: every use checks it still matches
};

// --- Button ------------------------------------------------------------------------------------

// A press target. A click is a pointer going down and up on the same button; onClick is raised
// then, unless the button (or a CanvasGroup above it) is not interactable. Pressed, its graphics
// and those below it darken; not interactable, they turn grey.
class Button final : public UiBehaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  Kind UiKind() const override { return Kind::Button; }
  void VisitFields(FieldVisitor& v) override {
    UiBehaviour::VisitFields(v);
    v.Optional("interactable", _interactable);
  }
  void OnDisable() override { _pressedBy->clear(); }

  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  // Interactable here and in every CanvasGroup above.
  bool IsInteractable() const;
  bool IsPressed() const { return !_pressedBy->empty(); }

  Event<> onClick;
  // A click on the button while it is itself not interactable: the player tried, and a refusal
  // (a buzz, a shake) can answer. A CanvasGroup that is not interactable takes no presses at all.
  Event<> onRefusedClick;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  bool _interactable = true;
  PerInstance<std::vector<int>> _pressedBy;  // pointers holding it down
};

// --- Formatting --------------------------------------------------------------------------------

// The device's locale for numbers in labels: fmt::format(DeviceLocale(), "{:L}", cash). Falls
// back to the classic locale when the environment names one the system does not have.
const std::locale& DeviceLocale();

}  // namespace wc
