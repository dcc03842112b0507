#include "engine/platform/Analytics.h"
#include "engine/core/Log.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace A = wc::Analytics;
using nlohmann::json;

std::vector<std::string> ReadLines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Writes one event to a fresh log and returns its parsed line.
json LogOne(const std::function<void()>& event) {
  wildcat::test::TempDir dir;
  auto file = dir.Path() / "analytics.jsonl";
  EXPECT_TRUE(A::OpenLog(file));
  event();
  A::CloseLog();
  auto lines = ReadLines(file);
  EXPECT_EQ(lines.size(), 1u);
  if (lines.empty()) return {};
  return json::parse(lines[0]);  // throws, failing the test, on invalid JSON
}

TEST(Analytics, EachEventKindIsOneJsonLineWithTheFieldsItNeeds) {
  struct Case {
    const char* event;
    std::function<void()> raise;
    json expected;  // every field and its value, besides "time"
  };
  const Case cases[] = {
      {"progression_started", [] { A::ProgressionStarted(2); }, {{"level_id", 2}}},
      {"progression_completed", [] { A::ProgressionCompleted(2); }, {{"level_id", 2}}},
      {"tutorial_step_started", [] { A::TutorialStepStarted(3); }, {{"step", 3}}},
      {"tutorial_step_completed", [] { A::TutorialStepCompleted(); }, json::object()},
      {"resource_flow",
       [] { A::ResourceFlow(A::FlowType::Source, "cash", 5, 105.5f, "sale", "oil", "client"); },
       {{"flow_type", "source"}, {"currency", "cash"}, {"amount", 5.0}, {"final_amount", 105.5},
        {"item_type", "sale"}, {"item_id", "oil"}, {"reason", "client"}}},
      {"resource_flow",
       [] { A::ResourceFlow(A::FlowType::Sink, "cash", 40, 65, "upgrade", "drill", "shop"); },
       {{"flow_type", "sink"}, {"currency", "cash"}, {"amount", 40.0}, {"final_amount", 65.0},
        {"item_type", "upgrade"}, {"item_id", "drill"}, {"reason", "shop"}}},
      {"menu_opened", [] { A::MenuOpened("Upgrades"); }, {{"menu", "Upgrades"}}},
      {"menu_closed", [] { A::MenuClosed("Upgrades"); }, {{"menu", "Upgrades"}}},
      {"item_upgraded", [] { A::ItemUpgraded("drill", 4, "shop"); },
       {{"kind", "upgrade"}, {"item_id", "drill"}, {"level", 4}, {"reason", "shop"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    json line = LogOne(c.raise);
    EXPECT_EQ(line["event"], c.event);
    EXPECT_TRUE(line["time"].is_number());
    for (auto& [key, value] : c.expected.items()) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(line.contains(key));
      EXPECT_EQ(line[key], value);
    }
    EXPECT_EQ(line.size(), c.expected.size() + 2);  // nothing else besides event and time
    for (const char* amount : {"amount", "final_amount"})
      if (line.contains(amount)) {
        EXPECT_TRUE(line[amount].is_number_float()) << line.dump();
      }
  }
}

TEST(Analytics, LinesAppendToTheLogAndReachTheObserver) {
  wildcat::test::TempDir dir;
  auto file = dir.Path() / "analytics.jsonl";
  std::vector<std::string> seen;
  A::SetObserver([&](const std::string& l) { seen.push_back(l); });
  long before = A::EventCount();
  ASSERT_TRUE(A::OpenLog(file));
  A::MenuOpened("Shop");
  A::CloseLog();
  ASSERT_TRUE(A::OpenLog(file));  // a later run appends
  A::MenuClosed("Shop");
  A::CloseLog();
  A::MenuOpened("Nowhere");  // no log: counted, seen, not written
  A::SetObserver(nullptr);
  EXPECT_EQ(A::EventCount() - before, 3);
  EXPECT_EQ(seen.size(), 3u);
  auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[0])["event"], "menu_opened");
  EXPECT_EQ(json::parse(lines[1])["event"], "menu_closed");
}

TEST(Analytics, OddTextAndBadAmountsStillGiveValidLines) {
  json line = LogOne([] { A::MenuOpened(std::string("Sh\"op\n\x01\xff\xc3", 9)); });
  EXPECT_EQ(line["menu"], "Sh\"op\n\x01\xEF\xBF\xBD\xEF\xBF\xBD");

  wc::ScopedReportCapture cap;
  line = LogOne([] { A::ResourceFlow(A::FlowType::Sink, "cash", std::nanf(""), 1e30f, "t", "i", "r"); });
  EXPECT_TRUE(cap.Has("analytics.bad_amount"));
  EXPECT_EQ(line["amount"], 0.0);
  EXPECT_TRUE(line["amount"].is_number_float());
  EXPECT_FLOAT_EQ(line["final_amount"].get<float>(), 1e30f);
}

TEST(Analytics, ALogThatCannotBeOpenedIsReported) {
  wildcat::test::TempDir dir;
  wc::ScopedReportCapture cap;
  EXPECT_FALSE(A::OpenLog(dir.Path() / "missing" / "analytics.jsonl"));
  EXPECT_TRUE(cap.Has("analytics.open_failed"));
  A::MenuOpened("x");  // still safe
}

}  // namespace
