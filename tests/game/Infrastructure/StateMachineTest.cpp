/*
 * Drives a StateTable through series of Enter calls and compares what its states wrote to a shared
 * log. The states do nothing but log their entry and exit, so the log gives the exact order of the
 * transitions. Each test empties the log first and adds its states to the table before entering
 * them.
 */
#include "game/Infrastructure/States/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wildcat {
namespace {

std::vector<std::string> g_log;

template <int N>
struct Plain : IState {
  void Enter() override { g_log.push_back("enter" + std::to_string(N)); }
  void Exit() override { g_log.push_back("exit" + std::to_string(N)); }
};
struct WithPayload : IPayloadedState<std::string> {
  void Enter(std::string p) override { g_log.push_back("enter:" + p); }
  void Exit() override { g_log.push_back("exitP"); }
};

TEST(StateMachine, ExitsTheOldStateBeforeEnteringTheNewOneAndReentersItself) {
  g_log.clear();
  StateTable t;
  t.Add(std::make_unique<Plain<1>>());
  t.Add(std::make_unique<Plain<2>>());
  t.Add(std::make_unique<WithPayload>());
  t.Enter<Plain<1>>();
  t.Enter<WithPayload, std::string>("Level1");
  t.Enter<Plain<2>>();
  // Entering the active state again is a full exit and entry, hence the closing "exit2", "enter2".
  t.Enter<Plain<2>>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"enter1", "exit1", "enter:Level1", "exitP", "enter2", "exit2", "enter2"}));
  EXPECT_EQ(t.ActiveState(), t.GetState<Plain<2>>());
  EXPECT_EQ(t.Count(), 3u);
}

TEST(StateMachine, AStateEnteringAnotherFromItsEnterLeavesTheLastOneActive) {
  g_log.clear();
  StateTable t;
  struct Chain : IState {
    StateTable* table;
    void Enter() override {
      g_log.push_back("chain");
      table->Enter<Plain<1>>();
    }
    void Exit() override { g_log.push_back("exitChain"); }
  };
  auto c = std::make_unique<Chain>();
  // Set before the table takes ownership, since Enter follows this pointer to call back into the
  // same table.
  c->table = &t;
  t.Add(std::move(c));
  t.Add(std::make_unique<Plain<1>>());
  t.Enter<Chain>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"chain", "exitChain", "enter1"}));
  // The inner Enter finishes while the outer one is still on the stack. The outer call must not
  // make Chain active again when it returns.
  EXPECT_EQ(t.ActiveState(), t.GetState<Plain<1>>());
}

}  // namespace
}  // namespace wildcat
