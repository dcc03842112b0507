// A registry of objects that can be told to pause and resume. The level loader empties it before
// each scene load; IsPaused keeps its last value across loads.
#pragma once

#include "game/Infrastructure/Services/AllServices.h"

#include <vector>

namespace wildcat {

class IPauseHandler {
 public:
  virtual ~IPauseHandler() = default;
  virtual void SetPause() = 0;
  virtual void Unpause() = 0;
};

class IPauseHandlerService : public IService, public IPauseHandler {
 public:
  virtual bool IsPaused() const = 0;
  virtual void Register(IPauseHandler* handler) = 0;
  virtual void Unregister(IPauseHandler* handler) = 0;
  virtual void UnregisterAll() = 0;
};

class PauseHandlerService : public IPauseHandlerService {
 public:
  bool IsPaused() const override { return _isPaused; }
  // Duplicates are allowed; Unregister removes the first occurrence.
  void Register(IPauseHandler* handler) override { _handlers.push_back(handler); }
  void Unregister(IPauseHandler* handler) override;
  void UnregisterAll() override { _handlers.clear(); }
  void SetPause() override;
  void Unpause() override;
  size_t Count() const { return _handlers.size(); }

 private:
  std::vector<IPauseHandler*> _handlers;  // not owned: handlers unregister before they go
  bool _isPaused = false;
};

}  // namespace wildcat
