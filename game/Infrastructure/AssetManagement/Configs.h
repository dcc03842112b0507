// Configuration assets handed to the bootstrapper: skins, the pool's templates and the level list.
#pragma once

#include "engine/scene/Resources.h"

#include <string>
#include <vector>

namespace wildcat {

// One skin's record. SkinsDataStorage uses the id as its key and keeps the first record with it,
// so a later duplicate in the list has no effect there.
struct SkinData {
  std::string _id;
  float _movementSpeed = 0;
  float _damage = 0;
  float _armor = 0;

  const std::string& ID() const { return _id; }
  float MovementSpeed() const { return _movementSpeed; }
  float Damage() const { return _damage; }
  float Armor() const { return _armor; }

  void VisitFields(wc::FieldVisitor& v) {
    v("_id", _id);
    v("_movementSpeed", _movementSpeed);
    v("_damage", _damage);
    v("_armor", _armor);
  }
};

class SkinsDataCollection : public wc::Asset {
 public:
  const std::vector<SkinData>& Data() const { return _data; }
  std::vector<SkinData> _data;
  void VisitFields(wc::FieldVisitor& v) override { v("_data", _data); }
};

class AssetConfig : public wc::Asset {
 public:
  // May be unset: the asset provider then returns null and the skin storage stays empty.
  wc::AssetRef<wildcat::SkinsDataCollection> SkinsDataCollection;
  void VisitFields(wc::FieldVisitor& v) override { v("SkinsDataCollection", SkinsDataCollection); }
};

class PoolConfig : public wc::Asset {
 public:
  // Order matters when two templates share a poolable name, since the search stops at the first
  // match. Entries without a root object are skipped.
  std::vector<wc::TemplateRef<>> PoolableObjects;
  // The first template whose poolable name matches exactly, or null.
  wc::TemplateRef<> GetObjectOnTypeName(const std::string& poolableName) const;
  void VisitFields(wc::FieldVisitor& v) override { v("PoolableObjects", PoolableObjects); }
};

// Level names only; the records that describe them are separate static data. The bootstrapper
// compares the two before the first state is entered, and a name reported without a record stops
// the start.
class LevelsConfig : public wc::Asset {
 public:
  std::vector<std::string> TutorialLevels;
  std::vector<std::string> LoopedLevels;
  std::string TestedLevel;
  void VisitFields(wc::FieldVisitor& v) override {
    v("TutorialLevels", TutorialLevels);
    v("LoopedLevels", LoopedLevels);
    v("TestedLevel", TestedLevel);
  }
};

}  // namespace wildcat
