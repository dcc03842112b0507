// What the engine holds right now: objects, components, running routines, tweens and event
// subscriptions. Every figure is a counter kept as things are made and freed, so reading them costs
// the same at any size. The state dump shows them as the "engine" fact; a soak compares them lap by
// lap, and tests compare them around a piece of work, to catch whatever piles up.
#pragma once

#include <cstddef>
#include <string>

namespace wc {

struct LiveCounts {
  size_t objects = 0;        // scene objects in memory, destroyed ones until the end of their frame
  size_t components = 0;     // the components of those
  size_t routines = 0;       // routines running
  size_t tweens = 0;         // tweens and sequences held, each tween in a sequence counted
  size_t subscriptions = 0;  // handlers subscribed to events
  // The prototypes of loaded templates, which stay for the run once loaded.
  size_t prototypeObjects = 0;
  size_t prototypeComponents = 0;

  friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
};

LiveCounts CountLive();
// {"objects":N,"components":N,"routines":N,"tweens":N,"subscriptions":N,
//  "prototypes":{"objects":N,"components":N}}
std::string LiveCountsJson(const LiveCounts& c);

}  // namespace wc
