// The scene's light and look: a directional sun (Light) and the per-scene settings (RenderSettings).
//
// Light ("type": "Light"), directional: it shines along its transform's +z. Fields, all optional:
//   color [1, 0.96, 0.88], intensity 0.75, shadowStrength 0..1 (0.55: how dark shadows are)
// The first enabled Light lights the scene; with none, a default sun from the upper left is used.
//
// RenderSettings ("type": "RenderSettings", one per scene; the first enabled one counts). Fields,
// all optional:
//   ambientColor     light that reaches every surface ([0.47, 0.45, 0.43]); with the default sun a
//                    surface facing the sun shows about its own colour
//   backgroundColor  fills the screen before any camera draws and where no viewport covers it
//   fog, fogColor, fogStart, fogEnd   linear distance fog (off; colour; 40..140 units)
//   shadows          directional shadow map of the sun (on); shadowDistance: how far from the main
//                    camera shadows reach (45)
#pragma once

#include "engine/render/EnabledList.h"
#include "engine/scene/Component.h"

namespace wc {

class Light : public Component {
 public:
  Light() = default;
  Light(const Light&) = default;
  ~Light() override;
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The light that lights the scene (the first enabled one), or null.
  static Light* sun();

  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float intensity() const { return _intensity; }
  void SetIntensity(float i) { _intensity = i < 0 ? 0 : i; }
  float shadowStrength() const { return _shadowStrength; }
  void SetShadowStrength(float s) { _shadowStrength = Clamp01(s); }
  // The direction the light travels (unit length).
  Vec3 direction() const;

 private:
  template <class, bool>
  friend class EnabledList;
  Color _color{1, 0.96f, 0.88f, 1};
  float _intensity = 0.75f;
  float _shadowStrength = 0.55f;
  EnabledSlot _slot;
};

// The values of RenderSettings; also what a scene without one gets.
struct SceneLook {
  Color ambientColor{0.47f, 0.45f, 0.43f, 1};
  Color backgroundColor{0.62f, 0.80f, 0.93f, 1};
  bool fog = false;
  Color fogColor{0.80f, 0.86f, 0.92f, 1};
  float fogStart = 40, fogEnd = 140;
  bool shadows = true;
  float shadowDistance = 45;
  void VisitFields(FieldVisitor& v);
};

class RenderSettings : public Component {
 public:
  RenderSettings() = default;
  RenderSettings(const RenderSettings&) = default;
  ~RenderSettings() override;
  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled RenderSettings, or null.
  static RenderSettings* Current();
  // The look in force: the current settings' values, or the defaults.
  static SceneLook Look();

  SceneLook& look() { return _look; }
  const SceneLook& look() const { return _look; }

 private:
  template <class, bool>
  friend class EnabledList;
  SceneLook _look;
  EnabledSlot _slot;
};

}  // namespace wc
