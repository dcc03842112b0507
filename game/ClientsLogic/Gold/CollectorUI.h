// The counter above a gold client: pieces taken over pieces ordered.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"

namespace wildcat {

class CollectorUI : public wc::Component {
 public:
  // Writes "{0}/{1}" with the two numbers.
  void SetValue(int currentCount, int maxCount);
  std::string Shown() const { return _textCount ? _textCount->text() : std::string(); }

  void VisitFields(wc::FieldVisitor& v) override { v("_textCount", _textCount); }

 private:
  wc::Ref<wc::Text> _textCount;
};

}  // namespace wildcat
