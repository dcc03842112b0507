#include "game/Extensions/ViewExtensions.h"

#include <fmt/format.h>

#include <cstdint>

namespace wildcat::ViewExtensions {

std::string GetCashValueView(double value) {
  std::string s = fmt::format("{:.0f}", value);
  if (value < 1000) return s;
  double divisor = 1000;
  const char* suffix = " k";
  if (value >= 1000000000.0) divisor = 1000000000.0, suffix = " kkk";
  else if (value >= 1000000.0) divisor = 1000000.0, suffix = " kk";
  double quotient = value / divisor;
  int32_t q = quotient >= 2147483647.0 ? INT32_MAX : int32_t(quotient);
  // The digit after the leading ones of the rounded full amount: 1999.6 rounds to "2000", so it
  // reads "1.0 k" (the leading digits come from the unrounded value).
  std::string qs = std::to_string(q);
  char d = qs.size() < s.size() ? s[qs.size()] : '0';
  return fmt::format("{}.{}{}", q, d, suffix);
}

}  // namespace wildcat::ViewExtensions
