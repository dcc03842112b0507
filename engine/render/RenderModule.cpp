/*
 * Draws a frame with OpenGL: clears the window, picks the sun, fills one shadow map fitted to the
 * main camera, draws the cameras in depth order and lays the UI on top. RenderQueue turns enabled
 * mesh renderers into batches, whose instances go into one shared buffer and are drawn by shader
 * variants compiled on demand. GPU copies of meshes and images are cached and stamped with the
 * frame counter, so unused ones can be dropped. The passes share the queue, the instance buffer
 * and GL state, so one pass must finish drawing before the next builds the queue.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/FluidRenderer.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/ShadowFit.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace wc {

namespace {

// Fitted to the view (ShadowFit.h), 1024 texels give about 4 cm a texel on the game's ground.
constexpr int kShadowMapSize = 1024;
// Forget applies this limit and runs every 120 frames, so a copy last used in frame 1 goes in
// frame 720, the first sweep after frame 601.
constexpr int64_t kForgetAfterFrames = 600;
#ifdef __EMSCRIPTEN__
constexpr int64_t kWebErrorCheckFrames = 30;  // frames between two reads of WebGL's error flags
#endif

std::string ShaderLog(GLuint object, bool program) {
  GLint len = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
  // GL's length counts the terminating zero and may be 0; at least one byte is allocated, and
  // trailing zeros and newlines are stripped below.
  std::string log(size_t(std::max(len, 1)), '\0');
  if (program) glGetProgramInfoLog(object, len, nullptr, log.data());
  else glGetShaderInfoLog(object, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Returns a shader the caller must delete, or 0 after reporting the compiler's log.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& name) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    ReportError("render.shader_compile", "the {} {} shader does not compile: {}", name,
                stage == GL_VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(s, false));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint LinkProgram(const char* vs, const char* fs, const std::string& defines, const std::string& name) {
  const std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
  // The #version line has to come first in GLSL, so the defines go after it. The precision lines
  // are needed by ES and accepted by desktop GL.
  const std::string prelude = header + "precision highp float;\nprecision highp int;\n" + defines;
  GLuint v = CompileStage(GL_VERTEX_SHADER, prelude + vs, name);
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, prelude + fs, name);
  // Both stages are compiled before this test, so errors in both are reported in one run.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them when the program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    ReportError("render.shader_compile", "the {} shaders do not link: {}", name, ShaderLog(p, true));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The features a mesh shader variant is compiled with (the ShaderKind in the low bits).
enum VariantBit : uint32_t { kKindMask = 3, kTextured = 4, kCutout = 8, kShadows = 16, kFog = 32 };

// Turns feature bits into the #define lines that select code in the shared mesh shader. The lit
// kind adds no define of its own, so a plain lit variant compiles with an empty list.
std::string VariantDefines(uint32_t bits) {
  std::string d;
  ShaderKind kind = ShaderKind(bits & kKindMask);
  if (kind == ShaderKind::unlit) d += "#define UNLIT\n";
  if (kind == ShaderKind::liquid) d += "#define LIQUID\n";
  if (bits & kTextured) d += "#define TEXTURED\n";
  if (bits & kCutout) d += "#define CUTOUT\n";
  if (bits & kShadows) d += "#define SHADOWS\n";
  if (bits & kFog) d += "#define FOG\n";
  return d;
}

// A linked mesh shader and its uniform locations. A uniform that a variant does not use stays at
// -1, and GL ignores writes to location -1, so the same code can set the uniforms of every
// variant.
struct MeshProgram {
  GLuint id = 0;
  int64_t pass = -1;  // the pass whose scene uniforms it holds
  GLint viewProj = -1, shadowMatrix = -1, heightRange = -1, normalOffset = -1, texture = -1, shadowMap = -1,
        lightDir = -1, lightColor = -1, ambient = -1, shadowStrength = -1, eye = -1, fog = -1, fogColor = -1,
        shadowTexel = -1;
  void Locate() {
    viewProj = glGetUniformLocation(id, "uViewProj");
    shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    heightRange = glGetUniformLocation(id, "uHeightRange");
    normalOffset = glGetUniformLocation(id, "uShadowNormalOffset");
    texture = glGetUniformLocation(id, "uTexture");
    shadowMap = glGetUniformLocation(id, "uShadowMap");
    lightDir = glGetUniformLocation(id, "uLightDir");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    shadowStrength = glGetUniformLocation(id, "uShadowStrength");
    eye = glGetUniformLocation(id, "uEye");
    fog = glGetUniformLocation(id, "uFog");
    fogColor = glGetUniformLocation(id, "uFogColor");
    shadowTexel = glGetUniformLocation(id, "uShadowTexel");
  }
};

// GL buffers for one pair of mesh and blend mesh. blendVbo stays 0 without a usable blend, and
// heightRange holds the lowest y and one over the height.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, blendVbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Vec2 heightRange{0, 1};
  int64_t lastUsed = 0;
};

// The GPU copy of an image. Version and size record what was uploaded, so TextureFor can tell when
// the pixels have to be sent again.
struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  int width = 0, height = 0;
  bool cutout = false;  // has texels with alpha below one half
  int64_t lastUsed = 0;
};

// Vertex data for one particle, 20 bytes. Init's attribute setup relies on the colour starting at
// byte 16, so changing the layout means changing it there too.
struct ParticleInstance {
  float x, y, z, size;
  uint8_t r, g, b, a;
};

Vec3 ToVec3(Color c) { return {c.r, c.g, c.b}; }
// Clamps, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

struct RenderModule::Impl {
  Window& window;
  Options options;
  bool ok = false;
  Stats stats;
  // Raised at the start of RenderFrame, so the first frame is 1. It stamps cache use and kept
  // camera images.
  int64_t frame = 0;

  // Mesh shader variants by feature bits, compiled on first use (a failed one stays at id 0).
  std::unordered_map<uint32_t, MeshProgram> variants;
  MeshProgram shadow;
  // Counts calls of DrawBatches. A program whose own pass number differs has stale scene uniforms;
  // new programs start at -1 and so always load them.
  int64_t pass = 0;
  GLuint particleProgram = 0, uiProgram = 0;
  GLint pViewProj = -1, pRight = -1, pUp = -1, pEye = -1, pFog = -1, pFogColor = -1;
  GLint uiScreen = -1, uiTexture = -1, uiDepth = -1;

  // One buffer holds the instances of all batches of a pass; its capacity is in bytes.
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0, particleInstances = 0;
  GLsizei particleIndexCount = 0;
  size_t particleCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint whiteTexture = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;

  // Keyed by mesh id and blend mesh id, with 0 for no blend, so one mesh used with two blends has
  // two entries.
  std::map<std::pair<uint64_t, uint64_t>, GpuMesh> meshes;
  std::unordered_map<const Image2D*, GpuTexture> textures;
  std::set<const Image2D*> badImages;
  // GL error codes already reported; each code is reported once in the module's lifetime.
  std::set<GLenum> reportedErrors;

  RenderQueue queue;
  std::vector<ParticleInstance> particleData;
  std::unique_ptr<FluidDrawPass> fluid;  // liquid surfaces (FluidRenderer.h)

  // The sun as the frame sees it.
  Vec3 lightDir{0, -1, 0};
  Vec3 lightColor{1};
  float shadowStrength = 0;
  Mat4 shadowMatrix{1};
  Vec2 shadowTexel{0.05f};  // metres per texel of the map
  bool shadowsOn = false;
  // What the shadow map holds: when a frame would draw exactly this again, the map is kept.
  Mat4 shadowDrawnWith{0};
  // A copy of the last shadow pass's input, compared byte by byte in RenderShadowMap.
  std::vector<InstanceData> shadowDrawnInstances;
  std::vector<std::pair<const Mesh*, uint32_t>> shadowDrawnBatches;
  bool shadowMapValid = false;

  std::vector<uint8_t> lastFrame;
  int lastWidth = 0, lastHeight = 0;

  // The last image of each camera that draws only every Nth frame, shown on the frames between.
  struct KeptImage {
    std::weak_ptr<AliveToken> owner;  // a camera made later at the same address is another camera
    GLuint fbo = 0, texture = 0;
    int width = 0, height = 0;
    int64_t drawnFrame = -1, seenFrame = -1;
  };
  std::unordered_map<const Camera*, KeptImage> keptImages;

  Impl(Window& w, Options o) : window(w), options(o) {}

  bool Init();
  void Release();
  MeshProgram* Variant(uint32_t bits);
  GpuMesh* MeshFor(const Mesh& mesh, const Mesh* blend);
  GLuint TextureFor(const Image2D* image, bool mipmaps, bool* cutout = nullptr);
  void UploadInstances(const std::vector<InstanceData>& data);
  void BindInstanceAttributes(uint32_t first);
  void SetSceneUniforms(MeshProgram& p, const Mat4& viewProj, Vec3 eye, const SceneLook& look);
  void DrawBatches(const Mat4& viewProj, Vec3 eye, const SceneLook& look, bool transparent, bool shadowPass);
  void RenderShadowMap(const Camera& cam, const SceneLook& look);
  void DrawCamera(const Camera& cam, const SceneLook& look, int screenW, int screenH);
  void DrawSeldomCamera(const Camera& cam, const SceneLook& look, int screenW, int screenH);
  void DrawKeptImage(const KeptImage& k, int x0, int y0, int x1, int y1, int screenW, int screenH);
  void ReleaseKeptImage(KeptImage& k);
  void ForgetUnseenImages();
  void DrawParticles(const Camera& cam, const SceneLook& look);
  void DrawUi(int screenW, int screenH);
  void Forget();
  void CheckErrors();
};

// Creates the GL objects that last as long as the module. Returns false when the context is too
// old or a basic shader fails; a missing shadow framebuffer or fluid pass only turns that feature
// off.
bool RenderModule::Impl::Init() {
  // The version is tested on desktop GL only; an ES context is judged by whether the shaders below
  // compile.
  if (epoxy_is_desktop_gl() && epoxy_gl_version() < 33) {
    ReportError("render.gl_too_old", "the OpenGL context is version {}.{}; the renderer needs 3.3", epoxy_gl_version() / 10,
                epoxy_gl_version() % 10);
    return false;
  }
  shadow.id = LinkProgram(gl::kMeshVertex, gl::kMeshFragment, "#define SHADOW_PASS\n", "shadow");
  particleProgram = LinkProgram(gl::kParticleVertex, gl::kParticleFragment, "", "particle");
  uiProgram = LinkProgram(gl::kUiVertex, gl::kUiFragment, "", "UI");
  // The commonest variants now, so the first frame does not compile them all and a context that
  // cannot run the shaders is found at once.
  if (!shadow.id || !particleProgram || !uiProgram || !Variant(uint32_t(ShaderKind::lit))->id ||
      !Variant(uint32_t(ShaderKind::lit) | kShadows)->id)
    return false;
  shadow.Locate();
  pViewProj = glGetUniformLocation(particleProgram, "uViewProj");
  pRight = glGetUniformLocation(particleProgram, "uCameraRight");
  pUp = glGetUniformLocation(particleProgram, "uCameraUp");
  pEye = glGetUniformLocation(particleProgram, "uEye");
  pFog = glGetUniformLocation(particleProgram, "uFog");
  pFogColor = glGetUniformLocation(particleProgram, "uFogColor");
  uiScreen = glGetUniformLocation(uiProgram, "uScreen");
  uiTexture = glGetUniformLocation(uiProgram, "uTexture");
  uiDepth = glGetUniformLocation(uiProgram, "uDepth");
  glUseProgram(uiProgram);
  // A sampler's unit is kept in the program, so setting it once is enough.
  glUniform1i(uiTexture, 0);
  glUseProgram(0);

  glGenBuffers(1, &instanceVbo);

  // A white texel stands in for "no texture", so one shader serves both.
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; without this the one-level texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &shadowTexture);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns the result of the depth test instead of a depth, and the
  // linear filter can blend neighbouring results into softer edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  GLenum none = GL_NONE;
  // The framebuffer has depth but no colour attachment, so drawing to and reading from colour are
  // both turned off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    ReportWarning("render.no_shadow_map", "the shadow map framebuffer is not complete on this GPU; drawing without shadows");
    glDeleteFramebuffers(1, &shadowFbo);
    // RenderFrame tests this name, so 0 switches shadows off for the whole run.
    shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Particles: a flat hexagon, centre plus six corners.
  std::vector<float> hex = {0, 0};
  for (int i = 0; i < 6; ++i) {
    // The turn of 0.5235988 radians, or 30 degrees, puts a corner straight up. At radius 0.5,
    // opposite corners are one unit apart, so a particle's size is its full width from corner to
    // corner.
    float a = 6.2831853f * float(i) / 6.0f + 0.5235988f;
    hex.push_back(0.5f * std::cos(a));
    hex.push_back(0.5f * std::sin(a));
  }
  std::vector<uint16_t> hexIdx;
  // A fan around point 0: triangle 0 is (0, 1, 2), and the modulo closes the last one as (0, 6,
  // 1). That makes 18 indices.
  for (uint16_t i = 0; i < 6; ++i) hexIdx.insert(hexIdx.end(), {0, uint16_t(1 + i), uint16_t(1 + (i + 1) % 6)});
  particleIndexCount = GLsizei(hexIdx.size());
  glGenVertexArrays(1, &particleVao);
  glBindVertexArray(particleVao);
  glGenBuffers(1, &particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(hex.size() * sizeof(float)), hex.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &particleIbo);
  // The index buffer binding is stored in the vertex array, so it has to be made while particleVao
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(hexIdx.size() * 2), hexIdx.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &particleInstances);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
  // A divisor of 1 advances the attribute once per particle rather than once per corner.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance), reinterpret_cast<void*>(16));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &uiVao);
  // The array remembers these attribute pointers and both buffers, so the UI draws only have to
  // refill the buffers.
  glBindVertexArray(uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiIbo);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, r)));
  glBindVertexArray(0);

  glFrontFace(GL_CW);  // our meshes wind outward by cross(b - a, c - a); seen from outside that is clockwise
  fluid = std::make_unique<FluidDrawPass>();
  // Failure here is not fatal: the pointer becomes null and DrawCamera leaves the liquid surfaces
  // out.
  if (!fluid->Init()) fluid.reset();
  CheckErrors();
  return true;
}

// Deletes all GL objects and needs the context to be current. Deleting buffers, arrays or textures
// named 0 does nothing, so this also works after Init stopped halfway.
void RenderModule::Impl::Release() {
  // The fluid pass is destroyed here, while the context is still there, rather than later with
  // Impl.
  fluid.reset();
  for (auto& [key, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint bufs[3] = {m.vbo, m.blendVbo, m.ibo};
    glDeleteBuffers(3, bufs);
  }
  meshes.clear();
  for (auto& [img, t] : textures) glDeleteTextures(1, &t.id);
  textures.clear();
  for (auto& [bits, p] : variants)
    if (p.id) glDeleteProgram(p.id);
  for (GLuint p : {shadow.id, particleProgram, uiProgram})
    if (p) glDeleteProgram(p);
  GLuint bufs[] = {instanceVbo, particleVbo, particleIbo, particleInstances, uiVbo, uiIbo};
  glDeleteBuffers(GLsizei(std::size(bufs)), bufs);
  GLuint vaos[] = {particleVao, uiVao};
  glDeleteVertexArrays(2, vaos);
  GLuint texs[] = {whiteTexture, shadowTexture};
  glDeleteTextures(2, texs);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  for (auto& [cam, k] : keptImages) ReleaseKeptImage(k);
  keptImages.clear();
}

// Finds or compiles the mesh shader for a set of feature bits. A failed variant stays in the map
// with id 0, so it is compiled and reported once, not every frame. Pointers into an unordered_map
// survive later insertions.
MeshProgram* RenderModule::Impl::Variant(uint32_t bits) {
  auto [it, added] = variants.try_emplace(bits);
  MeshProgram& p = it->second;
  if (!added) return &p;
  std::string name = EnumName(ShaderKind(bits & kKindMask));
  for (auto [bit, label] : {std::pair{kTextured, " textured"}, {kCutout, " cut-out"}, {kShadows, " shadowed"}, {kFog, " fogged"}})
    if (bits & bit) name += label;
  p.id = LinkProgram(gl::kMeshVertex, gl::kMeshFragment, VariantDefines(bits), name);
  if (!p.id) return &p;
  p.Locate();
  glUseProgram(p.id);
  // Colour textures use unit 0 and the shadow map unit 1; DrawBatches and DrawCamera bind them to
  // match. Setting a sampler needs the program to be current, hence the glUseProgram above.
  glUniform1i(p.texture, 0);
  glUniform1i(p.shadowMap, 1);
  return &p;
}

// Returns the GPU copy of a mesh and blend pair, uploading it on first use, and stamps it as used
// this frame. Uploading leaves vertex array 0 bound, so callers bind the returned one afterwards.
// The pointer stays valid until Forget erases the entry.
GpuMesh* RenderModule::Impl::MeshFor(const Mesh& mesh, const Mesh* blend) {
  auto key = std::make_pair(mesh.id(), blend ? blend->id() : 0);
  auto it = meshes.find(key);
  if (it != meshes.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  GpuMesh g;
  g.lastUsed = frame;
  g.indexCount = GLsizei(mesh.indices.size());
  float h = mesh.boundsMax().y - mesh.boundsMin().y;
  // A mesh from y = -1 to 1 gives {-1, 0.5}, so (y + 1) * 0.5 runs from 0 to 1. A flat mesh uses 1
  // instead of dividing by zero.
  g.heightRange = {mesh.boundsMin().y, h > 1e-6f ? 1.0f / h : 1.0f};
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(gl::kNormal);
  glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(gl::kUv);
  glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Offsets pair vertices by index, so the counts have to be equal; otherwise the mesh is uploaded
  // without a blend.
  if (blend && blend->vertices.size() == mesh.vertices.size()) {
    // Position and normal offsets alternate, which gives the 24-byte stride and the 12-byte normal
    // offset used below.
    std::vector<Vec3> delta(mesh.vertices.size() * 2);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      delta[2 * i] = blend->vertices[i].position - mesh.vertices[i].position;
      delta[2 * i + 1] = blend->vertices[i].normal - mesh.vertices[i].normal;
    }
    glGenBuffers(1, &g.blendVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.blendVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(delta.size() * sizeof(Vec3)), delta.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kBlendPosition);
    glVertexAttribPointer(gl::kBlendPosition, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(gl::kBlendNormal);
    glVertexAttribPointer(gl::kBlendNormal, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    float lo = std::min(mesh.boundsMin().y, blend->boundsMin().y), hi = std::max(mesh.boundsMax().y, blend->boundsMax().y);
    // The range covers both shapes, so a blended vertex stays within it: a base from 0 to 1 with a
    // blend from 0 to 2 gives {0, 0.5}.
    g.heightRange = {lo, hi - lo > 1e-6f ? 1.0f / (hi - lo) : 1.0f};
  }
  // Attributes left disabled read the constant (0, 0, 0, 1): no blend offset.
  for (int a = gl::kRow0; a <= gl::kParams; ++a) {
    // Only the enabling and the divisor are fixed here. The pointers depend on where a batch
    // starts, so BindInstanceAttributes sets them before each draw.
    glEnableVertexAttribArray(GLuint(a));
    glVertexAttribDivisor(GLuint(a), 1);
  }
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * 4), mesh.indices.data(), GL_STATIC_DRAW);
  // Unbinding the array first keeps later index buffer bindings from changing this mesh.
  glBindVertexArray(0);
  return &(meshes[key] = g);
}

// Returns the texture for an image, uploading it when it is new or when its version or size has
// changed. A null or malformed image gives the white texel. When asked, cutout tells whether the
// pixels contain alpha below 128.
GLuint RenderModule::Impl::TextureFor(const Image2D* img, bool mipmaps, bool* cutout) {
  if (cutout) *cutout = false;
  if (!img) return whiteTexture;
  // Checked before the upload, because GL would read width * height * 4 bytes whatever the vector
  // holds.
  if (img->width <= 0 || img->height <= 0 || img->rgba.size() != size_t(img->width) * size_t(img->height) * 4) {
    if (badImages.insert(img).second)
      ReportError("render.bad_image", "an image of {}x{} has {} bytes of pixels instead of {}; drawn untextured", img->width,
                  img->height, img->rgba.size(), size_t(std::max(img->width, 0)) * size_t(std::max(img->height, 0)) * 4);
    return whiteTexture;
  }
  // A new image gets an entry with id 0, which fails the test below and goes on to the upload.
  GpuTexture& t = textures[img];
  t.lastUsed = frame;
  if (t.id && t.version == img->version && t.width == img->width && t.height == img->height) {
    if (cutout) *cutout = t.cutout;
    return t.id;
  }
  t.cutout = false;
  // Looks at every fourth byte, the alpha, and stops at the first one below 128. This scan happens
  // only on upload; later calls use the stored answer.
  for (size_t i = 3; i < img->rgba.size() && !t.cutout; i += 4) t.cutout = img->rgba[i] < 128;
  if (cutout) *cutout = t.cutout;
  if (!t.id) glGenTextures(1, &t.id);
  glActiveTexture(GL_TEXTURE0);  // unit 1 holds the shadow map while a camera draws
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
  if (mipmaps) {
    // The smaller levels are made from the pixels just uploaded, so this has to follow
    // glTexImage2D each time the image changes.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Repeating lets texture coordinates beyond 0..1 tile the image on a mesh.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  t.version = img->version;
  t.width = img->width;
  t.height = img->height;
  return t.id;
}

// Replaces the contents of the shared instance buffer. The previous pass's draws must already have
// been issued, since its instances are gone afterwards.
void RenderModule::Impl::UploadInstances(const std::vector<InstanceData>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t bytes = data.size() * sizeof(InstanceData);
  if (bytes > instanceCapacity) {
    // Growing at least twofold avoids a reallocation for each small increase: from 1000 bytes, a
    // need of 1200 gives 2000, while a need of 5000 gives 5000.
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for last pass's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
}

// Points the bound vertex array at a batch's first instance. GL 3.3 and ES 3.0 have no
// base-instance draw call, so the start is added to the attribute offsets instead. The mesh's
// array must be bound before this call.
void RenderModule::Impl::BindInstanceAttributes(uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const size_t base = size_t(first) * sizeof(InstanceData);
  for (int i = 0; i < 6; ++i)
    glVertexAttribPointer(GLuint(gl::kRow0 + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + size_t(i) * sizeof(Vec4)));
}

// Loads what all batches of a pass have in common. The program has to be current, because
// glUniform writes to the current one; the stamp tells DrawBatches not to load it again in this
// pass.
void RenderModule::Impl::SetSceneUniforms(MeshProgram& p, const Mat4& viewProj, Vec3 eye, const SceneLook& look) {
  p.pass = pass;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  // Pushed out along the normal by a texel and a half, so a face never shadows itself (acne).
  glUniform1f(p.normalOffset, 1.5f * std::max(shadowTexel.x, shadowTexel.y));
  // The size of one shadow map texel in texture coordinates.
  glUniform2f(p.shadowTexel, 1.0f / float(kShadowMapSize), 1.0f / float(kShadowMapSize));
  glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
  glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
  Vec3 ambient = ToVec3(look.ambientColor);
  glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
  // Strength 0 is sent when shadows are off, as lightDir and shadowStrength are filled in every
  // frame regardless.
  glUniform1f(p.shadowStrength, shadowsOn ? shadowStrength : 0.0f);
  glUniform3fv(p.eye, 1, glm::value_ptr(eye));
  float range = look.fogEnd - look.fogStart;
  // Sends the start, one over the range and an on/off switch: fog from 10 to 60 gives a factor of
  // 0.02. An empty or reversed range gives 0 instead of a division by zero.
  glUniform3f(p.fog, look.fogStart, range > 1e-4f ? 1.0f / range : 0.0f, look.fog ? 1.0f : 0.0f);
  Vec3 fogColor = ToVec3(look.fogColor);
  glUniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
}

// Draws either the opaque or the transparent batches of the current queue. Queue.Build and
// UploadInstances must have run for the same view, since b.first indexes the uploaded instances.
// The shadow pass uses its own program for all batches.
void RenderModule::Impl::DrawBatches(const Mat4& viewProj, Vec3 eye, const SceneLook& look, bool transparent, bool shadowPass) {
  // A new number makes each program reload its scene uniforms once, on its first use in this pass.
  ++pass;
  GLuint current = 0;
  for (const DrawBatch& b : queue.batches) {
    if (b.transparent != transparent || !b.count) continue;
    GLuint texture = 0;
    bool cutout = false;
    MeshProgram* p = &shadow;
    if (!shadowPass) {
      // Fetched before the variant is chosen, because the pixels decide whether the cut-out
      // version is needed.
      if (b.texture) texture = TextureFor(b.texture, true, &cutout);
      // Clamping keeps an out-of-range shader kind from spilling into the feature bits above it.
      uint32_t bits = uint32_t(std::clamp(int(b.shader), 0, 2));
      if (b.texture) bits |= kTextured;
      if (cutout) bits |= kCutout;
      // Unlit batches do not get the shadow code, so they share one variant whether shadows are on
      // or off.
      if (shadowsOn && b.shader != ShaderKind::unlit) bits |= kShadows;
      if (look.fog) bits |= kFog;
      p = Variant(bits);
    }
    if (!p->id) continue;  // a variant that does not compile (reported) draws nothing
    if (p->id != current) {
      glUseProgram(p->id);
      current = p->id;
    }
    if (p->pass != pass) SetSceneUniforms(*p, viewProj, eye, look);
    GpuMesh* g = MeshFor(*b.mesh, b.blend);
    if (texture) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
    }
    glUniform2f(p->heightRange, g->heightRange.x, g->heightRange.y);
    // Bound after MeshFor, which unbinds the array when it has just uploaded a mesh.
    glBindVertexArray(g->vao);
    BindInstanceAttributes(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    ++stats.drawCalls;
    if (shadowPass) stats.shadowCasters += int(b.count);
    else stats.instances += int(b.count);
  }
  glBindVertexArray(0);
}

// Fits the sun's view to the main camera and draws the opaque casters into the depth map, unless
// the map already holds the same picture. The matrix and texel size it stores are then used by all
// cameras of the frame.
void RenderModule::Impl::RenderShadowMap(const Camera& cam, const SceneLook& look) {
  ShadowFitOptions fit;
  fit.shadowDistance = look.shadowDistance;
  fit.mapSize = kShadowMapSize;
  ShadowFrame sun = FitShadowFrame(cam, lightDir, fit);
  const Mat4& lightViewProj = sun.lightViewProj;
  shadowTexel = sun.texelSize;
  // Moves clip coordinates from -1..1 to the 0..1 of texture lookups: -1 becomes 0, 0 becomes 0.5
  // and 1 stays 1.
  Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  shadowMatrix = bias * lightViewProj;
  stats.shadowTexelSize = std::max(sun.texelSize.x, sun.texelSize.y);

  // All layer bits are set, so a caster counts even if the main camera's culling mask leaves it
  // out. DrawCamera later rebuilds this same queue for its own view.
  queue.Build({lightViewProj, sun.eye, ~0u, true}, MeshRenderer::EnabledRenderers());
  // A still scene seen from a still camera draws the same map again: keep it instead.
  bool same = shadowMapValid && lightViewProj == shadowDrawnWith && queue.instances.size() == shadowDrawnInstances.size() &&
              queue.batches.size() == shadowDrawnBatches.size() &&
              std::memcmp(queue.instances.data(), shadowDrawnInstances.data(), queue.instances.size() * sizeof(InstanceData)) == 0;
  // Equal instance data is not enough: the same transforms may belong to other meshes or be split
  // differently, so each batch's mesh and count are compared as well.
  for (size_t i = 0; same && i < queue.batches.size(); ++i)
    same = shadowDrawnBatches[i] == std::make_pair(queue.batches[i].mesh, queue.batches[i].count);
  // Counted as kept in advance, and taken back below when the map is drawn after all.
  ++stats.shadowMapsKept;
  if (same) return;
  --stats.shadowMapsKept;
  shadowDrawnWith = lightViewProj;
  shadowDrawnInstances = queue.instances;
  shadowDrawnBatches.clear();
  for (auto& b : queue.batches) shadowDrawnBatches.emplace_back(b.mesh, b.count);
  shadowMapValid = true;

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);  // never sample the map while drawing into it
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // A scissor left on by earlier drawing would also limit the clear. The depth mask below matters
  // for the same reason, as glClear obeys it.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Only the sides facing the sun go into the map: what they hide is what is in shadow, and the
  // rasteriser skips half the triangles. A plane casts when its face is turned to the sun.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, more on steep slopes. Together with the
  // normal offset in SetSceneUniforms this keeps lit faces free of speckles.
  glPolygonOffset(1.5f, 3.0f);
  UploadInstances(queue.instances);
  // Passing false for transparent means blended batches cast no shadow.
  DrawBatches(lightViewProj, sun.eye, look, false, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one camera into its rectangle of the window: opaque meshes, liquid, particles, then
// transparent meshes. The order matters because the blended parts test against the depth of the
// solid ones but write none.
void RenderModule::Impl::DrawCamera(const Camera& cam, const SceneLook& look, int W, int H) {
  Vec4 r = cam.pixelRect();
  // Both edges are rounded rather than the width, so neighbours meet: rectangles 0..100.5 and
  // 100.5..200 both place the border at 101.
  int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
  int x1 = int(std::lround(r.x + r.z)), y1 = int(std::lround(r.y + r.w));
  x0 = std::clamp(x0, 0, W);
  x1 = std::clamp(x1, 0, W);
  y0 = std::clamp(y0, 0, H);
  y1 = std::clamp(y1, 0, H);
  // A camera entirely off the window is skipped before it clears or counts as drawn.
  if (x1 <= x0 || y1 <= y0) return;
  // The viewport keeps the camera's full rectangle (it may hang off the screen); the scissor clips.
  glViewport(int(std::lround(r.x)), H - int(std::lround(r.y + r.w)), int(std::lround(r.z)), int(std::lround(r.w)));
  glEnable(GL_SCISSOR_TEST);
  // The rectangle is measured from the top, GL from the bottom: with H = 600, rows 0 to 200 start
  // at GL row 400. The scissor also confines the clears below to this camera's part of the window.
  glScissor(x0, H - y1, x1 - x0, y1 - y0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // With neither of these modes nothing is cleared, and the camera draws over what is already
  // there.
  if (cam.clearMode() == CameraClearMode::color) {
    Color c = cam.clearColor();
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearMode() == CameraClearMode::depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  ++stats.cameras;

  const Mat4 viewProj = cam.viewProjectionMatrix();
  const Vec3 eye = cam.gameObject().transform().position();
  // Replaces the queue left by the shadow pass or the previous camera, this time with the camera's
  // own culling mask.
  queue.Build({viewProj, eye, uint32_t(cam.cullingMask()), false}, MeshRenderer::EnabledRenderers());
  UploadInstances(queue.instances);

  glActiveTexture(GL_TEXTURE1);
  // Stays on unit 1 for the whole camera; TextureFor switches to unit 0 before uploading so that
  // it does not displace it.
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawBatches(viewProj, eye, look, false, false);
  if (fluid) stats.drawCalls += fluid->Draw(cam, {viewProj, lightDir, lightColor, ToVec3(look.ambientColor)});

  glEnable(GL_BLEND);
  // Alpha has its own factors so that blending over an opaque pixel leaves it opaque: 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Without this, a near blended surface would hide one behind it that is drawn later.
  glDepthMask(GL_FALSE);
  // Drawn ahead of the transparent meshes, so those blend over the particles wherever both pass
  // the depth test.
  DrawParticles(cam, look);
  DrawBatches(viewProj, eye, look, true, false);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws a camera with a render period above 1: on due frames it draws normally and copies the
// result, on the others it shows the copy.
void RenderModule::Impl::DrawSeldomCamera(const Camera& cam, const SceneLook& look, int W, int H) {
  KeptImage& k = keptImages[&cam];
  // A new entry has an empty owner, so it also takes this branch and gets its token.
  if (k.owner.lock() != cam.Token()) {
    ReleaseKeptImage(k);
    k = KeptImage{};
    k.owner = cam.Token();
  }
  // Drawn on its first frame seen (or after a frame unseen, when the image was dropped), then
  // every renderPeriod frames.
  bool continuous = k.seenFrame == frame - 1;
  // Stamped before the early return below, so a camera without visible area still counts as seen
  // by ForgetUnseenImages.
  k.seenFrame = frame;
  Vec4 r = cam.pixelRect();
  int x0 = std::clamp(int(std::lround(r.x)), 0, W), x1 = std::clamp(int(std::lround(r.x + r.z)), 0, W);
  int y0 = std::clamp(int(std::lround(r.y)), 0, H), y1 = std::clamp(int(std::lround(r.y + r.w)), 0, H);
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  // With a period of 4, a camera drawn in frame 10 shows its copy in frames 11 to 13 and draws
  // again in 14. A changed size forces a draw, as the copy would no longer fit.
  bool due = !continuous || k.drawnFrame < 0 || frame - k.drawnFrame >= cam.renderPeriod() || k.width != w || k.height != h;
  if (!due) {
    DrawKeptImage(k, x0, y0, x1, y1, W, H);
    ++stats.camerasKept;
    return;
  }
  DrawCamera(cam, look, W, H);
  // Storage is renewed only when the size changes; otherwise the new copy overwrites the old one
  // in place.
  if (k.width != w || k.height != h || !k.fbo) {
    if (!k.texture) glGenTextures(1, &k.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, k.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!k.fbo) glGenFramebuffers(1, &k.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.texture, 0);
    k.width = w;
    k.height = h;
  }
  // Copy what the camera just drew (its viewport of the window) into its image.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, k.fbo);
  // Source and target have the same size, so nothing is scaled. The window's lowest row lands in
  // row 0, which is why DrawKeptImage gives the top corners v = 1.
  glBlitFramebuffer(x0, H - y1, x1, H - y0, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  k.drawnFrame = frame;
}

void RenderModule::Impl::DrawKeptImage(const KeptImage& k, int x0, int y0, int x1, int y1, int W, int H) {
  // A textured quad through the UI program, in window pixels: the image's rows run bottom up.
  const Vertex2D quad[4] = {{float(x0), float(y0), 0, 1, 255, 255, 255, 255},
                            {float(x1), float(y0), 1, 1, 255, 255, 255, 255},
                            {float(x1), float(y1), 1, 0, 255, 255, 255, 255},
                            {float(x0), float(y1), 0, 0, 255, 255, 255, 255}};
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  glViewport(0, 0, W, H);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The copy replaces the pixels under it, whatever alpha it holds.
  glDisable(GL_BLEND);
  glUseProgram(uiProgram);
  glUniform2f(uiScreen, float(W), float(H));
  // The fourth value is the depth switch that DrawUi sets to 1 for depth-tested commands; 0 leaves
  // it off.
  glUniform4f(uiDepth, 0, 0, 0, 0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  // Borrows the UI's buffers, which is fine because DrawUi refills them before it draws.
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, k.texture);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++stats.drawCalls;
  // Cameras drawn after it test against a depth buffer that holds nothing of this image.
  glDepthMask(GL_TRUE);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, H - y1, x1 - x0, y1 - y0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void RenderModule::Impl::ReleaseKeptImage(KeptImage& k) {
  if (k.fbo) glDeleteFramebuffers(1, &k.fbo);
  if (k.texture) glDeleteTextures(1, &k.texture);
  // Zeroed names make a second call harmless. Size and frame stamps are left, so callers reset or
  // erase the entry.
  k.fbo = k.texture = 0;
}

// Has to run after the camera loop, which sets the seenFrame stamps it compares.
void RenderModule::Impl::ForgetUnseenImages() {
  // A camera not drawn this frame (disabled, destroyed) leaves no image behind.
  for (auto it = keptImages.begin(); it != keptImages.end();) {
    if (it->second.seenFrame != frame) {
      ReleaseKeptImage(it->second);
      it = keptImages.erase(it);
    } else {
      ++it;
    }
  }
}

// Gathers the particles of all systems this camera shows and draws them in one instanced call.
// They are not sorted by distance; they blend in system order, then in emission order.
void RenderModule::Impl::DrawParticles(const Camera& cam, const SceneLook& look) {
  particleData.clear();
  for (ParticleSystem* ps : ParticleSystem::EnabledSystems()) {
    if (!cam.DrawsLayer(ps->gameObject().layer()) || ps->particles().empty()) continue;
    const bool local = ps->simulationSpace() == ParticleSpace::local;
    const Mat4& m = ps->gameObject().transform().localToWorldMatrix();
    for (const Particle& p : ps->particles()) {
      // Local positions go through the object's matrix every frame, so the particles follow it.
      // The size is sent as it is, without the object's scale.
      Vec3 w = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
      Color c = ps->ColorAt(p);
      particleData.push_back({w.x, w.y, w.z, ps->SizeAt(p), ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    }
  }
  if (particleData.empty()) return;
  stats.particles += int(particleData.size());
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
  size_t bytes = particleData.size() * sizeof(ParticleInstance);
  if (bytes > particleCapacity) particleCapacity = std::max(bytes, particleCapacity * 2);
  // Fresh storage is requested on each call, so the driver need not wait for draws still using the
  // old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleData.data());

  const Transform& t = cam.gameObject().transform();
  // The camera's own right and up axes span the hexagons, which makes them face the view.
  Vec3 right = t.rotation() * kRight, up = t.rotation() * kUp, eye = t.position();
  Mat4 viewProj = cam.viewProjectionMatrix();
  glUseProgram(particleProgram);
  glUniformMatrix4fv(pViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(pRight, 1, glm::value_ptr(right));
  glUniform3fv(pUp, 1, glm::value_ptr(up));
  glUniform3fv(pEye, 1, glm::value_ptr(eye));
  float range = look.fogEnd - look.fogStart;
  glUniform3f(pFog, look.fogStart, range > 1e-4f ? 1.0f / range : 0.0f, look.fog ? 1.0f : 0.0f);
  Vec3 fogColor = ToVec3(look.fogColor);
  glUniform3fv(pFogColor, 1, glm::value_ptr(fogColor));
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao);
  glDrawElementsInstanced(GL_TRIANGLES, particleIndexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(particleData.size()));
  glBindVertexArray(0);
  // Turned back on because the transparent meshes come next and DrawBatches does not set culling
  // itself.
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
}

// Draws the UI list over the finished cameras, one draw call per command in list order, so later
// commands cover earlier ones.
void RenderModule::Impl::DrawUi(int W, int H) {
  DrawList2D& list = UiDrawList();
  if (list.commands.empty() || list.vertices.empty()) return;
  // The list is in window pixels; the drawable may be larger (a high-density display).
  float sw = float(list.screenWidth > 0 ? list.screenWidth : W), sh = float(list.screenHeight > 0 ? list.screenHeight : H);
  // For a list 800 wide on a drawable 1600 wide, kx is 2 and a clip from x = 10 of width 50
  // becomes one from 20 of width 100.
  float kx = float(W) / sw, ky = float(H) / sh;
  glViewport(0, 0, W, H);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram);
  glUniform2f(uiScreen, sw, sh);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * 4), list.indices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // Depth-tested labels read the cameras' depth but leave it unchanged for the commands after
  // them.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  // Mirrors the GL state, which was switched off above, so depth testing is toggled only when a
  // command differs from the one before.
  bool depthOn = false;
  for (const DrawCommand2D& c : list.commands) {
    // Commands that are empty or reach past the end of the index list are skipped.
    if (!c.indexCount || size_t(c.firstIndex) + c.indexCount > list.indices.size()) continue;
    // Labels in the scene test against the depth the cameras left; the list's pixels may be
    // fewer than the drawable's, so the plane is in list pixels like the vertices.
    if (c.depthTested != depthOn) {
      depthOn = c.depthTested;
      if (depthOn) glEnable(GL_DEPTH_TEST);
      else glDisable(GL_DEPTH_TEST);
    }
    glUniform4f(uiDepth, c.depth.a, c.depth.b, c.depth.c, c.depthTested ? 1.0f : 0.0f);
    // A negative width or height means no clipping, while a size of 0 hides the command
    // completely.
    if (c.clipW >= 0 && c.clipH >= 0) {
      glEnable(GL_SCISSOR_TEST);
      // The start is rounded down and the size up, so scaling does not shave off partly covered
      // pixels: at scale 1.5, x = 3 and width 5 become 4 and 8.
      int x = int(std::floor(float(c.clipX) * kx)), y = int(std::floor(float(c.clipY) * ky));
      int w = int(std::ceil(float(c.clipW) * kx)), h = int(std::ceil(float(c.clipH) * ky));
      glScissor(x, H - (y + h), std::max(w, 0), std::max(h, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // A command without a texture gets the white texel, so the same shader can draw plain shapes.
    glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture, false));
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(c.firstIndex) * 4));
    ++stats.drawCalls;
    ++stats.uiCommands;
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // Writing depth is allowed again, since a later glClear would otherwise leave the depth buffer
  // untouched.
  glDepthMask(GL_TRUE);
}

// Dropping a copy loses nothing for good: MeshFor and TextureFor upload again if the mesh or image
// comes back.
void RenderModule::Impl::Forget() {
  // GPU copies of meshes and images nobody drew for a while (their owners may be gone).
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.lastUsed + kForgetAfterFrames < frame) {
      glDeleteVertexArrays(1, &it->second.vao);
      GLuint bufs[3] = {it->second.vbo, it->second.blendVbo, it->second.ibo};
      glDeleteBuffers(3, bufs);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.lastUsed + kForgetAfterFrames < frame) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  // The set holds bare addresses, which a new image may reuse, so it is emptied. An image that is
  // still bad is therefore reported again after each sweep.
  badImages.clear();
}

void RenderModule::Impl::CheckErrors() {
  // GL can hold several error flags at once and hands out one per call, so they are read until
  // none is left.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    if (reportedErrors.insert(e).second) ReportError("render.gl_error", "OpenGL reported error 0x{:04x} while drawing a frame", e);
}

RenderModule::RenderModule(Window& window, Options options) : _impl(std::make_unique<Impl>(window, options)) {
  // A failed start is only recorded. Callers ask Ok(), and RenderFrame then just clears the
  // window.
  _impl->ok = _impl->Init();
}

RenderModule::~RenderModule() {
  // Without a window there is no context to make GL calls in, so the deletions are skipped.
  if (Window::Current()) _impl->Release();
}

bool RenderModule::Ok() const { return _impl->ok; }
const RenderModule::Stats& RenderModule::stats() const { return _impl->stats; }

void RenderModule::EndFrame() {
  RenderFrame();
  // Reading back makes the CPU wait for the GPU, so it is done only when the option asks for it.
  if (_impl->options.keepLastFrame) ReadPixels(_impl->lastFrame, _impl->lastWidth, _impl->lastHeight);
}

// Draws one complete frame into the window and fills in its statistics. The frame number rises
// even when the window has no area, so after such a gap seldom-drawn cameras draw afresh instead
// of showing an old image.
void RenderModule::RenderFrame() {
  Impl& m = *_impl;
  auto start = std::chrono::steady_clock::now();
  m.stats = Stats{};
  ++m.frame;
  const int W = m.window.Width(), H = m.window.Height();
  if (W <= 0 || H <= 0) return;
  Screen::SetSize(W, H);
  const SceneLook look = RenderSettings::Look();

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, W, H);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(look.backgroundColor.r, look.backgroundColor.g, look.backgroundColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Tested after the clear, so a renderer that failed to start still shows the background colour.
  if (!m.ok) return;

  std::vector<Camera*> cameras = Camera::allCameras();
  // Lower depths draw first and higher ones on top. The stable sort keeps cameras of equal depth
  // in their listed order, so they do not swap between frames.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });

  if (Light* sun = Light::sun()) {
    m.lightDir = sun->direction();
    m.lightColor = ToVec3(sun->color()) * sun->intensity();
    m.shadowStrength = sun->shadowStrength();
  } else {
    // With no sun in the scene, a fixed warm light from above is used, shadows included.
    m.lightDir = glm::normalize(Vec3{0.35f, -0.8f, 0.5f});
    m.lightColor = Vec3{1.0f, 0.96f, 0.88f} * 0.75f;
    m.shadowStrength = 0.55f;
  }
  Camera* main = Camera::main();
  // The map is fitted to the main camera, so without one there are no shadows in any view.
  m.shadowsOn = look.shadows && m.shadowFbo && main && m.shadowStrength > 0;
  if (m.shadowsOn) m.RenderShadowMap(*main, look);

  for (Camera* cam : cameras) {
    if (cam->renderPeriod() > 1) m.DrawSeldomCamera(*cam, look, W, H);
    else m.DrawCamera(*cam, look, W, H);
  }
  if (!m.keptImages.empty()) m.ForgetUnseenImages();
  // The UI comes last because its depth-tested commands need the depth the cameras left behind.
  m.DrawUi(W, H);

  if (m.frame % 120 == 0) m.Forget();
#ifdef __EMSCRIPTEN__
  // WebGL answers glGetError only once the GPU process has run everything sent so far: asked every
  // frame, the page's thread would wait out each frame's drawing. The error flags stay set until
  // read, so every kind of error is still reported, a second or two late at most.
  if (m.frame % kWebErrorCheckFrames == 1) m.CheckErrors();
#else
  m.CheckErrors();
#endif
  // Measures the CPU's time to prepare and submit the frame; the GPU may still be working on it.
  m.stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderModule::WaitForGpu() { glFinish(); }

// Copies the window's pixels, top row first. For a window without area it returns false and leaves
// rgba unchanged.
bool RenderModule::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = _impl->window.Width();
  height = _impl->window.Height();
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  const size_t row = size_t(width) * 4;
  // GL delivers the bottom row first, so output row 0 is taken from raw row height - 1.
  for (int y = 0; y < height; ++y)
    std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
  // Alpha left over from blending would make parts of a saved image see-through, so it is set to
  // opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool RenderModule::WriteLastFrame(const std::string& path) {
  // Empty unless options.keepLastFrame was on and EndFrame read at least one frame.
  if (_impl->lastFrame.empty()) {
    ReportError("render.screenshot_failed", "no frame was kept for the screenshot {} (the run drew no frame)", path);
    return false;
  }
  std::string error;
  if (!WritePng(path, _impl->lastWidth, _impl->lastHeight, _impl->lastFrame, &error)) {
    ReportError("render.screenshot_failed", "the screenshot was not written: {}", error);
    return false;
  }
  return true;
}

// Writes the screenshot at the end of a run. An empty path means none was requested, and a run
// without this module gets a note rather than an error.
void RenderModule::FinishRun(Engine& engine, const std::string& path) {
  if (path.empty()) return;
  RenderModule* m = engine.GetModule<RenderModule>();
  if (!m) {
    ReportNote("render.screenshot_needs_window",
               "--screenshot {} needs a window: run without --headless (under xvfb-run -a where there is no display); "
               "no screenshot was written",
               path);
    return;
  }
  m->WriteLastFrame(path);
}

}  // namespace wc
