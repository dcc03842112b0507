/*
 * Turns a fluid solver's particles into a shaded liquid surface and tells the solver whether a
 * camera can see it. Enabled components share one list: LateUpdate refreshes the solver's bounds
 * and its visible flag, and Draw walks the list later and skips solvers marked unseen. For each
 * remaining one it sums the particles into an offscreen field, then draws a quad that reads the
 * field back, so both steps must agree on the same screen rectangle. Draw does nothing until Init
 * has succeeded, and creating, drawing and releasing all need the GL context current.
 */
#include "engine/render/FluidRenderer.h"

#include "engine/core/Log.h"
#include "engine/fluid/Fluid.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace wc {

WC_REGISTER_COMPONENT(FluidRenderer);

namespace {

// The list behind OnEnable, OnDisable and EnabledRenderers. It is the unordered kind: a removal
// moves the last renderer into the hole, so an index or a drawing order does not survive a
// disable.
EnabledList<FluidRenderer>& Renderers() {
  static EnabledList<FluidRenderer> list;
  return list;
}

// --- shaders (the OpenGL ES 3.0 subset, like the rest of the renderer) --------------------------

// Every particle as a soft disc in the solver's plane, added into the field. The field covers
// only the particles' part of the screen: uRect maps that part of clip space onto the whole field.
const char* const kSplatVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionRadius;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
uniform vec4 uRect;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = iPositionRadius.xyz + (uAxisX * aCorner.x + uAxisY * aCorner.y) * iPositionRadius.w;
  vec4 clip = uViewProj * vec4(world, 1.0);
  gl_Position = vec4((clip.xy - uRect.xy * clip.w) * uRect.zw, 0.0, clip.w);
  vCorner = aCorner;
  vColor = iColor;
}
)";

// The falloff is (1 - d2) cubed: 1 at the centre, 0.42 at half the radius, 0 at the rim with no
// visible step. One particle at half its radius stays under a threshold of 0.5, but two
// overlapping there sum to 0.84 and merge. Past the rim the cube would be negative and eat into
// neighbours, hence the discard. Colour is weighted by the same f, so the sums can be divided by
// alpha later.
const char* const kSplatFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oField;
void main() {
  float d2 = dot(vCorner, vCorner);
  if (d2 >= 1.0) discard;
  float f = 1.0 - d2;
  f = f * f * f;
  oField = vec4(vColor.rgb * f, f);
}
)";

// One quad in the solver's plane around the particles: where the field is over the threshold it
// is liquid, shaded from the field's slope; the edge is softened over a few field levels.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uSpanX;
uniform vec3 uSpanY;
out vec4 vClip;
void main() {
  vClip = uViewProj * vec4(uOrigin + uSpanX * aCorner.x + uSpanY * aCorner.y, 1.0);
  gl_Position = vClip;
}
)";

// Undoes the splat pass's mapping to find its place in the field, then scales by uUvScale because
// just a corner of the texture is in use. Dividing rgb by alpha gives the weighted mean colour of
// the particles there. With threshold 0.5 the cover is 0 at field level 0.4, a half at 0.5 and 1
// at 0.6. A steep slope lowers n.z, which darkens the rim.
const char* const kSurfaceFragment = R"(
in vec4 vClip;
uniform sampler2D uField;
uniform vec4 uRect;
uniform vec2 uUvScale;
uniform vec2 uTexel;
uniform float uThreshold;
uniform vec3 uTint;
uniform float uUseColor;
uniform float uGloss;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
layout(location = 0) out vec4 oColor;
// The field capped a little above the surface level: its slope rounds the edges and leaves the
// inside flat, so single particles do not show through as bumps.
float Level(vec2 uv) { return min(texture(uField, uv).a, uThreshold + 0.35); }
void main() {
  vec2 ndc = vClip.xy / vClip.w;
  vec2 uv = (ndc - uRect.xy) / uRect.zw * uUvScale;
  vec4 f = texture(uField, uv);
  const float soft = 0.1;
  if (f.a < uThreshold - soft) discard;
  float cover = smoothstep(uThreshold - soft, uThreshold + soft, f.a);
  vec3 base = (uUseColor > 0.5 ? f.rgb / max(f.a, 1e-4) : vec3(1.0)) * uTint;
  // The slope over two spans, the wider one as wide as a particle or so: a stretched or
  // stirred body's small dips between particles average out instead of each catching the light
  // as a speck, and the edge keeps its roundness.
  vec2 dx = vec2(2.0 * uTexel.x, 0.0), dy = vec2(0.0, 2.0 * uTexel.y);
  float ax = Level(uv + dx) - Level(uv - dx) + 0.5 * (Level(uv + 2.0 * dx) - Level(uv - 2.0 * dx));
  float ay = Level(uv + dy) - Level(uv - dy) + 0.5 * (Level(uv + 2.0 * dy) - Level(uv - 2.0 * dy));
  vec3 n = normalize(vec3(-1.4 * ax, -1.4 * ay, 1.0));
  vec3 l = normalize(vec3(-0.45, 0.6, 0.65));
  vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
  float diffuse = max(dot(n, l), 0.0);
  float highlight = pow(max(dot(n, h), 0.0), 48.0) * uGloss;
  float sheen = pow(max(dot(n, h), 0.0), 6.0) * 0.12 * uGloss;
  float rim = 1.0 - n.z;
  vec3 lit = base * (uAmbient + uLightColor * (0.3 + 0.7 * diffuse)) * (1.0 - 0.5 * rim);
  oColor = vec4(lit + (uLightColor + 0.2) * (highlight + sheen), cover);
}
)";

// Returns the compile or link log of a shader or program, without the trailing terminators and
// newlines; an empty log gives an empty string.
std::string InfoLog(GLuint object, bool program) {
  GLint len = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the terminator and can be 0; one character at least is kept as the buffer.
  std::string log(size_t(std::max(len, 1)), '\0');
  if (program) glGetProgramInfoLog(object, len, nullptr, log.data());
  else glGetShaderInfoLog(object, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Compiles and links one program. It returns 0 after reporting the failure and deleting what it
// made; otherwise the caller owns the program.
GLuint Build(const char* vs, const char* fs, const char* name) {
  // The version directive has to come before any other code, so the shader texts carry none and
  // get it here. GLSL ES has no default float precision in fragment shaders, hence the precision
  // lines.
  const std::string prelude =
      std::string(epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n") + "precision highp float;\nprecision highp int;\n";
  GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
  const char* sources[2] = {vs, fs};
  for (int k = 0; k < 2; ++k) {
    std::string text = prelude + sources[k];
    const char* t = text.c_str();
    glShaderSource(stages[k], 1, &t, nullptr);
    glCompileShader(stages[k]);
    GLint ok = 0;
    glGetShaderiv(stages[k], GL_COMPILE_STATUS, &ok);
    if (!ok) {
      ReportError("render.shader_compile", "the fluid {} {} shader does not compile: {}", name, k ? "fragment" : "vertex",
                  InfoLog(stages[k], false));
      // Both stages already exist, even when the vertex shader is the one that failed, so both are
      // deleted.
      glDeleteShader(stages[0]);
      glDeleteShader(stages[1]);
      return 0;
    }
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, stages[0]);
  glAttachShader(p, stages[1]);
  glLinkProgram(p);
  // A shader still attached to a program is just marked for deletion and goes when the program
  // does, so nothing has to remember the stages.
  glDeleteShader(stages[0]);
  glDeleteShader(stages[1]);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    ReportError("render.shader_compile", "the fluid {} shaders do not link: {}", name, InfoLog(p, true));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// One instance in the disc buffer: centre and radius in world units, then the colour. Init's
// attribute pointers rely on this layout, four floats followed by four bytes at offset 16, so
// change the two together.
struct Disc {
  float x, y, z, radius;
  uint8_t r, g, b, a;
};

// Rounds to the nearest step, so 0.5 gives 128. Clamping comes first because converting an
// out-of-range float to a byte is undefined.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The smallest 64 * 2^k that holds n: 64 stays 64, 300 gives 512. Coarse steps keep a slowly
// growing field from being reallocated every frame.
int NextSize(int n) {
  int s = 64;
  while (s < n) s *= 2;
  return s;
}

}  // namespace

// --- FluidRenderer ----------------------------------------------------------------------------------

void FluidRenderer::VisitFields(FieldVisitor& v) {
  v.Optional("color", color);
  v.Optional("useParticleColors", useParticleColors);
  v.Optional("blobScale", blobScale);
  v.Optional("threshold", threshold);
  v.Optional("resolution", resolution);
  v.Optional("gloss", gloss);
}

// Repeated calls do no harm to the list: Add returns while the slot is set, and Remove returns
// while it is -1.
void FluidRenderer::OnEnable() { Renderers().Add(this, _slot); }
void FluidRenderer::OnDisable() { Renderers().Remove(this, _slot); }
const std::vector<FluidRenderer*>& FluidRenderer::EnabledRenderers() { return Renderers().Items(); }

// Looks up the parents on first need and keeps the result. While nothing is found the search runs
// again at the next call, so a solver that appears later is still picked up.
FluidSolver* FluidRenderer::solver() const {
  if (!_solver) _solver = GetComponentInParent<FluidSolver>();
  return _solver.get();
}

// Reads the bounds the solver last computed, so LateUpdate calls UpdateBounds first. lo and hi are
// left untouched when it returns false.
bool FluidRenderer::WorldBounds(Vec3& lo, Vec3& hi) const {
  FluidSolver* s = solver();
  if (!s || !s->hasBounds() || s->ActiveCount() == 0) return false;
  const Mat4& m = s->transform().localToWorldMatrix();
  const Vec2 a = s->boundsMin(), b = s->boundsMax();
  float reach = 0;
  for (int slot : s->ActiveSlots()) reach = std::max(reach, s->principalRadii[size_t(slot)].x);
  // The same minimum of 1 on blobScale as in Draw, so the box holds the discs as drawn. A largest
  // radius of 0.1 with blobScale 2.4 under a scale of 2 reaches 0.48 world units.
  reach *= std::max(blobScale, 1.0f) * glm::length(Vec3(m[0]));
  // Starting inside out lets the first corner set both ends.
  lo = Vec3(INFINITY);
  hi = Vec3(-INFINITY);
  // All four corners are transformed, because under a rotation the two extreme ones alone would
  // not give the world box.
  for (Vec2 c : {a, b, Vec2(a.x, b.y), Vec2(b.x, a.y)}) {
    Vec3 w = Vec3(m * Vec4(c, 0, 1));
    lo = glm::min(lo, w - reach);
    hi = glm::max(hi, w + reach);
  }
  return true;
}

void FluidRenderer::LateUpdate() {
  FluidSolver* s = solver();
  if (!s) return;
  s->UpdateBounds();
  Vec3 lo, hi;
  const std::vector<Camera*>& cams = Camera::allCameras();
  // Without cameras or particles the solver keeps the visible flag it had; SetVisible is not
  // reached.
  if (cams.empty() || !WorldBounds(lo, hi)) return;
  bool seen = false;
  for (Camera* cam : cams) {
    if (!cam->DrawsLayer(gameObject().layer())) continue;
    const Mat4 vp = cam->viewProjectionMatrix();
    // Culled when all eight corners are beyond one side of the view.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    // The bits of k pick the corner: k = 5 takes hi.x, lo.y and hi.z. Comparing with w instead of
    // dividing by it keeps the tests right for corners behind the camera, where w is negative.
    for (int k = 0; k < 8; ++k) {
      Vec4 c = vp * Vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1);
      outside[0] += c.x < -c.w;
      outside[1] += c.x > c.w;
      outside[2] += c.y < -c.w;
      outside[3] += c.y > c.w;
      outside[4] += c.z < -c.w;
      outside[5] += c.z > c.w;
    }
    // The corners must all be beyond the same side to cull, so a large box around the view still
    // counts as seen. The test can keep a box that just misses the view, but does not drop one
    // that is in it.
    if (std::none_of(outside, outside + 6, [](int n) { return n == 8; })) {
      seen = true;
      break;
    }
  }
  s->SetVisible(seen);
}

// --- FluidDrawPass ----------------------------------------------------------------------------------

struct FluidDrawPass::Impl {
  // Set at the very end of Init; Draw returns 0 until then.
  bool ok = false;
  GLuint splat = 0, surface = 0;
  // -1 is the location GL silently ignores, so a uniform the GLSL compiler dropped needs no
  // special case.
  GLint sViewProj = -1, sAxisX = -1, sAxisY = -1, sRect = -1;
  GLint uViewProj = -1, uOrigin = -1, uSpanX = -1, uSpanY = -1, uField = -1, uRect = -1, uUvScale = -1, uTexel = -1,
        uThreshold = -1, uTint = -1, uUseColor = -1, uGloss = -1, uLightColor = -1, uAmbient = -1;
  GLuint quadVbo = 0, discVao = 0, discVbo = 0, surfaceVao = 0;
  // In bytes, not discs.
  size_t discCapacity = 0;
  GLuint fbo = 0, field = 0;
  // The allocated size of the field texture, which never shrinks. A draw usually fills just a
  // corner of it.
  int fieldW = 0, fieldH = 0;
  // Cleared once half-float rendering turns out not to work, and not tried again after that.
  bool floatField = true;
  // Refilled for each renderer; kept here so its memory is reused.
  std::vector<Disc> discs;

  void EnsureField(int w, int h);
  void Release();
};

FluidDrawPass::FluidDrawPass() : _impl(std::make_unique<Impl>()) {}
FluidDrawPass::~FluidDrawPass() { _impl->Release(); }

void FluidDrawPass::Impl::Release() {
  for (GLuint p : {splat, surface})
    if (p) glDeleteProgram(p);
  // GL ignores the name 0 in these deletes, so this also works when Init stopped early.
  GLuint buffers[] = {quadVbo, discVbo};
  glDeleteBuffers(2, buffers);
  GLuint arrays[] = {discVao, surfaceVao};
  glDeleteVertexArrays(2, arrays);
  if (field) glDeleteTextures(1, &field);
  if (fbo) glDeleteFramebuffers(1, &fbo);
  splat = surface = quadVbo = discVbo = discVao = surfaceVao = field = fbo = 0;
}

bool FluidDrawPass::Init() {
  Impl& m = *_impl;
  m.splat = Build(kSplatVertex, kSplatFragment, "disc");
  m.surface = Build(kSurfaceVertex, kSurfaceFragment, "surface");
  // ok stays false here. If one of the two programs did build, it stays in Impl and Release
  // deletes it.
  if (!m.splat || !m.surface) return false;
  m.sViewProj = glGetUniformLocation(m.splat, "uViewProj");
  m.sAxisX = glGetUniformLocation(m.splat, "uAxisX");
  m.sAxisY = glGetUniformLocation(m.splat, "uAxisY");
  m.sRect = glGetUniformLocation(m.splat, "uRect");
  m.uViewProj = glGetUniformLocation(m.surface, "uViewProj");
  m.uOrigin = glGetUniformLocation(m.surface, "uOrigin");
  m.uSpanX = glGetUniformLocation(m.surface, "uSpanX");
  m.uSpanY = glGetUniformLocation(m.surface, "uSpanY");
  m.uField = glGetUniformLocation(m.surface, "uField");
  m.uRect = glGetUniformLocation(m.surface, "uRect");
  m.uUvScale = glGetUniformLocation(m.surface, "uUvScale");
  m.uTexel = glGetUniformLocation(m.surface, "uTexel");
  m.uThreshold = glGetUniformLocation(m.surface, "uThreshold");
  m.uTint = glGetUniformLocation(m.surface, "uTint");
  m.uUseColor = glGetUniformLocation(m.surface, "uUseColor");
  m.uGloss = glGetUniformLocation(m.surface, "uGloss");
  m.uLightColor = glGetUniformLocation(m.surface, "uLightColor");
  m.uAmbient = glGetUniformLocation(m.surface, "uAmbient");

  // A unit square as a strip: [-1, 1] for the discs, [0, 1] for the surface quad (both read it).
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1};
  glGenBuffers(1, &m.quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

  glGenVertexArrays(1, &m.discVao);
  glBindVertexArray(m.discVao);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this call, which is still quadVbo. Binding
  // discVbo before this line would make the corners read disc data.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &m.discVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.discVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Disc), nullptr);
  // Advances once per disc instead of once per corner, so the four corners share one centre and
  // radius; the colour below does the same.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  // Offset 16 skips the four floats of Disc. The bytes are normalised, so 255 reaches the shader
  // as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Disc), reinterpret_cast<void*>(16));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &m.surfaceVao);
  glBindVertexArray(m.surfaceVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
  glEnableVertexAttribArray(0);
  // Skips the first four corners (4 * 8 = 32 bytes) to start at the [0, 1] square.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(32));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glGenFramebuffers(1, &m.fbo);
  glGenTextures(1, &m.field);
  m.ok = true;
  return true;
}

// The field texture, grown to at least w x h (it is drawn into a corner of itself). A half-float
// field keeps the slope inside deep pools; where it cannot be drawn into, bytes do (the inside
// then saturates and only the edges are shaded).
void FluidDrawPass::Impl::EnsureField(int w, int h) {
  if (w <= fieldW && h <= fieldH) return;
  // Each side keeps its larger value, or wide and tall pools would reallocate the texture in turn.
  // A 256 x 128 field asked for 200 x 200 becomes 256 x 256.
  fieldW = std::max(fieldW, NextSize(w));
  fieldH = std::max(fieldH, NextSize(h));
  glBindTexture(GL_TEXTURE_2D, field);
  // The default minifying filter expects mipmaps, and without them the texture would be incomplete
  // and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // Runs twice at most: if the half-float texture cannot be drawn into, the second round allocates
  // bytes and ends the loop.
  for (;;) {
    if (floatField) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, fieldW, fieldH, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fieldW, fieldH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, field, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE || !floatField) break;
    floatField = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Expects the camera's viewport and scissor box to be set already, and draws the surface into
// framebuffer 0.
int FluidDrawPass::Draw(const Camera& cam, const FluidDrawContext& ctx) {
  Impl& m = *_impl;
  // Counted afresh for each call, so particlesDrawn tells about the latest camera and not the
  // whole frame.
  _particles = 0;
  if (!m.ok) return 0;
  int calls = 0;
  GLint viewport[4], scissor[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  const int vpW = std::max(viewport[2], 1), vpH = std::max(viewport[3], 1);
  for (FluidRenderer* r : FluidRenderer::EnabledRenderers()) {
    FluidSolver* s = r->solver();
    // visible() says that some camera sees the particles, not that this one does; a box outside
    // this camera's view drops out at the size test further down.
    if (!s || !s->visible() || s->ActiveCount() == 0 || !cam.DrawsLayer(r->gameObject().layer())) continue;
    const Mat4& toWorld = s->transform().localToWorldMatrix();
    // Unit length, because the disc's radius already includes the scale. The scale comes from the
    // x axis alone, which keeps the discs round under an uneven scale.
    const Vec3 axisX = glm::normalize(Vec3(toWorld[0])), axisY = glm::normalize(Vec3(toWorld[1]));
    const float scale = glm::length(Vec3(toWorld[0]));
    const float blob = std::max(r->blobScale, 1.0f);

    // The discs, and the particles' box in the solver's plane.
    m.discs.clear();
    Vec2 lo(INFINITY), hi(-INFINITY);
    float reach = 0;
    for (int slot : s->ActiveSlots()) {
      const Vec4 p = s->positions[size_t(slot)];
      const float radius = s->principalRadii[size_t(slot)].x * blob;
      const Vec3 w = Vec3(toWorld * Vec4(Vec3(p), 1));
      // With particle colours off the surface shader ignores the field's colour, so the default
      // serves as a filler.
      const Color c = r->useParticleColors ? s->colors[size_t(slot)] : Color{};
      m.discs.push_back({w.x, w.y, w.z, radius * scale, Byte(c.r), Byte(c.g), Byte(c.b), 255});
      lo = glm::min(lo, Vec2(p));
      hi = glm::max(hi, Vec2(p));
      reach = std::max(reach, radius);
    }
    // The box is still in the solver's units here, so it grows by the unscaled radius. Particles
    // from (1, 1) to (3, 2) with a reach of 0.24 give (0.76, 0.76) to (3.24, 2.24).
    lo -= reach;
    hi += reach;
    const Vec3 origin = Vec3(toWorld * Vec4(lo, 0, 1));
    // w = 0 leaves the translation out: these are edges, not points.
    const Vec3 spanX = Vec3(toWorld * Vec4(hi.x - lo.x, 0, 0, 0)), spanY = Vec3(toWorld * Vec4(0, hi.y - lo.y, 0, 0));

    // Where that box lands on the screen; the field covers just that (all of it when the box
    // reaches behind the camera).
    Vec2 nlo(1), nhi(-1);
    bool behind = false;
    for (Vec3 corner : {origin, origin + spanX, origin + spanY, origin + spanX + spanY}) {
      const Vec4 c = ctx.viewProj * Vec4(corner, 1);
      // At or behind the eye the division by w would blow up or mirror the corner.
      if (c.w <= 1e-5f) {
        behind = true;
        break;
      }
      nlo = glm::min(nlo, Vec2(c) / c.w);
      nhi = glm::max(nhi, Vec2(c) / c.w);
    }
    if (behind) {
      nlo = Vec2(-1);
      nhi = Vec2(1);
    }
    nlo = glm::clamp(nlo, Vec2(-1), Vec2(1));
    nhi = glm::clamp(nhi, Vec2(-1), Vec2(1));
    // Clamping squeezes a box beside the view to nothing: 1.2 to 1.5 becomes 1 to 1. Skipping it
    // also keeps the division for stretch away from zero. No GL state has been changed yet at this
    // point.
    if (nhi.x - nlo.x < 1e-4f || nhi.y - nlo.y < 1e-4f) continue;
    const float res = std::clamp(r->resolution, 0.1f, 1.0f);
    // Half the NDC width times the viewport gives screen pixels: a width of 1 on 1920 pixels at
    // resolution 0.5 makes 480 field pixels. Beyond 1024 the field just gets coarser.
    const int fw = std::clamp(int(std::ceil((nhi.x - nlo.x) * 0.5f * float(vpW) * res)), 8, 1024);
    const int fh = std::clamp(int(std::ceil((nhi.y - nlo.y) * 0.5f * float(vpH) * res)), 8, 1024);
    m.EnsureField(fw, fh);

    // 1. the discs into the field
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glViewport(0, 0, fw, fh);
    // The scissor box is in the camera's pixels and would cut both the clear and the discs in the
    // field.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Stays off through the surface pass too, so the liquid is hidden by the scene but writes no
    // depth itself.
    glDepthMask(GL_FALSE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Plain addition, so the field is a sum and the order of the particles does not matter.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(m.splat);
    glUniformMatrix4fv(m.sViewProj, 1, GL_FALSE, glm::value_ptr(ctx.viewProj));
    glUniform3fv(m.sAxisX, 1, glm::value_ptr(axisX));
    glUniform3fv(m.sAxisY, 1, glm::value_ptr(axisY));
    // Maps the box onto the whole of clip space: for x from 0 to 0.5 the centre is 0.25 and the
    // stretch 4, which sends 0 to -1 and 0.5 to 1.
    const Vec2 centre = (nlo + nhi) * 0.5f, stretch = 2.0f / (nhi - nlo);
    glUniform4f(m.sRect, centre.x, centre.y, stretch.x, stretch.y);
    glBindBuffer(GL_ARRAY_BUFFER, m.discVbo);
    const size_t bytes = m.discs.size() * sizeof(Disc);
    if (bytes > m.discCapacity) m.discCapacity = std::max(bytes, m.discCapacity * 2);
    // Fresh storage for every upload, so the driver need not wait for an earlier draw that still
    // reads the old contents. The capacity at least doubles when it grows.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.discCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m.discs.data());
    glBindVertexArray(m.discVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(m.discs.size()));
    ++calls;
    _particles += int(m.discs.size());

    // 2. the surface, in the scene
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Back to the camera's own viewport and scissor box, as the field pass replaced the one and
    // switched off the other.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The alpha channel uses ONE for its source so that cover builds up in the target instead of
    // being multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.surface);
    glUniformMatrix4fv(m.uViewProj, 1, GL_FALSE, glm::value_ptr(ctx.viewProj));
    glUniform3fv(m.uOrigin, 1, glm::value_ptr(origin));
    glUniform3fv(m.uSpanX, 1, glm::value_ptr(spanX));
    glUniform3fv(m.uSpanY, 1, glm::value_ptr(spanY));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.field);
    glUniform1i(m.uField, 0);
    // Low corner and size here, while the splat program's uRect holds centre and stretch.
    glUniform4f(m.uRect, nlo.x, nlo.y, nhi.x - nlo.x, nhi.y - nlo.y);
    // The used part of the texture: 480 pixels in a field 512 wide give 0.9375. It must come after
    // EnsureField, which may change fieldW and fieldH.
    glUniform2f(m.uUvScale, float(fw) / float(m.fieldW), float(fh) / float(m.fieldH));
    glUniform2f(m.uTexel, 1.0f / float(m.fieldW), 1.0f / float(m.fieldH));
    glUniform1f(m.uThreshold, r->threshold);
    glUniform3f(m.uTint, r->color.r, r->color.g, r->color.b);
    glUniform1f(m.uUseColor, r->useParticleColors ? 1.0f : 0.0f);
    glUniform1f(m.uGloss, r->gloss);
    glUniform3fv(m.uLightColor, 1, glm::value_ptr(ctx.lightColor));
    glUniform3fv(m.uAmbient, 1, glm::value_ptr(ctx.ambient));
    glBindVertexArray(m.surfaceVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++calls;
  }
  // Without a draw no state was touched, so there is nothing to put back. Otherwise blending goes
  // off, and depth writes, culling and the depth test go on, whatever they were before.
  if (calls) {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
  }
  return calls;
}

}  // namespace wc
