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

// Thousands of subscribers come and go (a mine's parts); order and the snapshot rule hold through
// every removal, including removals of most of the list and removals made during a raise.
TEST(Event, ManySubscribersKeepOrderAndTheSnapshotRuleThroughRemovals) {
  wc::Event<> e;
  std::vector<int> calls;
  std::vector<wc::Subscription> subs;
  for (int i = 0; i < 1000; ++i) subs.push_back(e.Subscribe([&calls, i] { calls.push_back(i); }));
  for (int i = 0; i < 1000; ++i)
    if (i % 10 != 0) subs[size_t(i)].Reset();  // most of the list goes
  EXPECT_EQ(e.SubscriberCount(), 100u);
  e.Invoke();
  std::vector<int> expected;
  for (int i = 0; i < 1000; i += 10) expected.push_back(i);
  EXPECT_EQ(calls, expected);

  // During a raise, the first handler drops everyone after it and subscribes a newcomer: this raise
  // still calls them all, the next calls only the first and the newcomer.
  calls.clear();
  wc::Subscription newcomer;
  auto first = e.Subscribe([&] {
    calls.push_back(-1);
    for (auto& s : subs) s.Reset();
    if (!newcomer.Active()) newcomer = e.Subscribe([&] { calls.push_back(-2); });
  });
  subs.push_back(e.Subscribe([&] { calls.push_back(-3); }));
  e.Invoke();
  expected.push_back(-1);
  expected.push_back(-3);
  EXPECT_EQ(calls, expected);
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{-1, -2}));
  EXPECT_EQ(e.SubscriberCount(), 2u);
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
