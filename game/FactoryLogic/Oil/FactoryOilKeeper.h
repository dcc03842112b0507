// An oil factory's tank: the product waiting for clients, drawn as the oil level of the tank's
// mesh. What is converted into a full tank is lost.
#pragma once

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class FactoryOilKeeper : public wc::Component {
 public:
  // The material property that draws the fill, 0 empty to 1 full.
  static constexpr const char* HeightNormalValue = "_HeightNormalValue";

  float OilCount() const { return _currentOil; }
  float MaxCapacity() const { return _maxCapacity; }
  // One converted unit: the tank rises by its delta value, up to the capacity.
  void AddOil();
  // A client's gulp: the tank falls by `value`, never below empty.
  void DecreaseOil(float value);
  // What the tank's mesh shows.
  float DisplayedLevel() const;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_oilMeshRenderer", _oilMeshRenderer);
    v("_maxCapacity", _maxCapacity);
    v("_deltaValue", _deltaValue);
    v("_currentOil", _currentOil);
  }
  void Awake() override;
  void Start() override { UpdateView(); }

 private:
  void Set(float oil);
  void UpdateView();

  wc::Ref<wc::MeshRenderer> _oilMeshRenderer;
  float _maxCapacity = 0;
  float _deltaValue = 0;
  float _currentOil = 0;
};

}  // namespace wildcat
