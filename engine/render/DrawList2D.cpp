/*
 * Holds the single 2D draw list, built on first use.
 */
#include "engine/render/DrawList2D.h"

namespace wc {
DrawList2D& UiDrawList() {
  static DrawList2D list;
  return list;
}
}  // namespace wc
