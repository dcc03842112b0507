/*
 * Keeps, for components and assets alike, a map from name to record and one from C++ type to name,
 * so a lookup by type takes two steps. Nothing is erased, so returned pointers stay valid as more
 * types register.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"

namespace wc {

// Built on first call, so static registrations in other .cpp files can use it in whatever order
// they run.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

void TypeRegistry::Add(ComponentTypeInfo info) {
  WC_ASSERT(!_components.count(info.name), "component type {} registered twice", info.name);
  _componentNames.emplace(info.type, info.name);
  // A copy for the key: moving info.name there would leave the stored record without its name.
  auto name = info.name;
  _components.emplace(std::move(name), std::move(info));
}

void TypeRegistry::Add(AssetTypeInfo info) {
  WC_ASSERT(!_assets.count(info.name), "asset type {} registered twice", info.name);
  _assetNames.emplace(info.type, info.name);
  auto name = info.name;
  _assets.emplace(std::move(name), std::move(info));
}

const ComponentTypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
  auto it = _components.find(name);
  return it == _components.end() ? nullptr : &it->second;
}
const ComponentTypeInfo* TypeRegistry::FindComponent(std::type_index type) const {
  auto it = _componentNames.find(type);
  return it == _componentNames.end() ? nullptr : FindComponent(it->second);
}
const AssetTypeInfo* TypeRegistry::FindAsset(std::string_view name) const {
  auto it = _assets.find(name);
  return it == _assets.end() ? nullptr : &it->second;
}
const AssetTypeInfo* TypeRegistry::FindAsset(std::type_index type) const {
  auto it = _assetNames.find(type);
  return it == _assetNames.end() ? nullptr : FindAsset(it->second);
}
// Sorted by name, whatever the registration order.
std::vector<std::string> TypeRegistry::ComponentNames() const {
  std::vector<std::string> out;
  for (auto& [n, _] : _components) out.push_back(n);
  return out;
}

}  // namespace wc
