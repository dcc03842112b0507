// The UI module: each frame it lays out every canvas, routes the frame's pointer events to the
// elements under them, and fills the UI draw list (wc::UiDrawList) for the renderer.
//
// Frame: BeginFrame (after the input module) routes pointer events against a fresh layout, so a
// press lands on what is there now; EndFrame (after LateUpdate) lays out again and builds the
// draw list. Handlers run inside BeginFrame, before any Update.
//
// Draw and press order: world canvases first (far to near, then by sortOrder), then screen
// canvases by sortOrder (equal orders: the one enabled first is below); inside a canvas, in
// hierarchy order, so later siblings are on top. Presses go to the topmost raycast target. A world
// canvas with depthTest carries its plane's depth into the draw list, so the renderer hides it
// behind the 3D parts in front of it.
//
// Dependencies: the input module (engine/input/Input.h) for pointer events, the atlas
// (UiAtlas.h), the draw list glue (engine/render/DrawList2D.h), a camera for world canvases.
// Index: IUiCamera - UiModule - UiInput.
#pragma once

#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Ui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wc {

// What world canvases need from the camera looking at them.
class IUiCamera {
 public:
  virtual ~IUiCamera() = default;
  // Window pixels (origin top left); z is the distance in front of the camera, <= 0 behind it.
  virtual Vec3 WorldToScreenPoint(Vec3 world) const = 0;
  // The camera's right and up directions in the world (labels facing the camera use them).
  virtual Vec3 Right() const = 0;
  virtual Vec3 Up() const = 0;
  // The GL depth (-1 near .. 1 far) of a point this far in front of the camera; nullopt when the
  // camera cannot say (world canvases that test depth are then drawn on top).
  virtual std::optional<float> DepthAt(float /*distance*/) const { return std::nullopt; }
};

class UiModule final : public EngineModule {
 public:
  UiModule();
  ~UiModule() override;
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;
  static UiModule* Current();

  void BeginFrame() override;
  void EndFrame() override;
  void BeforeSceneUnload() override;

  // Where world canvases get their camera each frame (null: they are hidden). By default the
  // scene's main camera.
  void SetCameraSource(std::function<const IUiCamera*()> source) { _cameraSource = std::move(source); }
  const IUiCamera* Camera() const { return _cameraSource ? _cameraSource() : nullptr; }

  // --- the pass, also callable on its own (tests, benchmarks) -------------------------------
  // Lays out every canvas and records the draw and hit data.
  void UpdateLayout();
  // Fills `out` from the last layout (window size, vertices, one command per texture run).
  void BuildDrawList(DrawList2D& out);
  // The topmost raycast-target object under a window pixel now (laid out afresh), or null.
  GameObject* Raycast(Vec2 screen);
  // Every raycast-target object under it, topmost first.
  std::vector<GameObject*> RaycastAll(Vec2 screen);
  size_t ElementCount() const { return _elements.size(); }
  size_t GraphicCount() const { return _graphics.size(); }

  // Sends one pointer event to the elements now (BeginFrame does this for the input module's).
  void RoutePointer(const PointerEvent& e);
  // Drops a handler from the presses under way: a control that let go of a finger itself (on
  // disable) must not hear the rest of that touch if it comes back on before the finger lifts.
  void ForgetHandler(const Component& handler);
  // True while a press of this pointer that began on UI is held, and in the frame it ends.
  bool IsPointerOverUI(int pointerId) const;
  bool IsAnyPointerOverUI() const;
  // The paths of the last clicked buttons, oldest first (the state dump's "ui" entry).
  void RecordClick(const GameObject& button);
  const std::vector<std::string>& RecentClicks() const { return _clicks; }
  // Raised for every button click, after it is recorded and before the button's onClick: one
  // listener can hear every button of a screen (a click sound), including buttons made later.
  Event<const GameObject&>& ButtonClicked() { return _buttonClicked; }

 private:
  struct Element {
    GameObject* object;
    UiGeometry geometry;
  };
  struct DrawItem {
    Graphic* graphic;
    size_t element;
    Color tint;
    bool grey;
    int depth;  // index into _depths, -1 for none
  };
  struct HitItem {
    GameObject* object;
    Affine2 inverse;
    Rect rect;
    bool interactable;
  };
  struct Press {
    int id = 0;
    Vec2 pressPosition{0}, position{0};
    bool overUI = false;
    bool released = false;
    Ref<IPointerDownHandler> down;
    Ref<IPointerUpHandler> up;
    Ref<IDragHandler> drag;
    Ref<IPointerClickHandler> click;
  };
  struct WalkState;
  void Walk(GameObject& obj, const UiGeometry& parent, const WalkState& state, const UiGeometry* rootGeometry,
            const Rect* slot = nullptr);
  const HitItem* TopHit(Vec2 screen) const;
  Press* FindPress(int id);

  std::vector<Element> _elements;
  std::vector<DrawItem> _graphics;
  std::vector<DepthPlane2D> _depths;  // of the depth-tested world canvases this layout
  std::vector<HitItem> _hits;
  std::vector<Press> _presses;
  std::vector<std::string> _clicks;
  Event<const GameObject&> _buttonClicked;
  std::function<const IUiCamera*()> _cameraSource;
  bool _layoutFresh = false;
  UiModule* _previous = nullptr;
};

// For world input (camera drags, taps on the ground): ignore a pointer the UI took.
namespace UiInput {
bool IsPointerOverUI(int pointerId);
bool IsAnyPointerOverUI();
}  // namespace UiInput

}  // namespace wc
