#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Event, CallsHandlersInSubscriptionOrder) {
  wc::Event<int> e;
  std::vector<std::string> calls;
  auto a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  auto b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Event, ChangesMadeDuringARaiseTakeEffectAtTheNextRaise) {
  wc::Event<> e;
  std::vector<std::string> calls;
  wc::Subscription late, second;
  auto first = e.Subscribe([&] {
    calls.push_back("first");
    second.Reset();  // still called in this raise: the list was taken before
    if (!late.Active()) late = e.Subscribe([&] { calls.push_back("late"); });
  });
  second = e.Subscribe([&] { calls.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(Event, TokensAndEventsMayDieInEitherOrder) {
  wc::Subscription s;
  {
    wc::Event<> e;
    s = e.Subscribe([] {});
    EXPECT_TRUE(s.Active());
  }
  EXPECT_FALSE(s.Active());
  s.Reset();  // no crash with the event gone

  wc::Event<> e2;
  int n = 0;
  {
    auto t = e2.Subscribe([&] { ++n; });
    e2.Invoke();
  }
  e2.Invoke();
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(e2.HasSubscribers());
}

TEST(Event, ACopyStartsWithoutSubscribers) {
  wc::Event<> e;
  int n = 0;
  auto s = e.Subscribe([&] { ++n; });
  wc::Event<> copy = e;
  copy.Invoke();
  EXPECT_EQ(n, 0);
  e.Invoke();
  EXPECT_EQ(n, 1);
}

}  // namespace
