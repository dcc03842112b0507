// The base of scene objects and components: identity and liveness. Every Object owns a liveness
// token that weak handles (Ref<T>) share; the token reads null from the moment the object is
// destroyed. Copying an Object (templates are cloned by copy) gives the copy a token of its own.
#pragma once

#include "engine/core/Alive.h"

namespace wc {

class Object {
 public:
  Object() : _alive(std::make_shared<AliveToken>(AliveToken{this})) {}
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { _alive->object = nullptr; }

  const AlivePtr& Token() const { return _alive; }
  bool IsDestroyed() const { return _alive->object == nullptr; }

 protected:
  void MarkDestroyed() { _alive->object = nullptr; }

 private:
  AlivePtr _alive;
};

}  // namespace wc
