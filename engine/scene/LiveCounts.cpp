/*
 * Gathers the separate live counters of the scene, routine, tween and event code into one
 * LiveCounts, and writes that as a JSON object for the state dump.
 */
#include "engine/scene/LiveCounts.h"

#include "engine/core/Event.h"
#include "engine/data/StateDump.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace wc {

LiveCounts CountLive() {
  LiveCounts c;
  c.objects = GameObject::CountLive();
  c.components = Component::CountLive();
  c.routines = RoutineScheduler::CountEverywhere();
  c.tweens = TweenManager::CountEverywhere();
  c.subscriptions = LiveSubscriptions();
  c.prototypeObjects = GameObject::CountLive(true);
  c.prototypeComponents = Component::CountLive(true);
  return c;
}

std::string LiveCountsJson(const LiveCounts& c) {
  auto n = [](size_t v) { return std::to_string(v); };
  return "{\"objects\":" + n(c.objects) + ",\"components\":" + n(c.components) + ",\"routines\":" + n(c.routines) +
         ",\"tweens\":" + n(c.tweens) + ",\"subscriptions\":" + n(c.subscriptions) + ",\"prototypes\":{\"objects\":" +
         n(c.prototypeObjects) + ",\"components\":" + n(c.prototypeComponents) + "}}";
}

namespace {
// Initializing this constant does the registration; the comma operator drops the call's result and
// yields true. The lambda counts anew each time it is called, so it gives the figures of that
// moment.
[[maybe_unused]] const bool g_dumped = (StateDump::Register("engine", [] { return LiveCountsJson(CountLive()); }), true);
}  // namespace

}  // namespace wc
