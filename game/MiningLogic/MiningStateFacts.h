// Mining mode's facts for --dump-state: "mode" (driving, entering, mining, leaving), "arm" (its
// state, tool and position in the mine's plane, the ground's surface at y = 0), "mine_fuel" (the fuel of the mine being
// mined, null while driving) and "interiors" (every interior built so far, by mine type: the parts still present, the
// parts broken during the current or last visit, the deposits still present by id). Each is null while no level with a
// mining system runs.
#pragma once

namespace wildcat::MiningStateFacts {

void Register();
void Unregister();

}  // namespace wildcat::MiningStateFacts
