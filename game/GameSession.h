// What one run of the game sets up around the engine: the game's contributions to the state dump,
// and a clean registry when the run ends (tests run many sessions in one process).
#pragma once

namespace wc {
class Engine;
}

namespace wildcat {

class GameSession {
 public:
  explicit GameSession(wc::Engine& engine);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
};

}  // namespace wildcat
