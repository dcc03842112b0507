/*
 * Tracks the enabled lights and scene settings in two lists and treats the front entry of each as
 * the one in force. Components join their list in OnEnable and leave it in OnDisable or on
 * destruction, so no dangling pointer stays behind. Loaded values are brought into range before
 * use, in OnEnable for Light and in Awake for RenderSettings.
 */
#include "engine/render/Lighting.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace wc {

WC_REGISTER_COMPONENT(Light);
WC_REGISTER_COMPONENT(RenderSettings);

namespace {
EnabledList<Light, true>& Lights() {
  static EnabledList<Light, true> list;
  return list;
}
EnabledList<RenderSettings, true>& Settings() {
  static EnabledList<RenderSettings, true> list;
  return list;
}
}  // namespace

Light::~Light() { Lights().Remove(this, _slot); }
void Light::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("color", _color);
  v.Optional("intensity", _intensity);
  v.Optional("shadowStrength", _shadowStrength);
}
void Light::OnEnable() {
  // VisitFields hands out the members directly, so the setters run here to apply their limits:
  // intensity -1 becomes 0, shadowStrength 1.4 becomes 1.
  SetIntensity(_intensity);
  SetShadowStrength(_shadowStrength);
  Lights().Add(this, _slot);
}
void Light::OnDisable() { Lights().Remove(this, _slot); }
Light* Light::sun() {
  auto& all = Lights().Items();
  return all.empty() ? nullptr : all.front();
}
Vec3 Light::direction() const { return glm::normalize(gameObject().transform().rotation() * kForward); }

void SceneLook::VisitFields(FieldVisitor& v) {
  v.Optional("ambientColor", ambientColor);
  v.Optional("backgroundColor", backgroundColor);
  v.Optional("fog", fog);
  v.Optional("fogColor", fogColor);
  v.Optional("fogStart", fogStart);
  v.Optional("fogEnd", fogEnd);
  v.Optional("shadows", shadows);
  v.Optional("shadowDistance", shadowDistance);
}

RenderSettings::~RenderSettings() { Settings().Remove(this, _slot); }
void RenderSettings::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  _look.VisitFields(v);
}
void RenderSettings::Awake() {
  // The negated comparison also catches NaN. Equal distances, such as 40 and 40, are refused
  // because they leave no span to fade over.
  if (_look.fog && !(_look.fogEnd > _look.fogStart)) {
    ReportError("render.bad_fog", "{}: RenderSettings fogEnd {} must be beyond fogStart {}; fog is off", gameObject().Path(),
                _look.fogEnd, _look.fogStart);
    _look.fog = false;
  }
  if (!(_look.shadowDistance > 0)) {
    ReportError("render.bad_shadow_distance", "{}: RenderSettings shadowDistance {} must be above 0; using 45",
                gameObject().Path(), _look.shadowDistance);
    _look.shadowDistance = 45;
  }
}
void RenderSettings::OnEnable() {
  // Must come before Add: afterwards the list would hold this component too and the warning would
  // fire every time.
  if (!Settings().Items().empty())
    ReportWarning("render.duplicate_render_settings", "{}: a second RenderSettings is enabled; the first one ({}) stays in force",
                  gameObject().Path(), Settings().Items().front()->gameObject().Path());
  Settings().Add(this, _slot);
}
void RenderSettings::OnDisable() { Settings().Remove(this, _slot); }
RenderSettings* RenderSettings::Current() {
  auto& all = Settings().Items();
  return all.empty() ? nullptr : all.front();
}
SceneLook RenderSettings::Look() {
  RenderSettings* s = Current();
  // Returned by value, so changing the result does not change the component.
  return s ? s->_look : SceneLook{};
}

}  // namespace wc
