// What the car shows of its load: the oil level in the tank on its bed, the gold bars stacked
// beside it and the raw-gold nuggets heaped on it. Each follows the inventory from the first change
// after it read the progress.
#pragma once

#include "engine/core/Event.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <map>
#include <vector>

namespace wildcat {

// The base of the three: the subscription and the inventory.
class CapacityViewerBase : public wc::Component, public ISavedProgressReader {
 public:
  void LoadProgress(PlayerProgress& progress) override;
  void OnDestroy() override { _subscription.Reset(); }

 protected:
  virtual void Refresh(const InventoryData& inventory) = 0;
  // amount / capacity; 0 while there is no capacity yet.
  static float Fraction(int amount, int capacity) { return capacity > 0 ? float(amount) / float(capacity) : 0.0f; }

 private:
  InventoryData* _inventoryData = nullptr;
  wc::Subscription _subscription;
};

class HeroOilCapacityViewer : public CapacityViewerBase {
 public:
  // The material property the tank's liquid shader fills to.
  static constexpr const char* HeightNormalValue = "_HeightNormalValue";
  void VisitFields(wc::FieldVisitor& v) override { v("_inventoryMeshRenderer", _inventoryMeshRenderer); }

 protected:
  void Refresh(const InventoryData& inventory) override;

 private:
  wc::Ref<wc::MeshRenderer> _inventoryMeshRenderer;
};

class HeroProcessedGoldCapacityViewer : public CapacityViewerBase {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v("_goldTransforms", _goldTransforms); }

 protected:
  void Refresh(const InventoryData& inventory) override;

 private:
  std::vector<wc::Ref<wc::GameObject>> _goldTransforms;
};

class HeroRawGoldCapacityViewer : public CapacityViewerBase {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v("_goldTransforms", _goldTransforms); }

 protected:
  void Refresh(const InventoryData& inventory) override;

 private:
  std::map<float, wc::Ref<wc::GameObject>> _goldTransforms;
};

}  // namespace wildcat
