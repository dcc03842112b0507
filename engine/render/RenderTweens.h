// Tweens of render targets on the tween library: a camera's field of view and a renderer's material
// (a named float such as "_HeightNormalValue", the main colour or a named colour). A camera tween's
// key is the camera; a material tween's key is the renderer's material, so Kill/IsTweening on the
// renderer reach every tween of its material. Each ends silently when its component is destroyed.
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

#include <string>

namespace wc::Tweens {

TweenHandle FieldOfView(Camera& camera, float to, float duration);
TweenHandle MaterialFloat(MeshRenderer& renderer, std::string property, float to, float duration);
TweenHandle MaterialColor(MeshRenderer& renderer, Color to, float duration);
TweenHandle MaterialColor(MeshRenderer& renderer, std::string property, Color to, float duration);

inline const void* KeyOf(const Camera& c) { return &c; }
inline const void* KeyOf(const MeshRenderer& r) { return &r.material(); }
inline int Kill(const Camera& c, bool complete = false) { return Kill(KeyOf(c), complete); }
inline int Kill(const MeshRenderer& r, bool complete = false) { return Kill(KeyOf(r), complete); }
inline bool IsTweening(const Camera& c) { return IsTweening(KeyOf(c)); }
inline bool IsTweening(const MeshRenderer& r) { return IsTweening(KeyOf(r)); }

}  // namespace wc::Tweens
