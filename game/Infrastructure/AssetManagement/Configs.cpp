/*
 * Registers the config asset types in one place and finds a pool template by the name its
 * component gives.
 */
#include "game/Infrastructure/AssetManagement/Configs.h"

#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/ObjectsPool/IPoolable.h"

namespace wildcat {

WC_REGISTER_ASSET(UpgradesConfig);
WC_REGISTER_ASSET(SkinsDataCollection);
WC_REGISTER_ASSET(AssetConfig);
WC_REGISTER_ASSET(PoolConfig);
WC_REGISTER_ASSET(LevelsConfig);

wc::TemplateRef<> PoolConfig::GetObjectOnTypeName(const std::string& poolableName) const {
  for (const auto& t : PoolableObjects) {
    wc::GameObject* root = t.RootObject();
    if (!root) continue;
    // Only components on the template's root are asked for their name, so a poolable component on
    // a child object is not found.
    for (auto& c : root->Components())
      if (auto* p = dynamic_cast<IPoolable*>(c.get()); p && p->PoolableName() == poolableName) return t;
  }
  return {};
}

}  // namespace wildcat
