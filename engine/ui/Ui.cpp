/*
 * Implements the behaviour behind the UI components: the list of enabled canvases, coordinate
 * queries, button presses and the triangles of images. The RectTransform queries ask for the
 * geometry afresh on each call and fall back to a default when there is none. A button tracks the
 * pointers holding it, and decides only at the click whether to raise onClick or onRefusedClick.
 * Image resolves its sprite name to an atlas index on first use, fits the rectangle, then emits a
 * plain quad, a nine-slice, a cropped quad or a fan.
 */
#include "engine/ui/Ui.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>

namespace wc {

WC_REGISTER_COMPONENT(Canvas);
WC_REGISTER_COMPONENT(RectTransform);
WC_REGISTER_COMPONENT(CanvasGroup);
WC_REGISTER_COMPONENT(Image);
WC_REGISTER_COMPONENT(Button);

// --- Canvas ------------------------------------------------------------------------------------

namespace {
std::vector<Ref<Canvas>>& CanvasList() {
  static std::vector<Ref<Canvas>> list;
  return list;
}
}  // namespace

void Canvas::OnEnable() { CanvasList().push_back(Ref<Canvas>(this)); }

void Canvas::OnDisable() {
  // Also drops references whose canvas is already gone.
  std::erase_if(CanvasList(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

std::vector<Canvas*> Canvas::EnabledCanvases() {
  auto& list = CanvasList();
  // Dead references go first, so the raw pointers returned are non-null. They do not keep a canvas
  // alive, so use them at once rather than storing them.
  std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
  std::vector<Canvas*> out;
  out.reserve(list.size());
  for (auto& r : list) out.push_back(r.get());
  return out;
}

float Canvas::ScreenScale(int width, int height) {
  // A window without area gets scale 1 instead of zero or a negative scale.
  if (width <= 0 || height <= 0) return 1;
  return std::min(float(width) / kReferenceResolution.x, float(height) / kReferenceResolution.y);
}

// --- RectTransform -----------------------------------------------------------------------------

Rect RectTransform::rect() const {
  Vec2 size = _sizeDelta;
  // Off a visible canvas only sizeDelta is known, which leaves out any stretch from the anchors.
  // Size 200x100 with pivot 0.5 gives a min corner of (-100, -50).
  if (auto g = Geometry()) size = g->size;
  return {-size * _pivot, size};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  auto g = Geometry();
  if (!g) return Vec2{0};
  Affine2 m = g->toScreen;
  // An element scaled to zero has no inverse. The fallback (0, 0) is also the pivot's own
  // position, so a caller cannot tell the two apart.
  if (std::abs(glm::determinant(m)) < 1e-12f) return Vec2{0};
  return Apply(glm::inverse(m), screen);
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
  auto g = Geometry();
  return g ? Apply(g->toScreen, local) : Vec2{0};
}

Rect RectTransform::ScreenBounds() const {
  auto g = Geometry();
  if (!g) return {};
  Rect r = g->LocalRect();
  // All four corners are mapped because rotation and the y flip can make any of them the extreme
  // one.
  Vec2 corners[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
  Vec2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
  for (auto c : corners) {
    Vec2 s = Apply(g->toScreen, c);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo, hi - lo};
}

Vec2 RectTransform::ScreenCenter() const {
  auto g = Geometry();
  return g ? Apply(g->toScreen, g->LocalRect().center()) : Vec2{0};
}

// --- Button ------------------------------------------------------------------------------------

bool Button::IsInteractable() const {
  if (!_interactable) return false;
  // The walk starts at the button's own object, so a group beside it counts too. Inactive or
  // disabled groups are ignored.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->gameObject().Components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->IsActiveAndEnabled() && !g->interactable()) return false;
  return true;
}

void Button::OnPointerDown(const PointerEventData& e) {
  // Each pointer id is held once, so with two fingers down the button stays pressed until both are
  // up.
  if (std::find(_pressedBy->begin(), _pressedBy->end(), e.pointerId) == _pressedBy->end()) _pressedBy->push_back(e.pointerId);
}

void Button::OnPointerUp(const PointerEventData& e) { std::erase(_pressedBy.get(), e.pointerId); }

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) {
    // Only the button's own flag raises the refusal; when just a group above blocks it, the click
    // ends silently.
    if (!_interactable) onRefusedClick.Invoke();
    return;
  }
  // Recorded before the handlers run, so the entry does not depend on what they do to this object.
  if (auto* ui = UiModule::Current()) ui->RecordClick(gameObject());
  onClick.Invoke();
}

// --- Image -------------------------------------------------------------------------------------

void Image::SetSprite(std::string name) {
  _sprite = std::move(name);
  _spriteIndex = -1;
}

int Image::SpriteIndex() {
  // The name is compared as well because VisitFields exposes _sprite directly, without the reset
  // in SetSprite.
  if (_spriteIndex >= 0 && _resolvedName == _sprite) return _spriteIndex;
  auto& atlas = ui::Atlas::Get();
  _resolvedName = _sprite;
  _spriteIndex = atlas.FindSprite(_sprite);
  if (_spriteIndex < 0) {
    std::string known;
    for (auto& n : atlas.SpriteNames()) known += (known.empty() ? "" : ", ") + n;
    ReportError("ui.unknown_sprite", "{}: no sprite \"{}\" (known: {}); drawn as \"white\"", gameObject().Path(), _sprite,
                known);
    // The fallback index is cached under the unknown name, so the error is not repeated on every
    // draw.
    _spriteIndex = atlas.WhiteSprite();
  }
  return _spriteIndex;
}

namespace {

// Where a ray from the rectangle's centre at `degrees` leaves it.
Vec2 EdgePoint(const Rect& r, float degrees) {
  float a = degrees * kDeg2Rad;
  Vec2 d{std::cos(a), std::sin(a)};
  Vec2 half = r.size * 0.5f;
  // Distance along the ray to the vertical edges, then to the horizontal ones; the nearer one is
  // the exit. For 200x100 at 45 degrees these are about 141 and 71, so the ray leaves through the
  // top, 50 right of centre.
  float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : std::numeric_limits<float>::max();
  float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : std::numeric_limits<float>::max();
  return r.center() + d * std::min(tx, ty);
}

}  // namespace

void Image::Populate(UiMeshBuilder& mesh, const Rect& rectIn, float) {
  Color c = color();
  if (c.a <= 0 || rectIn.size.x <= 0 || rectIn.size.y <= 0) return;
  auto& atlas = ui::Atlas::Get();
  const ui::AtlasSprite& sp = atlas.Sprite(SpriteIndex());
  Rect r = rectIn;
  if (_preserveAspect && sp.size.x > 0 && sp.size.y > 0) {
    float aspect = float(sp.size.x) / float(sp.size.y);
    // The largest rectangle of the sprite's proportions that fits, centred: a square sprite in
    // 200x100 becomes 100x100.
    Vec2 fit = r.size.x / r.size.y > aspect ? Vec2(r.size.y * aspect, r.size.y) : Vec2(r.size.x, r.size.x / aspect);
    r = {r.center() - fit * 0.5f, fit};
  }
  Vec2 p0 = Vec2(sp.pos), p1 = Vec2(sp.pos + sp.size);
  if (SpriteIndex() == atlas.WhiteSprite()) p0 += Vec2(1), p1 -= Vec2(1);  // sample well inside the solid square
  Vec2 uvTL = atlas.Uv(p0), uvBR = atlas.Uv(p1);
  auto uvAt = [&](Vec2 p) {
    // Rectangle y runs up while atlas v runs down, so the bottom edge takes uvBR.y.
    Vec2 f = (p - r.min) / r.size;
    return Vec2{uvTL.x + (uvBR.x - uvTL.x) * f.x, uvBR.y + (uvTL.y - uvBR.y) * f.y};
  };
  // Clamped again because VisitFields can set _fillAmount without going through SetFillAmount.
  const float fill = _fillMethod == FillMethod::none ? 1.0f : Clamp01(_fillAmount);
  if (fill <= 0) return;

  if (_fillMethod == FillMethod::none || fill >= 1) {
    // Only unfilled images are nine-sliced; one with a fill method stretches the whole sprite,
    // even at a fill of 1.
    if (sp.border > 0 && _fillMethod == FillMethod::none) {
      float b = sp.capsule ? std::min(r.size.x, r.size.y) * 0.5f : sp.border * std::max(0.0f, _borderScale);
      // Capped at half the size so opposite corners meet instead of overlapping. A 300x80 capsule
      // has b = 40, which leaves the middle row without height, and the loop skips it.
      float bx = std::min(b, r.size.x * 0.5f), by = std::min(b, r.size.y * 0.5f);
      // Uv converts a length here, not a position, which holds only while it is a pure scale
      // without an offset.
      Vec2 bu = atlas.Uv(Vec2(sp.border));
      float xs[4] = {r.min.x, r.min.x + bx, r.max().x - bx, r.max().x};
      float ys[4] = {r.min.y, r.min.y + by, r.max().y - by, r.max().y};
      float us[4] = {uvTL.x, uvTL.x + bu.x, uvBR.x - bu.x, uvBR.x};
      float vs[4] = {uvBR.y, uvBR.y - bu.y, uvTL.y + bu.y, uvTL.y};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
            mesh.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, c);
      return;
    }
    mesh.Quad(r.min, r.max(), uvTL, uvBR, c);
    return;
  }

  switch (_fillMethod) {
    case FillMethod::horizontal: {
      Rect part = r;
      part.size.x *= fill;
      if (_fillOrigin == FillOrigin::right) part.min.x = r.max().x - part.size.x;
      // UVs are taken from the cropped part, so the fill uncovers the sprite rather than squeezing
      // it.
      Vec2 a = uvAt(part.min), b = uvAt(part.max());
      mesh.Quad(part.min, part.max(), {a.x, b.y}, {b.x, a.y}, c);
      return;
    }
    case FillMethod::vertical: {
      Rect part = r;
      part.size.y *= fill;
      if (_fillOrigin == FillOrigin::top) part.min.y = r.max().y - part.size.y;
      Vec2 a = uvAt(part.min), b = uvAt(part.max());
      mesh.Quad(part.min, part.max(), {a.x, b.y}, {b.x, a.y}, c);
      return;
    }
    case FillMethod::radial360: {
      float start = _fillOrigin == FillOrigin::bottom ? -90.0f
                    : _fillOrigin == FillOrigin::top  ? 90.0f
                    : _fillOrigin == FillOrigin::left ? 180.0f
                                                      : 0.0f;
      float sweep = 360.0f * fill;
      float dir = _fillClockwise ? -1.0f : 1.0f;  // y is up: clockwise turns towards smaller angles
      // The fan: centre, the start edge point, the corners passed on the way, the end edge point.
      Vec2 half = r.size * 0.5f;
      // Corner angles measured from the start in the turning direction. From the top, clockwise,
      // at fill 0.25 on a square, they are 45, 315, 225 and 135; only 45 lies inside the sweep of
      // 90, so the fan is centre, top middle, top right corner, right middle.
      float cornerOffsets[4];
      int n = 0;
      for (Vec2 s : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
        float a = std::atan2(half.y * s.y, half.x * s.x) * kRad2Deg;
        float off = NormalizeAngle360(dir * (a - start));
        // Strict bounds leave out a corner that coincides with the start or end point, which are
        // added separately.
        if (off > 0 && off < sweep) cornerOffsets[n++] = off;
      }
      for (int i = 1; i < n; ++i)  // at most four: an insertion sort
        for (int j = i; j > 0 && cornerOffsets[j] < cornerOffsets[j - 1]; --j) std::swap(cornerOffsets[j], cornerOffsets[j - 1]);
      // Room for the centre, the start, four corners and the end.
      Vec2 pts[7], uvs[7];
      int k = 0;
      pts[k++] = r.center();
      pts[k++] = EdgePoint(r, start);
      for (int i = 0; i < n; ++i) pts[k++] = EdgePoint(r, start + dir * cornerOffsets[i]);
      pts[k++] = EdgePoint(r, start + dir * sweep);
      // Done before the reversal below, which flips both arrays alike and leaves the centre at
      // index 0.
      for (int i = 0; i < k; ++i) uvs[i] = uvAt(pts[i]);
      // Counter-clockwise fans keep one winding for the renderer, whatever the fill direction.
      if (_fillClockwise) std::reverse(pts + 1, pts + k), std::reverse(uvs + 1, uvs + k);
      mesh.Fan(pts, uvs, k, c);
      return;
    }
    case FillMethod::none: return;
  }
}

// --- formatting --------------------------------------------------------------------------------

const std::locale& DeviceLocale() {
  // Chosen once, on the first call. Catching inside the initialiser means loc always gets a value
  // and the warning appears at most once.
  static const std::locale loc = [] {
    try {
      return std::locale("");
    } catch (const std::exception&) {
      ReportWarning("ui.locale", "the environment names a locale this system lacks; numbers use the classic format");
      return std::locale::classic();
    }
  }();
  return loc;
}

}  // namespace wc
