/*
 * Measures a row of children and hands out their rectangles from left to right. Begin totals
 * widths and gaps and sets the cursor; Next cuts a slot at the cursor and moves it on, so it must
 * be called once per slot-taking child, in hierarchy order. SlotOf repeats that walk for one child
 * and so agrees with a full pass.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wc {

WC_REGISTER_COMPONENT(HorizontalLayoutGroup);

namespace {
const RectTransform* RectOf(const GameObject& g) {
  auto* r = g.GetComponent<RectTransform>();
  return r && !r->IsDestroyed() ? r : nullptr;
}

float AlignFraction(TextAlignment a) {
  return a == TextAlignment::left ? 0.0f : a == TextAlignment::center ? 0.5f : 1.0f;
}

float AlignFraction(TextVerticalAlignment a) {
  return a == TextVerticalAlignment::bottom ? 0.0f : a == TextVerticalAlignment::middle ? 0.5f : 1.0f;
}
}  // namespace

bool HorizontalLayoutGroup::TakesSlot(const GameObject& child) { return child.activeInHierarchy() && !child.IsDestroyed(); }

float HorizontalLayoutGroup::ChildWidth(const GameObject& child) const {
  const RectTransform* r = RectOf(child);
  return r ? std::max(0.0f, r->sizeDelta().x) : 0.0f;
}

HorizontalLayoutGroup::Pass HorizontalLayoutGroup::Begin(const Rect& parentRect) const {
  Pass p;
  // padding: left, right, top, bottom
  p.inner.min = parentRect.min + Vec2(_padding.x, _padding.w);
  p.inner.size = glm::max(parentRect.size - Vec2(_padding.x + _padding.y, _padding.z + _padding.w), Vec2(0));
  int count = 0;
  float widths = 0;
  for (auto& child : gameObject().Children()) {
    if (!TakesSlot(*child)) continue;
    ++count;
    if (!_childControlWidth) widths += ChildWidth(*child);
  }
  float gaps = _spacing * float(std::max(0, count - 1));
  if (_childControlWidth) {
    // Inner width 320, spacing 10 and three children give gaps of 20 and 100 each. Gaps wider than
    // the room give 0, not a negative width.
    p.controlledWidth = count > 0 ? std::max(0.0f, (p.inner.size.x - gaps) / float(count)) : 0.0f;
    widths = p.controlledWidth * float(count);
  }
  // A row wider than the room starts at the left edge and overflows on the right, whatever the
  // alignment: its first children stay readable.
  float spare = std::max(0.0f, p.inner.size.x - (widths + gaps));
  // Inner width 320 with two children of 100 and spacing 20 leaves 100 spare: the row starts 0, 50
  // or 100 in.
  p.cursor = p.inner.min.x + spare * AlignFraction(_childAlignment);
  return p;
}

Rect HorizontalLayoutGroup::Next(Pass& pass, const GameObject& child) const {
  float w = _childControlWidth ? pass.controlledWidth : ChildWidth(child);
  float h = pass.inner.size.y;
  if (!_childControlHeight) {
    const RectTransform* r = RectOf(child);
    h = r ? std::max(0.0f, r->sizeDelta().y) : 0.0f;
  }
  Rect slot;
  // A child taller than the room makes the difference negative: 100 in 80 with middle sticks out
  // 10 below and 10 above.
  slot.min = {pass.cursor, pass.inner.min.y + (pass.inner.size.y - h) * AlignFraction(_childVerticalAlignment)};
  slot.size = {w, h};
  pass.cursor += w + _spacing;
  return slot;
}

std::optional<Rect> HorizontalLayoutGroup::SlotOf(const Rect& parentRect, const GameObject& child) const {
  if (!TakesSlot(child)) return std::nullopt;
  Pass pass = Begin(parentRect);
  for (auto& c : gameObject().Children()) {
    if (!TakesSlot(*c)) continue;
    // Earlier siblings need their Next too, since that is what moves the cursor.
    Rect slot = Next(pass, *c);
    if (c.get() == &child) return slot;
  }
  return std::nullopt;
}

}  // namespace wc
