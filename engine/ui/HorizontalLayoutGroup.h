// A row layout: the active children of its object are placed side by side, left to right in
// hierarchy order, inside the object's rectangle less its padding. Children come and go at run
// time (a strip of level cells grows by instancing) and the next layout pass places them; nothing
// is cached.
//
// Each child's slot replaces its own anchors and anchoredPosition; its pivot, and its transform's
// localPosition, localScale and turn, still apply on top (so a punch or a slide of one child moves
// it out of its slot and back). A child is as wide as its RectTransform's sizeDelta.x (0 without
// a RectTransform) unless childControlWidth shares the inner width out equally, and as tall as
// the inner height unless childControlHeight is off (then its sizeDelta.y, placed by
// childVerticalAlignment). A row narrower than the inner width sits where childAlignment says; a
// wider one starts at the left edge and overflows on the right (it is not clipped). Inactive and
// destroyed children take no slot.
//
// Data fields (all optional): "spacing" (0, reference pixels between neighbours), "padding"
// ([left, right, top, bottom], all 0), "childAlignment" "left"/"center"/"right" (left),
// "childVerticalAlignment" "top"/"middle"/"bottom" (middle), "childControlWidth" (false),
// "childControlHeight" (true).
//
// Index: HorizontalLayoutGroup (Pass, Begin, Next, SlotOf).
#pragma once

#include "engine/ui/Ui.h"

namespace wc {

class HorizontalLayoutGroup final : public UiBehaviour {
 public:
  Kind UiKind() const override { return Kind::LayoutGroup; }
  void VisitFields(FieldVisitor& v) override {
    UiBehaviour::VisitFields(v);
    v.Optional("spacing", _spacing);
    v.Optional("padding", _padding);
    v.Optional("childAlignment", _childAlignment);
    v.Optional("childVerticalAlignment", _childVerticalAlignment);
    v.Optional("childControlWidth", _childControlWidth);
    v.Optional("childControlHeight", _childControlHeight);
  }

  float spacing() const { return _spacing; }
  void SetSpacing(float s) { _spacing = s; }
  // left, right, top, bottom
  Vec4 padding() const { return _padding; }
  void SetPadding(Vec4 p) { _padding = p; }
  TextAlignment childAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAlignment a) { _childAlignment = a; }
  TextVerticalAlignment childVerticalAlignment() const { return _childVerticalAlignment; }
  void SetChildVerticalAlignment(TextVerticalAlignment a) { _childVerticalAlignment = a; }
  bool childControlWidth() const { return _childControlWidth; }
  void SetChildControlWidth(bool on) { _childControlWidth = on; }
  bool childControlHeight() const { return _childControlHeight; }
  void SetChildControlHeight(bool on) { _childControlHeight = on; }

  // Whether a child of the group takes a slot.
  static bool TakesSlot(const GameObject& child);

  // One placement pass over the children, in their order: Begin measures the row once, then each
  // Next gives the following child's slot. `parentRect` is the group object's rectangle in its
  // own space (origin at its pivot). Slots are in that space too.
  struct Pass {
    Rect inner;
    float cursor = 0;
    float controlledWidth = 0;
  };
  Pass Begin(const Rect& parentRect) const;
  Rect Next(Pass& pass, const GameObject& child) const;
  // The slot of one child alone (a walk over its earlier siblings); nullopt if it takes none.
  std::optional<Rect> SlotOf(const Rect& parentRect, const GameObject& child) const;

 private:
  float ChildWidth(const GameObject& child) const;

  float _spacing = 0;
  Vec4 _padding{0};
  TextAlignment _childAlignment = TextAlignment::left;
  TextVerticalAlignment _childVerticalAlignment = TextVerticalAlignment::middle;
  bool _childControlWidth = false;
  bool _childControlHeight = true;
};

}  // namespace wc
