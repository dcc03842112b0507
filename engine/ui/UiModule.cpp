#include "engine/ui/UiModule.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

namespace wc {

namespace {

UiModule* g_ui = nullptr;

constexpr float kPressedShade = 0.8f;

// The component as a UI component, or null. The layout asks this of every component of every
// element, and of the objects above each canvas, every frame: a dynamic_cast walks the type's
// bases comparing type names, so the answer is worked out once per concrete type. (The same type
// may have two type_info objects across libraries: each gets its own, equally right, entry.)
UiBehaviour* AsUi(Component* c) {
  static std::unordered_map<const std::type_info*, bool> isUi;
  const std::type_info* type = &typeid(*c);
  auto it = isUi.find(type);
  if (it == isUi.end()) it = isUi.emplace(type, dynamic_cast<UiBehaviour*>(c) != nullptr).first;
  return it->second ? static_cast<UiBehaviour*>(c) : nullptr;
}

template <class T>
const T* UiOfKind(const std::unique_ptr<Component>& c, UiBehaviour::Kind kind) {
  const UiBehaviour* u = AsUi(c.get());
  return u && u->UiKind() == kind ? static_cast<const T*>(u) : nullptr;
}

const RectTransform* FindRect(const GameObject& g) {
  for (auto& c : g.Components())
    if (auto* r = UiOfKind<RectTransform>(c, UiBehaviour::Kind::RectTransform); r && !r->IsDestroyed()) return r;
  return nullptr;
}

const Canvas* EnabledCanvasOn(const GameObject& g) {
  for (auto& c : g.Components())
    if (auto* cv = UiOfKind<Canvas>(c, UiBehaviour::Kind::Canvas); cv && cv->IsActiveAndEnabled()) return cv;
  return nullptr;
}

const HorizontalLayoutGroup* EnabledLayoutOn(const GameObject& g) {
  for (auto& c : g.Components())
    if (auto* l = UiOfKind<HorizontalLayoutGroup>(c, UiBehaviour::Kind::LayoutGroup); l && l->IsActiveAndEnabled()) return l;
  return nullptr;
}

Affine2 Translation(Vec2 t) {
  Affine2 m(1);
  m[2] = glm::vec3(t, 1);
  return m;
}

// An element's place in its parent's space, with its transform's move, turn and scale. A layout
// group's `slot` (in the parent's space) takes the place of the element's anchors and position.
UiGeometry ChildGeometry(const UiGeometry& parent, const GameObject& child, const RectTransform* rt,
                         const Rect* slot = nullptr) {
  Vec2 amin{0}, amax{1}, pivot{0.5f}, pos{0}, sizeDelta{0};
  if (rt) {
    amin = rt->anchorMin();
    amax = rt->anchorMax();
    pivot = rt->pivot();
    pos = rt->anchoredPosition();
    sizeDelta = rt->sizeDelta();
  }
  const Transform& t = child.transform();
  Vec2 pmin = -parent.size * parent.pivot;
  Vec2 a0 = pmin + parent.size * amin, a1 = pmin + parent.size * amax;
  if (slot) {
    a0 = slot->min;
    a1 = slot->max();
    pos = Vec2(0);
    sizeDelta = Vec2(0);
  }
  pos += Vec2(t.localPosition());
  UiGeometry g;
  g.size = glm::max(a1 - a0 + sizeDelta, Vec2(0));
  g.pivot = pivot;
  g.canvasScale = parent.canvasScale;
  Vec2 pivotPos = a0 + (a1 - a0) * pivot + pos;
  Affine2 local = Translation(pivotPos);
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  float cs = 1, sn = 0;
  if (q.x != 0 || q.y != 0 || q.z != 0) {
    Vec3 x = q * Vec3(1, 0, 0);
    float len = std::sqrt(x.x * x.x + x.y * x.y);
    if (len > 1e-6f) cs = x.x / len, sn = x.y / len;
  }
  local[0] = glm::vec3(cs * s.x, sn * s.x, 0);
  local[1] = glm::vec3(-sn * s.y, cs * s.y, 0);
  g.toScreen = parent.toScreen * local;
  return g;
}

// The depth plane through three projected points of a flat label (window pixels, distances);
// nullopt when the camera gives no depths or the label is seen edge on.
std::optional<DepthPlane2D> DepthPlaneThrough(const IUiCamera& camera, Vec3 p0, Vec3 p1, Vec3 p2) {
  auto d0 = camera.DepthAt(p0.z), d1 = camera.DepthAt(p1.z), d2 = camera.DepthAt(p2.z);
  if (!d0 || !d1 || !d2) return std::nullopt;
  // Depth is affine in window pixels over a plane: solve a, b from the two edges, then c.
  float ux = p1.x - p0.x, uy = p1.y - p0.y, vx = p2.x - p0.x, vy = p2.y - p0.y;
  float det = ux * vy - uy * vx;
  if (std::abs(det) < 1e-6f) return std::nullopt;
  float du = *d1 - *d0, dv = *d2 - *d0;
  DepthPlane2D plane;
  plane.a = (du * vy - dv * uy) / det;
  plane.b = (dv * ux - du * vx) / det;
  plane.c = *d0 - plane.a * p0.x - plane.b * p0.y;
  return plane;
}

// The root rectangle of a canvas; nullopt when it cannot be drawn now (a world canvas without a
// camera, or behind it). `depth` receives a world canvas's distance.
std::optional<UiGeometry> CanvasGeometry(const Canvas& canvas, const IUiCamera* camera, float* depth,
                                         std::optional<DepthPlane2D>* plane = nullptr) {
  const GameObject& obj = canvas.gameObject();
  const RectTransform* rt = FindRect(obj);
  UiGeometry g;
  if (canvas.renderMode() == CanvasRenderMode::screen) {
    float w = float(Screen::Width()), h = float(Screen::Height());
    float s = Canvas::ScreenScale(Screen::Width(), Screen::Height());
    g.size = {w / s, h / s};
    g.pivot = {0.5f, 0.5f};
    g.canvasScale = s;
    g.toScreen = Affine2(1);
    g.toScreen[0] = glm::vec3(s, 0, 0);
    g.toScreen[1] = glm::vec3(0, -s, 0);
    g.toScreen[2] = glm::vec3(w * 0.5f, h * 0.5f, 1);
    if (depth) *depth = 0;
    return g;
  }
  if (!camera) return std::nullopt;
  const Transform& t = obj.transform();
  float u = canvas.unitsPerPixel() * std::abs(t.lossyScale().x);
  if (!(u > 0)) return std::nullopt;
  Vec3 origin = t.position();
  Vec3 ax = canvas.faceCamera() ? camera->Right() : t.right();
  Vec3 ay = canvas.faceCamera() ? camera->Up() : t.up();
  // Three projected points give the label's map; it is exact for a label facing the camera and
  // close enough for a turned one the size of a sign.
  constexpr float kProbe = 100;
  Vec3 p0 = camera->WorldToScreenPoint(origin);
  Vec3 px = camera->WorldToScreenPoint(origin + ax * (u * kProbe));
  Vec3 py = camera->WorldToScreenPoint(origin + ay * (u * kProbe));
  constexpr float kNear = 1e-3f;
  if (p0.z <= kNear || px.z <= kNear || py.z <= kNear) return std::nullopt;
  g.size = rt ? glm::max(rt->sizeDelta(), Vec2(0)) : Vec2(100, 100);
  g.pivot = rt ? rt->pivot() : Vec2(0.5f);
  g.toScreen = Affine2(1);
  g.toScreen[0] = glm::vec3((Vec2(px) - Vec2(p0)) / kProbe, 0);
  g.toScreen[1] = glm::vec3((Vec2(py) - Vec2(p0)) / kProbe, 0);
  g.toScreen[2] = glm::vec3(Vec2(p0), 1);
  g.canvasScale = std::sqrt(std::abs(glm::determinant(g.toScreen)));
  // Shrunk about its anchor point, so it stays where it is on the screen.
  const float limit = canvas.maxScale() * Canvas::ScreenScale(Screen::Width(), Screen::Height());
  if (limit > 0 && !canvas.depthTest() && g.canvasScale > limit) {
    const float k = limit / g.canvasScale;
    g.toScreen[0] *= k;
    g.toScreen[1] *= k;
    g.canvasScale = limit;
  }
  if (depth) *depth = p0.z;
  if (plane && canvas.depthTest()) *plane = DepthPlaneThrough(*camera, p0, px, py);
  return g;
}

template <class I>
Ref<I> FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().Components())
      if (c->IsActiveAndEnabled())
        if (auto* h = dynamic_cast<I*>(c.get())) return Ref<I>(h);
  return {};
}

template <class I>
I* Live(const Ref<I>& r) {
  I* h = r.get();
  if (!h) return nullptr;
  auto* c = dynamic_cast<Component*>(h);
  return c && c->IsActiveAndEnabled() ? h : nullptr;
}

float PixelScale(const Affine2& m) { return std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0])); }

}  // namespace

std::optional<UiGeometry> ComputeUiGeometry(const GameObject& obj) {
  if (!obj.activeInHierarchy()) return std::nullopt;
  // The chain from the outermost enabled canvas down to the object.
  std::vector<const GameObject*> chain;
  size_t rootIndex = SIZE_MAX;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &obj.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (const Canvas* c = EnabledCanvasOn(t->gameObject())) {
      canvas = c;
      rootIndex = chain.size() - 1;
    }
  }
  if (!canvas) return std::nullopt;
  UiModule* ui = UiModule::Current();
  auto g = CanvasGeometry(*canvas, ui ? ui->Camera() : nullptr, nullptr);
  if (!g) return std::nullopt;
  for (size_t i = rootIndex; i-- > 0;) {
    std::optional<Rect> slot;
    if (const HorizontalLayoutGroup* row = EnabledLayoutOn(*chain[i + 1])) slot = row->SlotOf(g->LocalRect(), *chain[i]);
    g = ChildGeometry(*g, *chain[i], FindRect(*chain[i]), slot ? &*slot : nullptr);
  }
  return g;
}

// --- module ------------------------------------------------------------------------------------

namespace {
// The scene's main camera as world canvases see it.
class MainCameraView final : public IUiCamera {
 public:
  Camera* camera = nullptr;
  Vec3 WorldToScreenPoint(Vec3 world) const override { return camera->WorldToScreenPoint(world); }
  Vec3 Right() const override { return camera->transform().right(); }
  Vec3 Up() const override { return camera->transform().up(); }
  std::optional<float> DepthAt(float distance) const override {
    Vec4 clip = camera->projectionMatrix() * Vec4(0, 0, distance, 1);
    if (!(std::abs(clip.w) > 1e-9f)) return std::nullopt;
    return clip.z / clip.w;
  }
};
}  // namespace

UiModule::UiModule() : _previous(g_ui) {
  g_ui = this;
  auto view = std::make_shared<MainCameraView>();
  _cameraSource = [view]() -> const IUiCamera* {
    view->camera = Camera::main();
    return view->camera ? view.get() : nullptr;
  };
  StateDump::Register("ui", [this] {
    std::string out = "{\"clicks\":[";
    for (size_t i = 0; i < _clicks.size(); ++i) {
      if (i) out += ",";
      AppendJsonString(out, _clicks[i]);
    }
    return out + "]}";
  });
}

void UiModule::RecordClick(const GameObject& button) {
  constexpr size_t kKept = 32;
  if (_clicks.size() == kKept) _clicks.erase(_clicks.begin());
  _clicks.push_back(button.Path());
  _buttonClicked.Invoke(button);
}

UiModule::~UiModule() {
  StateDump::Unregister("ui");
  UiDrawList().Clear();
  if (g_ui == this) g_ui = _previous;
}

UiModule* UiModule::Current() { return g_ui; }

struct UiModule::WalkState {
  Color tint{1, 1, 1, 1};
  int depth = -1;
  bool grey = false;
  bool interactable = true;
  bool blocksRaycasts = true;
};

void UiModule::UpdateLayout() {
  _elements.clear();
  _graphics.clear();
  _hits.clear();
  _depths.clear();
  _layoutFresh = true;

  struct Root {
    Canvas* canvas;
    UiGeometry geometry;
    float depth;
    size_t order;
    std::optional<DepthPlane2D> plane;
  };
  std::vector<Root> roots;
  const IUiCamera* camera = Camera();
  auto enabled = Canvas::EnabledCanvases();
  for (size_t i = 0; i < enabled.size(); ++i) {
    Canvas* c = enabled[i];
    if (!c->gameObject().activeInHierarchy()) continue;
    bool nested = false;
    for (const Transform* t = c->transform().parent(); t && !nested; t = t->parent()) nested = EnabledCanvasOn(t->gameObject());
    if (nested) continue;
    float depth = 0;
    std::optional<DepthPlane2D> plane;
    if (auto g = CanvasGeometry(*c, camera, &depth, &plane)) roots.push_back({c, *g, depth, i, plane});
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    bool aw = a.canvas->renderMode() == CanvasRenderMode::world, bw = b.canvas->renderMode() == CanvasRenderMode::world;
    if (aw != bw) return aw;  // world labels below the screen's UI
    if (aw && a.depth != b.depth) return a.depth > b.depth;
    if (a.canvas->sortOrder() != b.canvas->sortOrder()) return a.canvas->sortOrder() < b.canvas->sortOrder();
    return a.order < b.order;
  });
  for (auto& r : roots) {
    WalkState state;
    if (r.plane) {
      state.depth = int(_depths.size());
      _depths.push_back(*r.plane);
    }
    Walk(r.canvas->gameObject(), r.geometry, state, &r.geometry);
  }
}

void UiModule::Walk(GameObject& obj, const UiGeometry& parent, const WalkState& inherited, const UiGeometry* rootGeometry,
                    const Rect* slot) {
  WalkState state = inherited;
  Graphic* graphics[4];
  int graphicCount = 0;
  const RectTransform* rt = nullptr;
  Button* button = nullptr;
  const HorizontalLayoutGroup* row = nullptr;
  for (auto& comp : obj.Components()) {
    UiBehaviour* u = AsUi(comp.get());
    if (!u || u->IsDestroyed()) continue;
    switch (u->UiKind()) {
      case UiBehaviour::Kind::RectTransform: rt = static_cast<RectTransform*>(u); break;
      case UiBehaviour::Kind::Canvas: break;
      case UiBehaviour::Kind::CanvasGroup:
        if (u->IsActiveAndEnabled()) {
          auto* g = static_cast<CanvasGroup*>(u);
          state.tint.a *= g->alpha();
          state.interactable = state.interactable && g->interactable();
          state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
        }
        break;
      case UiBehaviour::Kind::Graphic:
        if (u->IsActiveAndEnabled() && graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(u);
        break;
      case UiBehaviour::Kind::Button:
        if (u->IsActiveAndEnabled()) button = static_cast<Button*>(u);
        break;
      case UiBehaviour::Kind::LayoutGroup:
        if (u->IsActiveAndEnabled()) row = static_cast<HorizontalLayoutGroup*>(u);
        break;
    }
  }
  UiGeometry geometry = rootGeometry ? *rootGeometry : ChildGeometry(parent, obj, rt, slot);
  if (button) {
    if (!button->interactable() || !state.interactable) state.grey = true;
    else if (button->IsPressed()) state.tint = {state.tint.r * kPressedShade, state.tint.g * kPressedShade, state.tint.b * kPressedShade, state.tint.a};
  }

  size_t index = _elements.size();
  _elements.push_back({&obj, geometry});
  bool raycast = false;
  for (int i = 0; i < graphicCount; ++i) {
    _graphics.push_back({graphics[i], index, state.tint, state.grey, state.depth});
    raycast = raycast || graphics[i]->raycastTarget();
  }
  if (raycast && state.blocksRaycasts && std::abs(glm::determinant(geometry.toScreen)) > 1e-12f)
    _hits.push_back({&obj, glm::inverse(geometry.toScreen), geometry.LocalRect(), state.interactable});

  if (row) {
    // One measuring pass, then each child takes the next slot of the row.
    HorizontalLayoutGroup::Pass pass = row->Begin(geometry.LocalRect());
    for (auto& child : obj.Children())
      if (HorizontalLayoutGroup::TakesSlot(*child)) {
        Rect childSlot = row->Next(pass, *child);
        Walk(*child, geometry, state, nullptr, &childSlot);
      }
    return;
  }
  for (auto& child : obj.Children())
    if (child->activeInHierarchy() && !child->IsDestroyed()) Walk(*child, geometry, state, nullptr);
}

void UiModule::BuildDrawList(DrawList2D& out) {
  auto& atlas = ui::Atlas::Get();
  // A glyph that does not fit changes the atlas under the coordinates already written; the
  // second pass then sees the final atlas.
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint32_t generation = atlas.Generation();
    out.Clear();
    out.screenWidth = Screen::Width();
    out.screenHeight = Screen::Height();
    UiMeshBuilder mesh(out);
    for (auto& item : _graphics) {
      if (item.graphic->IsDestroyed()) continue;
      const UiGeometry& g = _elements[item.element].geometry;
      mesh.Begin(g.toScreen, {item.tint, item.grey}, item.depth >= 0 ? &_depths[size_t(item.depth)] : nullptr);
      item.graphic->Populate(mesh, g.LocalRect(), PixelScale(g.toScreen));
    }
    mesh.Finish();
    if (atlas.Generation() == generation) break;
  }
  atlas.PublishChanges();
}

void UiModule::EndFrame() {
  UpdateLayout();
  BuildDrawList(UiDrawList());
  // Deferred destruction follows this frame: the recorded objects must not be trusted after it.
  _layoutFresh = false;
}

void UiModule::BeforeSceneUnload() {
  _elements.clear();
  _graphics.clear();
  _depths.clear();
  _hits.clear();
  _layoutFresh = false;
}

// --- hit testing -------------------------------------------------------------------------------

const UiModule::HitItem* UiModule::TopHit(Vec2 screen) const {
  for (size_t i = _hits.size(); i-- > 0;) {
    const HitItem& h = _hits[i];
    if (h.object->IsDestroyed()) continue;
    if (h.rect.Contains(Apply(h.inverse, screen))) return &h;
  }
  return nullptr;
}

GameObject* UiModule::Raycast(Vec2 screen) {
  UpdateLayout();  // callers change the UI between frames: always against what is there now
  const HitItem* h = TopHit(screen);
  return h ? h->object : nullptr;
}

std::vector<GameObject*> UiModule::RaycastAll(Vec2 screen) {
  UpdateLayout();
  std::vector<GameObject*> out;
  for (size_t i = _hits.size(); i-- > 0;) {
    const HitItem& h = _hits[i];
    if (!h.object->IsDestroyed() && h.rect.Contains(Apply(h.inverse, screen))) out.push_back(h.object);
  }
  return out;
}

// --- routing -----------------------------------------------------------------------------------

UiModule::Press* UiModule::FindPress(int id) {
  for (auto& p : _presses)
    if (p.id == id && !p.released) return &p;
  return nullptr;
}

void UiModule::BeginFrame() {
  std::erase_if(_presses, [](const Press& p) { return p.released; });
  // A handler switched off during a press has lost it for good: switched back on, it must not
  // hear the rest of a touch whose start it never saw end.
  for (auto& p : _presses) {
    if (!Live(p.down)) p.down.Reset();
    if (!Live(p.up)) p.up.Reset();
    if (!Live(p.drag)) p.drag.Reset();
    if (!Live(p.click)) p.click.Reset();
  }
  _layoutFresh = false;
  auto* input = InputModule::Current();
  if (!input) return;
  // Handlers may raise more input (a scenario) or load scenes; route a copy of this frame's list.
  auto events = input->FrameEvents();
  for (auto& e : events) RoutePointer(e);
}

void UiModule::RoutePointer(const PointerEvent& e) {
  // Only a press is hit-tested (and a release, for its click, below): a move goes to whoever got
  // the press, so a steering finger's frames lay out once, for drawing.
  switch (e.phase) {
    case PointerPhase::Down: {
      if (!_layoutFresh) UpdateLayout();
      if (Press* old = FindPress(e.id)) old->released = true;
      Press p;
      p.id = e.id;
      p.pressPosition = p.position = e.position;
      const HitItem* hit = TopHit(e.position);
      p.overUI = hit != nullptr;
      if (hit && hit->interactable) {
        p.down = FindHandler<IPointerDownHandler>(hit->object);
        p.up = FindHandler<IPointerUpHandler>(hit->object);
        p.drag = FindHandler<IDragHandler>(hit->object);
        p.click = FindHandler<IPointerClickHandler>(hit->object);
      }
      _presses.push_back(p);
      if (auto* h = Live(p.down)) {
        h->OnPointerDown({e.id, e.position, e.position, Vec2{0}});
        _layoutFresh = false;
      }
      return;
    }
    case PointerPhase::Move: {
      Press* p = FindPress(e.id);
      if (!p) return;
      PointerEventData data{e.id, e.position, p->pressPosition, e.position - p->position};
      p->position = e.position;
      auto drag = p->drag;
      if (auto* h = Live(drag)) {
        h->OnDrag(data);
        _layoutFresh = false;
      }
      return;
    }
    case PointerPhase::Up: {
      Press* p = FindPress(e.id);
      if (!p) return;
      PointerEventData data{e.id, e.position, p->pressPosition, e.position - p->position};
      p->position = e.position;
      p->released = true;
      auto up = p->up;
      auto click = p->click;
      if (auto* h = Live(up)) {
        h->OnPointerUp(data);
        _layoutFresh = false;
      }
      if (Live(click)) {
        if (!_layoutFresh) UpdateLayout();
        const HitItem* now = TopHit(e.position);
        Ref<IPointerClickHandler> there;
        if (now && now->interactable) there = FindHandler<IPointerClickHandler>(now->object);
        if (there.get() == click.get()) {
          click->OnPointerClick(data);
          _layoutFresh = false;
        }
      }
      return;
    }
  }
}

void UiModule::ForgetHandler(const Component& handler) {
  auto drop = [&](auto& ref) {
    if (ref && dynamic_cast<const Component*>(ref.get()) == &handler) ref.Reset();
  };
  for (auto& p : _presses) {
    drop(p.down);
    drop(p.up);
    drop(p.drag);
    drop(p.click);
  }
}

bool UiModule::IsPointerOverUI(int id) const {
  for (auto& p : _presses)
    if (p.id == id && p.overUI) return true;
  return false;
}

bool UiModule::IsAnyPointerOverUI() const {
  return std::any_of(_presses.begin(), _presses.end(), [](const Press& p) { return p.overUI; });
}

namespace UiInput {
bool IsPointerOverUI(int pointerId) { return g_ui && g_ui->IsPointerOverUI(pointerId); }
bool IsAnyPointerOverUI() { return g_ui && g_ui->IsAnyPointerOverUI(); }
}  // namespace UiInput

}  // namespace wc
