/*
 * Switches the works' animators, particles and sound together, and scrolls the belt while the
 * switch is on. Start turns everything off, so nothing runs until the converter asks.
 */
#include "game/FactoryLogic/Gold/GoldFactoryActivationHandler.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldFactoryActivationHandler);

void GoldFactoryActivationHandler::Activate() {
  _isActivated = true;
  for (auto& a : _animators)
    if (a) a->SetEnabled(true);
  for (auto& p : _particles)
    if (p) p->Play();
  // Activate can come again while the works already run; the check keeps the hum from restarting.
  if (_workSound && !_workSound->IsPlaying()) _workSound->Play();
}

void GoldFactoryActivationHandler::Deactivate() {
  _isActivated = false;
  for (auto& a : _animators)
    if (a) a->SetEnabled(false);
  for (auto& p : _particles)
    if (p) p->Stop();
  if (_workSound) _workSound->Stop();
}

float GoldFactoryActivationHandler::BeltOffset() const {
  return _assemblyLineMeshRenderer ? _assemblyLineMeshRenderer->material().mainTextureOffset().x : 0.0f;
}

void GoldFactoryActivationHandler::Update() {
  if (!_isActivated || !_assemblyLineMeshRenderer) return;
  wc::Material& belt = _assemblyLineMeshRenderer->material();
  wc::Vec2 offset = belt.mainTextureOffset();
  // Scaled by frame time: speed 0.5 over 0.02 s adds 0.01. Stopping leaves the offset where it
  // was.
  offset.x += _lineSpeed * wc::Time::DeltaTime();
  belt.SetMainTextureOffset(offset);
}

}  // namespace wildcat
