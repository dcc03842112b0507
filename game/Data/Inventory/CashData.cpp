#include "game/Data/Inventory/CashData.h"

#include "engine/platform/Analytics.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wildcat {

void CashData::AddCash(int count, std::string_view reason) {
  if (count < 0) count = 0;
  // A balance at the top of its range stays there instead of wrapping to a negative one.
  CashCount = int32_t(std::min<int64_t>(int64_t(CashCount) + count, std::numeric_limits<int32_t>::max()));
  wc::Analytics::ResourceFlow(wc::Analytics::FlowType::Source, "soft", float(count), float(CashCount), "collect", "0",
                              reason);
  Increased.Invoke(count);
}

int CashData::TakeCash(int count) {
  if (count < 0) count = 0;
  int taken = std::min(count, CashCount);
  CashCount = count > CashCount ? 0 : CashCount - count;
  wc::Analytics::ResourceFlow(wc::Analytics::FlowType::Sink, "soft", float(taken), float(CashCount), "upgrade", "0",
                              "progression");
  Decreased.Invoke(taken);
  return taken;
}

}  // namespace wildcat
