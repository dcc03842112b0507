/*
 * Checks how the pause service passes pause and unpause on to its registered handlers and keeps
 * its own paused flag. Recorders append their name and the call to a shared log, so one list
 * comparison covers both who was called and in what order. The cases go from a service without
 * handlers through order, double registration and clearing to a handler that leaves in the middle
 * of a call. The service is given plain pointers to handlers that live on the test's stack.
 */
#include "game/Logic/PauseHandlerService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wildcat::PauseHandlerService;

// Keeps a reference to the log, not a copy, so several recorders write into one list. The log must
// be declared before them to outlive them.
struct Recorder : wildcat::IPauseHandler {
  Recorder(std::string n, std::vector<std::string>& log) : name(std::move(n)), calls(log) {}
  void SetPause() override { calls.push_back(name + ".pause"); }
  void Unpause() override { calls.push_back(name + ".unpause"); }
  std::string name;
  std::vector<std::string>& calls;
};

TEST(PauseHandlerService, WithNoHandlersSetPauseOnlySetsIsPaused) {
  PauseHandlerService s;
  EXPECT_FALSE(s.IsPaused());
  s.SetPause();
  EXPECT_TRUE(s.IsPaused());
  s.Unpause();
  EXPECT_FALSE(s.IsPaused());
}

TEST(PauseHandlerService, HandlersAreCalledInRegistrationOrder) {
  std::vector<std::string> log;
  Recorder a("a", log), b("b", log);
  PauseHandlerService s;
  // b goes in before a, so neither the names nor the order of construction could produce the
  // expected list. Unpause runs in the same order as pause, not in reverse.
  s.Register(&b);
  s.Register(&a);
  s.SetPause();
  s.Unpause();
  EXPECT_EQ(log, (std::vector<std::string>{"b.pause", "a.pause", "b.unpause", "a.unpause"}));
}

TEST(PauseHandlerService, UnregisterRemovesOnlyTheFirstOccurrence) {
  std::vector<std::string> log;
  Recorder a("a", log), b("b", log), stranger("stranger", log);
  PauseHandlerService s;
  s.Register(&a);
  s.Register(&b);
  s.Register(&a);
  // The list is a, b, a. Taking out the first a leaves b, a, which is why b is called first below.
  s.Unregister(&a);
  s.Unregister(&stranger);  // never registered: nothing happens
  s.SetPause();
  EXPECT_EQ(log, (std::vector<std::string>{"b.pause", "a.pause"}));
}

TEST(PauseHandlerService, UnregisterAllDropsTheHandlersButKeepsIsPaused) {
  std::vector<std::string> log;
  Recorder a("a", log);
  PauseHandlerService s;
  s.Register(&a);
  s.SetPause();
  // Clearing the list does not call Unpause on the handlers, and the service stays paused. The
  // later Unpause reaches nobody, so the log keeps its single entry.
  s.UnregisterAll();
  EXPECT_TRUE(s.IsPaused());
  EXPECT_EQ(s.Count(), 0u);
  s.Unpause();
  EXPECT_EQ(log, (std::vector<std::string>{"a.pause"}));
}

// The leaver stands first and removes itself while the service is going through its handlers. The
// one after it must still get its call in that same round. The second round then reaches b alone.
TEST(PauseHandlerService, AHandlerMayUnregisterItselfWhileBeingCalled) {
  std::vector<std::string> log;
  PauseHandlerService s;
  struct Leaver : Recorder {
    Leaver(std::vector<std::string>& l, PauseHandlerService& svc) : Recorder("leaver", l), service(svc) {}
    void SetPause() override {
      Recorder::SetPause();
      service.Unregister(this);
    }
    PauseHandlerService& service;
  } leaver(log, s);
  Recorder b("b", log);
  s.Register(&leaver);
  s.Register(&b);
  s.SetPause();
  s.SetPause();
  EXPECT_EQ(log, (std::vector<std::string>{"leaver.pause", "b.pause", "b.pause"}));
}

}  // namespace
