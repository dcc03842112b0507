// Short display texts of amounts.
#pragma once

#include <string>

namespace wildcat::ViewExtensions {

// 999 stays "999"; from 1000 on, the leading thousands (or millions, billions) and the next digit,
// cut rather than rounded: 1999 is "1.9 k", 2500000 "2.5 kk", 1000000000 "1.0 kkk".
std::string GetCashValueView(double value);

}  // namespace wildcat::ViewExtensions
