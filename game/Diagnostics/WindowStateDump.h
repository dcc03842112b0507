// The panels' and the worker's facts of --dump-state.
#pragma once

#include <string>

namespace wildcat {

// null when no panel is up; otherwise, each only while it shows:
//   "page": the open upgrade page's category, "rows": [{"stat", "level", "price", "can_buy",
//   "buy_path"}] (buy_path is the object path of the row's buy button, for `tap`);
//   "offer_path": the next-location button's path while the offer shows;
//   "hire_path": the hire panel's buy button, with "hire_can_buy", while the panel shows.
std::string DumpWindow();
// null in a level without a worker; else {"bought", "state" ("collecting", "giving", "returning",
// or null before he is hired), "position", "load": {"items": {"Oil": 5}, "weight", "capacity"}}.
std::string DumpWorker();

}  // namespace wildcat
