// Templates and configuration assets, loaded by resource path from assets/Resources/PATH.json,
// and scene files from assets/Scenes/NAME.json. Loads are cached for the run. A missing or
// malformed file reports an error naming the file (and, for a bad field, the object path and the
// field) and yields null; the caller decides whether it can go on.
//
// Data-file format (templates and scenes share the object format):
//   template: { "name": "FuelStation", "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//               "active": true, "id": "root", "layer": 0,
//               "components": [ { "type": "FuelStation", "_fuelGiver": "#giver" } ],
//               "children": [ { "id": "giver", ... } ] }
//   scene:    { "objects": [ <object>, ... ] }
// An object may instead instance another template: { "template": "Zones/EnterZone", "id": "entry",
// "position": [...], "overrides": [ { "path": "Panel", "type": "EnterProcessUI", "_enterTime": 2 } ] }
// and may add "children" to it. References: "#id" or "#id/Child/Path" within the same file.
// Keys starting with "//" are comments.
//
// Index: Asset, AssetRef - Template, TemplateRef - Resources.
#pragma once

#include "engine/data/Field.h"
#include "engine/scene/GameObject.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

// A configuration asset: plain data shared by everything that references it.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual void VisitFields(FieldVisitor&) {}
  const std::string& ResourcePath() const { return _path; }

 private:
  friend class Resources;
  std::string _path;
};

// A loaded template: a prototype object tree that never runs. Instantiating clones it.
class Template {
 public:
  const std::string& Path() const { return _path; }
  GameObject* Root() const { return _root.get(); }

 private:
  friend class Resources;
  std::string _path;
  std::unique_ptr<GameObject> _root;
};

// Clones a template (or a live object) into the active scene. Defined by the engine.
GameObject& InstantiateObject(const GameObject& original, const Vec3* position, const Quat* rotation,
                              Transform* parent);

class Resources {
 public:
  explicit Resources(std::filesystem::path assetsDir);
  ~Resources();
  static Resources& Current();
  static Resources* CurrentOrNull();

  const std::filesystem::path& AssetsDir() const { return _dir; }

  std::shared_ptr<Template> LoadTemplate(std::string_view path);
  std::shared_ptr<Asset> LoadAsset(std::string_view path);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path));
  }
  // Every asset of type T (or derived) in the folder and its subfolders, in path order.
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& p : ListAssets(folder))
      if (auto a = std::dynamic_pointer_cast<T>(LoadAsset(p))) out.push_back(a);
    return out;
  }
  // Resource paths (without .json) of the files under a folder, sorted.
  std::vector<std::string> ListAssets(std::string_view folder) const;
  bool Exists(std::string_view path) const;
  bool SceneExists(std::string_view name) const;

  // Builds the root objects of a scene file (not yet in any scene, not yet awake). Empty with
  // reported errors when the file is missing or malformed.
  std::optional<std::vector<std::unique_ptr<GameObject>>> BuildScene(std::string_view name);

  // Drops cached templates and assets (tests that write data files at run time).
  void ClearCache();

 private:
  std::filesystem::path _dir;
  std::map<std::string, std::shared_ptr<Template>, std::less<>> _templates;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> _assets;
  // Paths that failed, so each failure is reported once; kept apart because one file may fail as
  // a template and load as an asset.
  std::set<std::string, std::less<>> _failedTemplates;
  std::set<std::string, std::less<>> _failedAssets;
};

template <class T = GameObject>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::shared_ptr<T> a) : _asset(std::move(a)) {
    if (_asset) _path = _asset->ResourcePath();
  }
  T* get() const { return _asset.get(); }
  T* operator->() const { return _asset.get(); }
  T& operator*() const { return *_asset; }
  explicit operator bool() const { return bool(_asset); }
  const std::shared_ptr<T>& Shared() const { return _asset; }
  const std::string& Path() const { return _path; }

 private:
  friend struct FieldTraits<AssetRef<T>>;
  std::string _path;
  std::shared_ptr<T> _asset;
};

template <class T>
struct FieldTraits<AssetRef<T>> {
  static std::string& Path(void* r) { return static_cast<AssetRef<T>*>(r)->_path; }
  static bool Resolve(void* r) {
    auto* ref = static_cast<AssetRef<T>*>(r);
    ref->_asset = ref->_path.empty() ? nullptr : Resources::Current().Load<T>(ref->_path);
    return ref->_path.empty() || ref->_asset;
  }
  static const char* Expected() { return "asset of the wanted type"; }
  static inline const PathRefOps ops{&Path, &Resolve, &Expected};
  static FieldRef Make(AssetRef<T>& v) { return {FieldKind::AssetRef, &v, &ops}; }
};

// A reference to a template whose root carries a T (any scene object for T = GameObject).
template <class T = GameObject>
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::shared_ptr<Template> t) : _template(std::move(t)) {
    if (_template) _path = _template->Path();
  }
  explicit TemplateRef(std::string_view path) : _path(path) { _template = Resources::Current().LoadTemplate(path); }

  explicit operator bool() const { return _template && _template->Root(); }
  const std::string& Path() const { return _path; }
  const std::shared_ptr<Template>& Get() const { return _template; }
  GameObject* RootObject() const { return _template ? _template->Root() : nullptr; }
  // The T on the template's root (the prototype; read it, never run it).
  T* Prototype() const {
    if (!RootObject()) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return RootObject();
    else return RootObject()->template GetComponent<T>();
  }

  // Instantiates at the template's own pose, at a position (no rotation), or at a pose and
  // parent. Returns the new object's T (null only if the template is missing).
  T* Instantiate() const { return Make(nullptr, nullptr, nullptr); }
  T* Instantiate(Vec3 position) const {
    Quat identity{1, 0, 0, 0};
    return Make(&position, &identity, nullptr);
  }
  T* Instantiate(Vec3 position, Quat rotation, Transform* parent = nullptr) const {
    return Make(&position, &rotation, parent);
  }
  T* InstantiateUnder(Transform& parent) const { return Make(nullptr, nullptr, &parent); }

 private:
  friend struct FieldTraits<TemplateRef<T>>;
  T* Make(const Vec3* p, const Quat* r, Transform* parent) const {
    if (!RootObject()) return nullptr;
    GameObject& g = InstantiateObject(*RootObject(), p, r, parent);
    if constexpr (std::is_same_v<T, GameObject>) return &g;
    else return g.template GetComponent<T>();
  }
  std::string _path;
  std::shared_ptr<Template> _template;
};

template <class T>
struct FieldTraits<TemplateRef<T>> {
  static std::string& Path(void* r) { return static_cast<TemplateRef<T>*>(r)->_path; }
  static bool Resolve(void* r) {
    auto* ref = static_cast<TemplateRef<T>*>(r);
    if (ref->_path.empty()) {
      ref->_template.reset();
      return true;
    }
    ref->_template = Resources::Current().LoadTemplate(ref->_path);
    if (!ref->_template) return false;
    // A template still being built (a cycle) has no root yet; its type is checked when it completes.
    if (!ref->_template->Root()) return true;
    return ref->Prototype() != nullptr;
  }
  static const char* Expected() { return "template whose root has the wanted component"; }
  static inline const PathRefOps ops{&Path, &Resolve, &Expected};
  static FieldRef Make(TemplateRef<T>& v) { return {FieldKind::TemplateRef, &v, &ops}; }
};

}  // namespace wc
