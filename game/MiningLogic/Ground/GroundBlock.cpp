/*
 * Gathers the parts below a block, prepares them and finally dissolves the block. The list must be
 * filled, by InitializeBlockParts or from data, before SetColliderToBlockPart and Delete;
 * SetMaterialForParts searches the hierarchy itself.
 */
#include "game/MiningLogic/Ground/GroundBlock.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GroundBlock);

void GroundBlock::InitializeBlockParts() {
  _blockParts.clear();
  for (auto* part : gameObject().GetComponentsInChildren<GroundBlockPart>(true)) _blockParts.emplace_back(part);
}

void GroundBlock::SetColliderToBlockPart() {
  for (auto& part : _blockParts)
    if (part) part->SetCollider();
}

void GroundBlock::SetMaterialForParts(const wc::Material& material) {
  for (auto* r : gameObject().GetComponentsInChildren<wc::MeshRenderer>(true)) r->material() = material;
}

void GroundBlock::Delete() {
  // The parts must move out before the block is destroyed, or they would go with it as its
  // children.
  wc::Transform* parent = transform().parent();
  for (auto& part : _blockParts)
    if (part) part->transform().SetParent(parent, true);
  _blockParts.clear();
  wc::Engine::Get().DestroyImmediate(gameObject());
}

}  // namespace wildcat
