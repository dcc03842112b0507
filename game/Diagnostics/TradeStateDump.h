// The trade facts of --dump-state: the factories and the clients.
#pragma once

#include <string>

namespace wildcat {

// Each factory by its object's name:
//   oil:  {"kind":"oil", "tank": amount in the tank, "capacity", "product": units converted since the
//          level loaded, "queue": units waiting for conversion, "pile": cash lying on its stack,
//          "pile_notes", "flying": cash still flying onto the stack, "car_at_pile": a car is in its
//          pickup zone, "busy": a client is assigned, "car_at_intake": a giver is being served,
//          "intake_path", "pile_path"}
//   gold: {"kind":"gold", "tank": null, "product": bars made, "queue": units waiting plus nuggets on
//          the line, "pile": bars lying on its pile, "car_at_intake", "intake_path", "pile_path"}
// The paths are object paths that drive-to reaches (the intake zone; the cash pickup zone or the
// bars' first slot).
std::string DumpFactories();
// {"oil": [{"stage", "factory", "gulps", "paid"}...], "gold": [{"stage", "platform", "order",
//  "taken", "paid", "car_in_zone", "zone_path"}...], "gold_cash": {"pile", "pile_notes", "flying",
//  "car_at_pile", "pile_path"} or null}. Stages: walking_in, draining, waiting, paying, walking_out.
std::string DumpClients();

}  // namespace wildcat
