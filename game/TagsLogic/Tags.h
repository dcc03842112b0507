// Level markers: where the game factory puts the level's active objects. No behaviour of their own.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"

namespace wildcat {

// Tells the works apart by kind, so that a marker can name the one that belongs at its place.
WC_ENUM(FactoryType, Factory1, Factory2, Factory3)

class HeroPointTag : public wc::Component {};

class MineTag : public wc::Component {
 public:
  // The return type is written with its namespace because inside the class the plain name MineType
  // means this method. The enum would be hidden by it.
  wildcat::MineType MineType() const { return _mineType; }
  void VisitFields(wc::FieldVisitor& v) override { v("_mineType", _mineType); }

 private:
  wildcat::MineType _mineType = wildcat::MineType::Mine1;
};

class FactoryTag : public wc::Component {
 public:
  wildcat::FactoryType FactoryType() const { return _factoryType; }
  void VisitFields(wc::FieldVisitor& v) override { v("_factoryType", _factoryType); }

 private:
  // Holds Factory1 until a visitor writes another value through VisitFields; the class has no
  // setter.
  wildcat::FactoryType _factoryType = wildcat::FactoryType::Factory1;
};

class GoldFactoryTag : public wc::Component {};
class FuelStationTag : public wc::Component {};
class WorkersSystemTag : public wc::Component {};
class GoldClientsControllerTag : public wc::Component {};

}  // namespace wildcat
