// Names for component and asset types, so data files can say "type": "Hero". A type registers
// itself once, in its own .cpp:  WC_REGISTER_COMPONENT(Hero);  WC_REGISTER_ASSET(UpgradesConfig);
// The registry also clones components (by copy construction), which is how templates are
// instantiated. The engine and game libraries are linked as object libraries, so every
// registration is kept.
#pragma once

#include "engine/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace wc {

class Asset;

struct ComponentTypeInfo {
  std::string name;
  std::type_index type;
  uint8_t frameCallbacks;
  std::unique_ptr<Component> (*create)();
  std::unique_ptr<Component> (*clone)(const Component&);
};

struct AssetTypeInfo {
  std::string name;
  std::type_index type;
  std::shared_ptr<Asset> (*create)();
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <class T>
  bool RegisterComponent(std::string name) {
    static_assert(std::is_copy_constructible_v<T>, "components are cloned by copy");
    Add(ComponentTypeInfo{std::move(name), typeid(T), FrameCallbacksOf<T>(),
                          [] { return std::unique_ptr<Component>(new T()); },
                          [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); }});
    return true;
  }
  template <class T>
  bool RegisterAsset(std::string name) {
    Add(AssetTypeInfo{std::move(name), typeid(T), [] { return std::shared_ptr<Asset>(std::make_shared<T>()); }});
    return true;
  }

  const ComponentTypeInfo* FindComponent(std::string_view name) const;
  const ComponentTypeInfo* FindComponent(std::type_index type) const;
  const AssetTypeInfo* FindAsset(std::string_view name) const;
  const AssetTypeInfo* FindAsset(std::type_index type) const;
  std::vector<std::string> ComponentNames() const;

 private:
  void Add(ComponentTypeInfo info);
  void Add(AssetTypeInfo info);
  std::map<std::string, ComponentTypeInfo, std::less<>> _components;
  std::map<std::type_index, std::string> _componentNames;
  std::map<std::string, AssetTypeInfo, std::less<>> _assets;
  std::map<std::type_index, std::string> _assetNames;
};

}  // namespace wc

#define WC_REGISTER_COMPONENT(T) \
  [[maybe_unused]] static const bool wc_registered_##T = ::wc::TypeRegistry::Get().RegisterComponent<T>(#T)
#define WC_REGISTER_ASSET(T) \
  [[maybe_unused]] static const bool wc_registered_##T = ::wc::TypeRegistry::Get().RegisterAsset<T>(#T)
