/*
 * Holds the GLSL sources for meshes, particles and the UI's triangles, as vertex and fragment
 * pairs. None has a version line, so whoever compiles them must put one in front, along with the
 * precision and any defines. The mesh pair is one text with many variants, and both stages need
 * the same defines or their inputs and outputs will not match. Attribute locations are fixed in
 * the text, so vertex array setup has to follow them.
 */
#include "engine/render/GlShaders.h"

namespace wc::gl {

// The instance's transform comes as three rows, each dotted with (p, 1): a row of (2, 0, 0, 5)
// turns p.x = 1 into 7. The cofactor matrix carries the determinant's sign, so a mirrored instance
// would get inward normals without the sign() factor. The vector to the eye is passed on
// unnormalised, since it interpolates correctly that way. For a mesh from y = -1 to 1,
// uHeightRange is (-1, 0.5), and y = 0 becomes level 0.5. SHADOW_PASS keeps the position alone.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aBlendPosition;  // blend mesh minus mesh; zero without a blend mesh
layout(location = 4) in vec3 aBlendNormal;
layout(location = 5) in vec4 iRow0;
layout(location = 6) in vec4 iRow1;
layout(location = 7) in vec4 iRow2;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvTransform;
layout(location = 10) in vec4 iParams;  // blend weight, fill level, receives shadows, gloss

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec2 uHeightRange;  // the mesh's lowest local y and 1 / its height
uniform float uShadowNormalOffset;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uEye;

out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifndef UNLIT
out vec3 vAmbient;
out vec3 vDirect;
out vec4 vGloss;  // toward the eye, gloss
out vec3 vNormal;
#endif
#ifdef SHADOWS
out vec3 vShadow;
#endif
#ifdef FOG
out vec3 vWorld;
#endif
#ifdef LIQUID
out vec2 vLevel;  // local height 0..1, fill level
#endif

void main() {
  vec3 p = aPosition + aBlendPosition * iParams.x;
  vec4 p4 = vec4(p, 1.0);
  vec3 world = vec3(dot(iRow0, p4), dot(iRow1, p4), dot(iRow2, p4));
  gl_Position = uViewProj * vec4(world, 1.0);
#ifndef SHADOW_PASS
  vColor = iColor;
#ifdef TEXTURED
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
#endif
#ifndef UNLIT
  vec3 n = aNormal + aBlendNormal * iParams.x;
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  // The cofactor matrix is the inverse transpose up to a factor: right under any scale.
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vec3 wn = normalize(cofactor * n * sign(dot(c0, cross(c1, c2))));
  // A directional sun lights a flat face evenly, so lighting per vertex is exact for low-poly
  // faces and smooth enough on round ones; the fragment shader only multiplies.
  // A touch more light from the sky than from the ground keeps faces turned away from going flat.
  vAmbient = uAmbient * (0.85 + 0.15 * wn.y);
  vDirect = uLightColor * max(dot(wn, -uLightDir), 0.0);
  vGloss = vec4(uEye - world, iParams.w);
  vNormal = wn;
#ifdef SHADOWS
  // Parts that do not receive shadows look up a point outside the map, which is always lit.
  vShadow = iParams.z > 0.5 ? (uShadowMatrix * vec4(world + wn * uShadowNormalOffset, 1.0)).xyz : vec3(2.0);
#endif
#endif
#ifdef FOG
  vWorld = world;
#endif
#ifdef LIQUID
  vLevel = vec2((p.y - uHeightRange.x) * uHeightRange.y, iParams.y);
#endif
#endif
}
)";

// Texture and fill level change the base colour first, then light is applied, and fog comes last
// so that it covers the highlight too. The texture's alpha decides just the CUTOUT discard; the
// output alpha is the instance colour's. Shadow dims the direct light and the highlight but not
// the ambient: at strength 0.6 a fully shadowed point keeps 0.4 of its direct light. Eight texels
// from the map's border the shadow is half faded. Fog from 20 to 70 gives uFog (20, 0.02), so a
// distance of 45 is half fogged.
const char* const kMeshFragment = R"(
#ifdef SHADOW_PASS
void main() {}
#else
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifndef UNLIT
in vec3 vAmbient;
in vec3 vDirect;
in vec4 vGloss;
in vec3 vNormal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;  // one texel of the map in its coordinates
#endif
#ifdef FOG
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uFog;  // start, 1 / (end - start)
uniform vec3 uFogColor;
#endif
#ifdef LIQUID
in vec2 vLevel;
#endif

layout(location = 0) out vec4 oColor;

void main() {
  vec4 base = vColor;
#ifdef TEXTURED
  vec4 tex = texture(uTexture, vUv);
#ifdef CUTOUT
  // Only textures with see-through texels get this variant: a discard turns off early depth tests.
  if (tex.a < 0.5) discard;
#endif
  base.rgb *= tex.rgb;
#endif
#ifdef LIQUID
  // Filled up to the level; above it a dim shell, with a bright band on the surface.
  if (vLevel.x > vLevel.y) base.rgb *= 0.3;
  else if (vLevel.x > vLevel.y - 0.04) base.rgb = mix(base.rgb, vec3(1.0), 0.35);
#endif
#ifdef UNLIT
  vec3 color = base.rgb;
#else
  vec3 direct = vDirect;
  float shade = 1.0;
#ifdef SHADOWS
  // Four filtered lookups half a texel either side: each compares a 2x2 block and blends, so
  // together they weigh a 3x3 block as a tent - a soft, even edge instead of a texel staircase,
  // for four lookups. Outside the map counts as lit, and the shadow fades out over its last
  // texels there, so the map's border never shows as a straight cut.
  vec3 s = vShadow;
  if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
    vec2 h = 0.5 * uShadowTexel;
    float lit = texture(uShadowMap, vec3(s.xy + vec2(-h.x, -h.y), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(h.x, -h.y), s.z)) +
                texture(uShadowMap, vec3(s.xy + vec2(-h.x, h.y), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(h.x, h.y), s.z));
    lit *= 0.25;
    vec2 rim = min(s.xy, 1.0 - s.xy) / (uShadowTexel * 16.0);
    lit = mix(1.0, lit, clamp(min(rim.x, rim.y), 0.0, 1.0));
    shade = mix(1.0 - uShadowStrength, 1.0, lit);
    direct *= shade;
  }
#endif
  vec3 color = base.rgb * (vAmbient + direct);
  // The sun's highlight (Blinn-Phong) for glossy parts, per pixel: per vertex it would miss the
  // middle of a flat low-poly face, which is where a car's bonnet or a pool of oil shows it.
  // Matt parts (gloss 0, nearly all of them) skip it; the branch is the same for a whole instance.
  if (vGloss.w > 0.0) {
    vec3 n = normalize(vNormal);
    vec3 h = normalize(normalize(vGloss.xyz) - uLightDir);
    float facing = clamp(dot(n, -uLightDir) * 4.0, 0.0, 1.0);
    float highlight = pow(max(dot(n, h), 0.0), mix(12.0, 64.0, vGloss.w)) * vGloss.w * facing * shade;
    color += uLightColor * highlight;
  }
#endif
#ifdef FOG
  color = mix(color, uFogColor, clamp((distance(vWorld, uEye) - uFog.x) * uFog.y, 0.0, 1.0));
#endif
  oColor = vec4(color, base.a);
}
#endif
)";

// Spans each particle along the camera's right and up vectors, so it faces the view without a
// rotation of its own. Fog is switched by uFog.z here, not by a define as for meshes, and is
// worked out at the corners and interpolated between them.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;

uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uEye;
uniform vec3 uFog;
out vec4 vColor;
out float vFog;

void main() {
  vec3 world = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPositionSize.w;
  gl_Position = uViewProj * vec4(world, 1.0);
  vColor = iColor;
  vFog = uFog.z > 0.5 ? clamp((distance(world, uEye) - uFog.x) * uFog.y, 0.0, 1.0) : 0.0;
}
)";

// Fog changes the colour but not the alpha, so a see-through particle stays as see-through in the
// distance.
const char* const kParticleFragment = R"(
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a); }
)";

// Maps window pixels to clip space and flips y: on a screen 800 wide, x = 0, 400 and 800 become
// -1, 0 and 1, while y = 0 becomes 1, the top. As w is 1, z is the final GL depth and varies
// linearly over the window, which is what a depth plane in pixels needs.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec4 uDepth;  // a, b, c of the depth plane (depth = a x + b y + c), and 1 when it applies
out vec2 vUv;
out vec4 vColor;
void main() {
  float z = uDepth.w > 0.5 ? dot(vec3(aPosition, 1.0), uDepth.xyz) : 0.0;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, z, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// The texture is sampled for every command, so one without an image needs a white texture bound to
// keep its plain colour. Alpha is multiplied as well.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace wc::gl
