// Gives each client figure its own look: every part (shirt, trousers, skin, hair) takes one colour
// of its palette at random when the figure is made, so a queue of clients reads as different people.
#pragma once

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace wildcat {

struct ClientLookPart {
  std::vector<wc::Ref<wc::MeshRenderer>> _renderers;
  std::vector<wc::Color> _colors;
  void VisitFields(wc::FieldVisitor& v) {
    v("_renderers", _renderers);
    v("_colors", _colors);
  }
};

class ClientLook : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v("_parts", _parts); }
  void Awake() override;

 private:
  std::vector<ClientLookPart> _parts;
};

}  // namespace wildcat
