// The store log's lines: three tab-separated fields on one line, whatever the text holds.
#include "app/StoreLog.h"

#include <gtest/gtest.h>

namespace {

TEST(StoreLog, EachEventIsOneLineOfThreeFieldsWithTabsBreaksAndBackslashesEscaped) {
  using wildcat::app::StoreLogLine;
  EXPECT_EQ(StoreLogLine("writing", "Progress", R"({"a":1})"), "writing\tProgress\t{\"a\":1}\n");
  EXPECT_EQ(StoreLogLine("written", "Progress", ""), "written\tProgress\t\n");
  EXPECT_EQ(StoreLogLine("read", "odd\tkey", "two\nlines \\ and\ta tab"), "read\todd\\tkey\ttwo\\nlines \\\\ and\\ta tab\n");
}

}  // namespace
