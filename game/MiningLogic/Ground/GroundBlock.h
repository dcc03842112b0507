// A group of ground parts as an author lays them out. It exists only while an interior template is
// prepared (tools/interiors): the operations below fill in the parts, and Delete dissolves the
// group so that the finished template holds its parts directly.
//
// Data field: "_blockParts" (optional list of parts; InitializeBlockParts fills it).
#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Ref.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"

#include <vector>

namespace wildcat {

class GroundBlock : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_blockParts", _blockParts); }

  // Every part below the block, in hierarchy order, switched-off ones included.
  void InitializeBlockParts();
  // Each listed part caches its own collider.
  void SetColliderToBlockPart();
  // Every mesh renderer below the block draws with this material.
  void SetMaterialForParts(const wc::Material& material);
  // Moves every listed part up to the block's parent (keeping its place in the world) and destroys
  // the block object at once.
  void Delete();

  const std::vector<wc::Ref<GroundBlockPart>>& BlockParts() const { return _blockParts; }

 private:
  std::vector<wc::Ref<GroundBlockPart>> _blockParts;
};

}  // namespace wildcat
