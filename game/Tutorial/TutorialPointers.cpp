#include "game/Tutorial/TutorialPointers.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Ui.h"
#include "game/Player/Hero.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"

#include <glm/matrix.hpp>

namespace wildcat {

WC_REGISTER_COMPONENT(HandPlacement);

void HandPlacement::PlaceOver(wc::Transform* element) {
  _over = element;
  _direction = wc::Vec2(0);
  LateUpdate();
}

bool HandPlacement::IsOverShownElement() const {
  wc::Transform* element = _over.get();
  return element && element->gameObject().activeInHierarchy() && wc::ComputeUiGeometry(element->gameObject());
}

void HandPlacement::LateUpdate() {
  bool shown = IsOverShownElement();
  if (auto* group = GetComponent<wc::CanvasGroup>()) group->SetAlpha(shown ? 1.0f : 0.0f);
  if (!shown) return;
  auto target = wc::ComputeUiGeometry(_over->gameObject());
  wc::Transform* parent = transform().parent();
  if (!target || !parent) return;
  auto space = wc::ComputeUiGeometry(parent->gameObject());
  if (!space) return;
  // The element's centre in window pixels, then in the parent's own space (origin at its pivot).
  wc::Vec2 screen = wc::Apply(target->toScreen, target->LocalRect().center());
  wc::Vec2 local = wc::Apply(glm::inverse(space->toScreen), screen);
  // Anchored on the parent's pivot, the hand's own position is that point: the RectTransform
  // keeps its offset at zero and the transform carries it (as the pulse's scale does).
  wc::Vec2 pivotOffset = -(wc::Vec2(0.5f) - space->pivot) * space->size;  // a hand without a RectTransform fills its parent
  if (auto* rect = GetComponent<wc::RectTransform>()) {
    rect->SetAnchors(space->pivot, space->pivot);
    rect->SetAnchoredPosition(wc::Vec2(0));
    pivotOffset = wc::Vec2(0);
  }
  wc::Vec3 p = transform().localPosition();
  transform().SetLocalPosition(wc::Vec3(local + pivotOffset, p.z));
}

namespace TutorialPointers {

void ShowArrow(NavigationArrow* arrow, Hero* hero, wc::Transform* target) {
  if (!arrow) return;
  arrow->gameObject().SetActive(true);
  arrow->SetTarget(hero ? &hero->transform() : nullptr, target);
}

void HideArrow(NavigationArrow* arrow) {
  if (arrow) arrow->gameObject().SetActive(false);
}

void ShowHand(wc::GameObject* hand, wc::Transform* element) {
  if (!hand) return;
  hand->SetActive(true);
  if (auto* placement = hand->GetComponent<HandPlacement>()) placement->PlaceOver(element);
}

void HideHand(wc::GameObject* hand) {
  if (hand) hand->SetActive(false);
}

}  // namespace TutorialPointers

}  // namespace wildcat
