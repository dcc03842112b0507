/*
 * Checks how the render queue turns a view and a list of renderers into sorted batches of
 * instances. Each test places parts in front of one camera, calls Build and reads the batches; a
 * batch refers to its instances by a first index and a count into one shared array. Parts that
 * differ in mesh, texture, shader or blending need separate batches, while colour and gloss travel
 * with the instance. A last test checks the frustum on its own.
 */
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Textures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class RenderQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    auto& g = env.engine().CreateObject("Camera");
    camera = &g.AddComponent<wc::Camera>();
  }
  // An alpha below 1 in the colour makes the part a blended one.
  wc::MeshRenderer& Part(const char* mesh, wc::Vec3 pos, wc::Color color = {1, 1, 1, 1}) {
    auto& g = env.engine().CreateObject(mesh);
    g.transform().SetPosition(pos);
    auto& r = g.AddComponent<wc::MeshRenderer>();
    r.SetMesh(mesh);
    r.material().SetColor(color);
    return r;
  }
  // Copies the camera's state as it is now, so it must be called again after the camera changes.
  // The final false asks for the normal pass, not the shadow pass.
  wc::ViewRequest View() const {
    return {camera->viewProjectionMatrix(), camera->transform().position(), uint32_t(camera->cullingMask()), false};
  }
  const std::vector<wc::MeshRenderer*>& All() const { return wc::MeshRenderer::EnabledRenderers(); }

  wildcat::test::EngineFixture env;
  wc::Camera* camera = nullptr;
  wc::RenderQueue queue;
};

TEST_F(RenderQueueTest, IdenticalMeshesShareOneBatchWhateverTheirColoursAndGloss) {
  // A 10 by 10 grid from -5 to 4 on both axes, with red rising by 0.01 per box so that each
  // instance can be recognised.
  for (int i = 0; i < 100; ++i)
    Part("box", {float(i % 10) - 5, float(i / 10) - 5, 30}, {float(i) / 100, 0.5f, 0.5f, 1})
        .material()
        .SetFloat(wc::Material::kGloss, i == 42 ? 3.0f : float(i % 2));  // out of range: clamped
  Part("sphere", {0, 0, 10});
  queue.Build(View(), All());
  ASSERT_EQ(queue.batches.size(), 2u);
  // The order of the two batches is left open, so the boxes are found by their count.
  const wc::DrawBatch& boxes = queue.batches[0].count == 100 ? queue.batches[0] : queue.batches[1];
  EXPECT_EQ(boxes.count, 100u);
  EXPECT_EQ(queue.instances.size(), 101u);
  // Each instance carries its own colour and matrix.
  EXPECT_FLOAT_EQ(queue.instances[boxes.first + 42].color.r, 0.42f);
  // The third matrix row ends in the z translation, which is 30 for every box.
  EXPECT_FLOAT_EQ(queue.instances[boxes.first + 42].row2.w, 30.0f);
  // Box 42 was given a gloss of 3 and must arrive as 1. Its neighbours 43 and 44 show the plain
  // values 1 and 0.
  EXPECT_FLOAT_EQ(queue.instances[boxes.first + 42].params.w, 1.0f);
  EXPECT_FLOAT_EQ(queue.instances[boxes.first + 43].params.w, 1.0f);
  EXPECT_FLOAT_EQ(queue.instances[boxes.first + 44].params.w, 0.0f);
}

TEST_F(RenderQueueTest, TheGroundIsDrawnAfterTheSmallPartsOnIt) {
  auto& ground = Part("plane", {0, -2, 20});
  ground.transform().SetLocalScale({100, 1, 100});
  Part("box", {0, 0, 10});
  Part("sphere", {1, 0, 10});
  queue.Build(View(), All());
  ASSERT_EQ(queue.batches.size(), 3u);
  // The plane was added first, so coming last cannot be the result of insertion order.
  EXPECT_EQ(queue.batches.back().mesh->name, "plane");
}

TEST_F(RenderQueueTest, TexturesShadersAndBlendMeshesSplitBatches) {
  Part("box", {0, 0, 10});
  Part("box", {1, 0, 10}).material().SetMainTexture(wc::FindProceduralTexture("checker"));
  Part("box", {2, 0, 10}).material().SetShader(wc::ShaderKind::unlit);
  auto& blended = Part("sphere", {-1, 0, 10});
  blended.SetBlendMesh(wc::FindPrimitiveMesh("sphereFlat"));
  blended.SetBlendShapeWeight(0, 50);
  Part("sphere", {-2, 0, 10});
  queue.Build(View(), All());
  // Plain box, textured box, unlit box, blended sphere and plain sphere.
  EXPECT_EQ(queue.batches.size(), 5u);
  bool sawBlend = false;
  for (auto& b : queue.batches)
    if (b.blend) {
      sawBlend = true;
      // The weight of 50 percent reaches the shader data as 0.5.
      EXPECT_FLOAT_EQ(queue.instances[b.first].params.x, 0.5f);
    }
  EXPECT_TRUE(sawBlend);
}

TEST_F(RenderQueueTest, PartsOutsideTheViewOrOnHiddenLayersAreLeftOut) {
  Part("box", {0, 0, 10});
  Part("box", {0, 0, -10});   // behind
  Part("box", {500, 0, 10});  // far off to the side
  Part("box", {0, 0, 600});   // beyond the far plane
  Part("box", {1, 0, 10}).gameObject().SetLayer(4);
  queue.Build(View(), All());
  ASSERT_EQ(queue.batches.size(), 1u);
  // The part on layer 4 still counts here, because the mask has not been changed yet.
  EXPECT_EQ(queue.batches[0].count, 2u);
  EXPECT_EQ(queue.culled, 3);
  camera->SetCullingMask(~(1 << 4));
  // Building again replaces the earlier result; if batches piled up, the first would still hold 2.
  queue.Build(View(), All());
  EXPECT_EQ(queue.batches[0].count, 1u);
}

TEST_F(RenderQueueTest, BlendedPartsComeLastFarToNear) {
  Part("box", {0, 0, 10});
  Part("box", {0, 0, 5}, {1, 0, 0, 0.5f});
  Part("box", {0, 0, 20}, {0, 1, 0, 0.5f});
  Part("sphere", {0, 0, 12}, {0, 0, 1, 0.5f});
  queue.Build(View(), All());
  // One opaque batch and three blended ones. The two blended boxes cannot be merged, because the
  // sphere at 12 has to be drawn between the ones at 20 and 5.
  ASSERT_EQ(queue.batches.size(), 4u);
  EXPECT_FALSE(queue.batches[0].transparent);
  std::vector<float> depths;
  for (size_t i = 1; i < queue.batches.size(); ++i) {
    EXPECT_TRUE(queue.batches[i].transparent);
    depths.push_back(queue.instances[queue.batches[i].first].row2.w);
  }
  EXPECT_EQ(depths, (std::vector<float>{20, 12, 5}));
}

TEST_F(RenderQueueTest, TheShadowPassTakesOnlyOpaqueCasters) {
  Part("box", {0, 0, 10});
  Part("box", {1, 0, 10}).SetCastShadows(false);
  Part("box", {2, 0, 10}, {1, 1, 1, 0.3f});
  auto v = View();
  v.shadowCasters = true;
  queue.Build(v, All());
  // Just the first box is left: the second has casting turned off and the third is see-through.
  ASSERT_EQ(queue.batches.size(), 1u);
  EXPECT_EQ(queue.batches[0].count, 1u);
}

TEST(Frustum, SpheresTouchingThePlanesCount) {
  wc::Mat4 ortho = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
  auto f = wc::Frustum::FromViewProjection(ortho);
  EXPECT_TRUE(f.IntersectsSphere({0, 0, 0}, 0.1f));
  // The centre is outside the plane at 1, but the sphere reaches in to 1.05 - 0.1 = 0.95. At 1.2
  // it reaches just 1.1 and is rejected.
  EXPECT_TRUE(f.IntersectsSphere({1.05f, 0, 0}, 0.1f));
  EXPECT_FALSE(f.IntersectsSphere({1.2f, 0, 0}, 0.1f));
  EXPECT_FALSE(f.IntersectsSphere({0, -1.2f, 0}, 0.1f));
}

}  // namespace
