// Scenario commands for the goods, for playing the car's side before mining mode exists.
#pragma once

#include "app/Script.h"

namespace wildcat::app {

//   spawn MINE TYPE=AMOUNT...   the mine (Mine1, Mine2, Mine3) throws out that table of goods
//                               through its real item spawner, e.g. `spawn Mine1 Oil=30 RawGold=5`
//   give cash N                 adds N cash through the cash record (its analytics line says
//                               "test_aid" as the reason)
// Both wait until the level is running.
void AddGoodsCommands(CommandTable& table);

}  // namespace wildcat::app
