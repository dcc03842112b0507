/*
 * Checks materials on their own, then mesh renderers inside a running engine. Settings reach a
 * renderer either through setters or through a scene file that is written to a temporary folder
 * and loaded by name; both ways end in the renderer's own material, mesh, blend mesh and weight.
 * Bad values are expected to raise a report, caught by a capture object that must exist before the
 * call that reports, and to leave the renderer in a state that can still be drawn. The last tests
 * cover the shared list of enabled renderers and the world bounds.
 */
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Textures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(Material, PropertiesKeepTheirValuesAndKinds) {
  wc::Material m;
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_FALSE(m.HasProperty("_Glow"));
  // A missing property reads as zero instead of failing, so HasProperty is the way to tell unset
  // from set to 0.
  EXPECT_EQ(m.GetFloat("_Glow"), 0.0f);
  EXPECT_EQ(m.GetColor("_Glow"), wc::Color(0, 0, 0, 0));

  m.SetFloat("_Glow", 0.5f);
  m.SetVector("_Wind", {1, 2, 3, 4});
  m.SetColor("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_TRUE(m.HasProperty("_Glow"));
  EXPECT_EQ(m.GetFloat("_Glow"), 0.5f);
  EXPECT_EQ(m.GetVector("_Wind"), wc::Vec4(1, 2, 3, 4));
  EXPECT_EQ(m.GetColor("_Tint"), wc::Color(0.1f, 0.2f, 0.3f, 0.4f));

  // "_Color" is the main colour under its property name.
  m.SetColor("_Color", {1, 0, 0, 0.5f});
  EXPECT_EQ(m.color(), wc::Color(1, 0, 0, 0.5f));
  // Transparency follows the alpha of the current colour: 0.5 here turns it on, and the opaque
  // green below turns it off again.
  EXPECT_TRUE(m.IsTransparent());
  m.SetColor(wc::Color{0, 1, 0, 1});
  EXPECT_EQ(m.GetColor("_Color"), wc::Color(0, 1, 0, 1));
  EXPECT_FALSE(m.IsTransparent());
}

TEST(Material, TheLiquidFillIsAPropertyOfTheLiquidShaderOnly) {
  wc::Material lit, liquid(wc::ShaderKind::liquid);
  EXPECT_FALSE(lit.HasProperty(wc::Material::kFillLevel));
  EXPECT_TRUE(liquid.HasProperty(wc::Material::kFillLevel));
  EXPECT_EQ(liquid.GetFloat(wc::Material::kFillLevel), 1.0f) << "full until set";
  EXPECT_EQ(liquid.fillLevel(), 1.0f);
  // The named property and fillLevel() are two views of one value, so a write through the name
  // must show in both.
  liquid.SetFloat(wc::Material::kFillLevel, 0.25f);
  EXPECT_EQ(liquid.GetFloat(wc::Material::kFillLevel), 0.25f);
  EXPECT_EQ(liquid.fillLevel(), 0.25f);
  liquid.SetFloat(wc::Material::kFillLevel, 1.7f);
  EXPECT_EQ(liquid.fillLevel(), 1.0f) << "the shader sees 0..1";
}

class MeshRendererTest : public testing::Test {
 protected:
  // Belongs to the fixture, so the folder outlives the engines that the test bodies create as
  // locals.
  wildcat::test::TempDir assets;
};

TEST_F(MeshRendererTest, DataFieldsBuildTheMaterial) {
  assets.Write("Scenes/S.json", R"({"objects": [{"name": "Tank", "components": [
      {"type": "MeshRenderer", "mesh": "cylinder", "color": "#ff8000", "shader": "liquid", "texture": "stripes",
       "textureScale": [2, 3], "textureOffset": [0.5, 0], "castShadows": false,
       "blendMesh": "cylinderFlat", "blendWeight": 40, "properties": {"_HeightNormalValue": 0.3, "_Glow": 2}}]}]})");
  wildcat::test::EngineFixture env(assets.Path());
  wc::ScopedReportCapture reports;
  ASSERT_TRUE(env.engine().LoadSceneNow("S"));
  EXPECT_TRUE(reports.Reports().empty());
  auto* r = env.engine().FindObjectOfType<wc::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mesh()->name, "cylinder");
  ASSERT_TRUE(r->blendMesh());
  EXPECT_EQ(r->blendMesh()->name, "cylinderFlat");
  // Weights are percentages from 0 to 100, not fractions.
  EXPECT_EQ(r->GetBlendShapeWeight(0), 40);
  const wc::Material& m = r->material();
  EXPECT_EQ(m.shader(), wc::ShaderKind::liquid);
  // The green byte of #ff8000 is hex 80, which is 128 of 255, or about 0.502.
  EXPECT_NEAR(m.color().g, 128.0f / 255.0f, 1e-6f);
  // This compares pointers: looking up a name again has to give the same image.
  EXPECT_EQ(m.mainTexture(), wc::FindProceduralTexture("stripes"));
  EXPECT_EQ(m.mainTextureScale(), wc::Vec2(2, 3));
  EXPECT_EQ(m.mainTextureOffset(), wc::Vec2(0.5f, 0));
  // The fill comes from "_HeightNormalValue" in the properties block, so loading has to set the
  // shader before or independently of that value being read here.
  EXPECT_NEAR(m.fillLevel(), 0.3f, 1e-6f);
  EXPECT_EQ(m.GetFloat("_Glow"), 2);
  EXPECT_FALSE(r->castShadows());
  // Not given in the data, so this is the default.
  EXPECT_TRUE(r->receiveShadows());
}

TEST_F(MeshRendererTest, BadDataIsReportedAndDrawsSomethingSafe) {
  struct Case {
    const char* fields;
    const char* id;
  };
  // Each entry is spliced into an otherwise valid component, so the expected report can be traced
  // to that one setting. The box and sphereFlat pair names two real meshes that do not fit each
  // other.
  const Case cases[] = {
      {R"("mesh": "teapot")", "render.unknown_mesh"},
      {R"("texture": "plaid")", "render.unknown_texture"},
      {R"("blendMesh": "nothing")", "render.unknown_mesh"},
      {R"("mesh": "box", "blendMesh": "sphereFlat")", "render.blend_mesh_mismatch"},
      {R"("blendWeight": 150)", "render.bad_blend_weight"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fields);
    assets.Write("Scenes/S.json", std::string(R"({"objects": [{"name": "P", "components": [{"type": "MeshRenderer", )") +
                                      k.fields + "}]}]}");
    wildcat::test::EngineFixture env(assets.Path());
    wc::ScopedReportCapture reports;
    // Bad settings must not make the load itself fail.
    ASSERT_TRUE(env.engine().LoadSceneNow("S"));
    EXPECT_TRUE(reports.Has(k.id));
    auto* r = env.engine().FindObjectOfType<wc::MeshRenderer>();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->mesh());
    // Holds when there is no blend mesh or when both meshes have the same number of vertices; it
    // is checked for every case, not just the mismatch.
    EXPECT_FALSE(r->blendMesh() && r->blendMesh()->vertices.size() != r->mesh()->vertices.size());
    EXPECT_LE(r->GetBlendShapeWeight(0), 100);
  }
}

TEST_F(MeshRendererTest, EachRendererOwnsItsMaterialAndACloneKeepsRunTimeChanges) {
  wildcat::test::EngineFixture env;
  auto& a = env.engine().CreateObject("A").AddComponent<wc::MeshRenderer>();
  auto& b = env.engine().CreateObject("B").AddComponent<wc::MeshRenderer>();
  a.material().SetColor({1, 0, 0, 1});
  a.material().SetFloat("_Glow", 3);
  // B keeps the default white although A was recoloured, so the two do not share a material.
  EXPECT_EQ(b.material().color(), wc::Color(1, 1, 1, 1));
  EXPECT_FALSE(b.material().HasProperty("_Glow"));

  auto& copy = wc::Instantiate(a.gameObject());
  auto* c = copy.GetComponent<wc::MeshRenderer>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->material().color(), wc::Color(1, 0, 0, 1));
  EXPECT_EQ(c->material().GetFloat("_Glow"), 3);
  // Changes the copy after cloning to show that the clone got a material of its own, not a
  // reference to A's.
  c->material().SetColor({0, 0, 1, 1});
  EXPECT_EQ(a.material().color(), wc::Color(1, 0, 0, 1));
}

TEST_F(MeshRendererTest, BlendShapeZeroIsTheOnlyOne) {
  wildcat::test::EngineFixture env;
  auto& r = env.engine().CreateObject("R").AddComponent<wc::MeshRenderer>();
  r.SetMesh("sphere");
  r.SetBlendMesh(wc::FindPrimitiveMesh("sphereFlat"));
  r.SetBlendShapeWeight(0, 75);
  EXPECT_EQ(r.GetBlendShapeWeight(0), 75);
  // Negative weights are clamped to 0.
  r.SetBlendShapeWeight(0, -3);
  EXPECT_EQ(r.GetBlendShapeWeight(0), 0);
  wc::ScopedReportCapture reports;
  // An index other than 0 is reported and ignored, so the weight of shape 0 stays as it was.
  r.SetBlendShapeWeight(1, 50);
  EXPECT_TRUE(reports.Has("render.bad_blend_shape"));
  EXPECT_EQ(r.GetBlendShapeWeight(0), 0);
  // A mesh with another layout drops the blend mesh rather than drawing garbage.
  r.SetMesh("box");
  EXPECT_FALSE(r.blendMesh());
}

TEST_F(MeshRendererTest, EnabledRenderersFollowEnabledAndActive) {
  wildcat::test::EngineFixture env;
  auto count = [] { return wc::MeshRenderer::EnabledRenderers().size(); };
  auto& g = env.engine().CreateObject("R");
  auto& r = g.AddComponent<wc::MeshRenderer>();
  auto& other = env.engine().CreateObject("S").AddComponent<wc::MeshRenderer>();
  EXPECT_EQ(count(), 2u);
  r.SetEnabled(false);
  EXPECT_EQ(count(), 1u);
  // The renderer is enabled again, but its object is then inactive; it is listed only when both
  // conditions hold.
  r.SetEnabled(true);
  g.SetActive(false);
  EXPECT_EQ(count(), 1u);
  g.SetActive(true);
  EXPECT_EQ(count(), 2u);
  env.engine().DestroyImmediate(other.gameObject());
  ASSERT_EQ(count(), 1u);
  EXPECT_EQ(wc::MeshRenderer::EnabledRenderers()[0], &r);
}

TEST_F(MeshRendererTest, WorldBoundsFollowTheTransform) {
  wildcat::test::EngineFixture env;
  auto& g = env.engine().CreateObject("R");
  auto& r = g.AddComponent<wc::MeshRenderer>();
  g.transform().SetPosition({1, 2, 3});
  // No mesh was set, and the default one reaches 0.5 from its centre on each axis, so the extents
  // are half the scale: 1, 2, 3.
  g.transform().SetLocalScale({2, 4, 6});
  wc::Bounds b = r.worldBounds();
  EXPECT_EQ(b.center, wc::Vec3(1, 2, 3));
  EXPECT_NEAR(b.extents.x, 1, 1e-5f);
  EXPECT_NEAR(b.extents.y, 2, 1e-5f);
  EXPECT_NEAR(b.extents.z, 3, 1e-5f);
  g.transform().SetEulerAngles({0, 90, 0});
  b = r.worldBounds();
  // A quarter turn about y swaps the x and z extents, 1 and 3, because the box stays aligned to
  // the world axes.
  EXPECT_NEAR(b.extents.x, 3, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1, 1e-4f);
}

}  // namespace
