/*
 * Registers two script commands. The focus change takes effect at once, while a key press waits
 * for the running level and then finishes over later polls, since its outcome stays pending until
 * the key is lifted. The check functions return an empty string for good arguments, and the
 * actions rely on that when they read a[0] untested.
 */
#include "app/DesktopCommands.h"

#include "app/ScenarioCommands.h"
#include "engine/input/Input.h"
#include "engine/platform/Focus.h"
#include "engine/scene/Engine.h"

#include <fmt/format.h>

namespace wildcat::app {

namespace {

using Args = std::vector<std::string>;

std::string CheckFocus(const Args& a) {
  if (a.size() == 1 && (a[0] == "lost" || a[0] == "gained")) return {};
  return a.size() == 1 ? fmt::format("takes lost or gained, not {}", Quoted(a[0])) : std::string("needs lost or gained");
}

std::string CheckKey(const Args& a) {
  if (a.size() != 1) return "needs one key name (Escape, W, Space, F1...)";
  if (wc::KeyFromName(a[0]) == wc::Key::Unknown) return fmt::format("{} is no key name (Escape, W, Space, F1...)", Quoted(a[0]));
  return {};
}

// Returns itself again until the frame counter has passed `frame`: a key pressed in frame 10 is
// lifted at the first poll in frame 11 or later.
Outcome LiftAfterAFrame(wc::Key key, int64_t frame) {
  return Outcome::Later([key, frame]() {
    if (wc::Engine::Get().time().frameCount <= frame) return LiftAfterAFrame(key, frame);
    if (auto* input = wc::InputModule::Current()) input->InjectKey(key, false);
    return Outcome::Done();
  });
}

Outcome PressKey(const Args& a) {
  auto* input = wc::InputModule::Current();
  if (!input) return Outcome::Fail("key: this run has no input module");
  wc::Key key = wc::KeyFromName(a[0]);
  input->InjectKey(key, true);
  return LiftAfterAFrame(key, wc::Engine::Get().time().frameCount);
}

}  // namespace

void AddDesktopCommands(CommandTable& table) {
  table.Add("focus", {"focus lost|gained", "the window loses or regains the focus (the game pauses and resumes)", CheckFocus,
                      [](const Args& a) {
                        wc::Focus::Set(a[0] == "gained");
                        return Outcome::Done();
                      }});
  // The arguments are captured by copy, so the press does not depend on the caller's list still
  // existing.
  table.Add("key", {"key NAME", "press a key (Escape, W, Space, F1...) and lift it the next frame", CheckKey,
                    [](const Args& a) { return WhenLevelRuns("key", [a]() { return PressKey(a); }); }});
}

}  // namespace wildcat::app
