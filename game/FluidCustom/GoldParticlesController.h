// The gold pieces of one deposit: placed at random spawn points when the deposit starts, and sent
// flying into the pump's intake when it docks (squashed, then drawn in and destroyed on arrival).
//
// Data fields: "_goldPrefab" (a template whose object carries FluidGold), "_goldPartsHolder" (the
// parent of the pieces), "_goldSpawnPoints" (transforms), "_suckTime" (seconds of a piece's
// flight); optional "_flySound" (a SoundPlayer played as the pieces fly in).
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/FluidCustom/FluidGold.h"
#include "game/Sounds/SoundPlayer.h"

#include <optional>
#include <vector>

namespace wildcat {

class GoldParticlesController : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;

  // Creates `count` pieces (none, and no list, for 0), each at a spawn point drawn at random.
  void SpawnParticles(int count);
  // Each piece turns to the target, is squashed to (0.3, 1, 1) in 0.1 s and flies to where the
  // target is now over _suckTime (exponential ease-in); it is destroyed when it arrives.
  void MoveGoldToSucker(wc::Transform* target);

  // The pieces still present; empty (not created) until SpawnParticles made some.
  const std::optional<std::vector<wc::Ref<FluidGold>>>& SpawnedGolds() const { return _spawnedGolds.get(); }

 private:
  wc::TemplateRef<FluidGold> _goldPrefab;
  wc::Ref<wc::Transform> _goldPartsHolder;
  std::vector<wc::Ref<wc::Transform>> _goldSpawnPoints;
  float _suckTime = 0;
  wc::Ref<SoundPlayer> _flySound;
  wc::PerInstance<std::optional<std::vector<wc::Ref<FluidGold>>>> _spawnedGolds;
};

}  // namespace wildcat
