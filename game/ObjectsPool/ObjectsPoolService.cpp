/*
 * Fills one list of inactive instances per configured template, then searches the list by name on
 * request and adds an instance when none is free.
 */
#include "game/ObjectsPool/ObjectsPoolService.h"

#include "engine/core/Log.h"

namespace wildcat {

IPoolable* ObjectsPoolService::Make(const wc::TemplateRef<>& tpl) {
  wc::GameObject* g = tpl.Instantiate();
  if (!g) return nullptr;
  for (auto& c : g->Components())
    if (auto* p = dynamic_cast<IPoolable*>(c.get())) {
      // Puts a new instance into its inactive state, so that GetFreeElement can count it as free.
      p->Deactivate();
      return p;
    }
  return nullptr;
}

void ObjectsPoolService::Initialize() {
  _pools.clear();
  if (!_poolConfig) return;
  for (const auto& tpl : _poolConfig->PoolableObjects) {
    std::vector<wc::Ref<IPoolable>> list;
    std::string name;
    for (int i = 0; i < InitialCount; ++i) {
      IPoolable* p = Make(tpl);
      if (!p) break;
      name = p->PoolableName();
      list.emplace_back(p);
    }
    if (_pools.count(name)) {
      wc::ReportError("pool.duplicate_name", "two pool templates share the poolable name \"{}\"", name);
      // The first template with a name keeps it; the later one's list is dropped.
      continue;
    }
    _pools.emplace(name, std::move(list));
  }
}

IPoolable* ObjectsPoolService::GetFreeElement(const std::string& nameOfType) {
  auto& list = _pools[nameOfType];
  // Null references are passed over, so an instance destroyed elsewhere is not handed out.
  for (auto& r : list)
    if (r && !r->Activated()) return r.get();
  if (!_poolConfig) return nullptr;
  auto tpl = _poolConfig->GetObjectOnTypeName(nameOfType);
  if (!tpl) return nullptr;
  IPoolable* p = Make(tpl);
  if (p) list.emplace_back(p);
  return p;
}

}  // namespace wildcat
