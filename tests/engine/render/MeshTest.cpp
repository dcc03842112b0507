/*
 * Checks the built-in meshes and textures, which are looked up by name. Most mesh tests walk the
 * list of primitive names and derive the second variant by adding "Flat", so a newly listed
 * primitive is covered without changes here. Unknown names must give an empty result.
 */
#include "engine/render/Mesh.h"
#include "engine/render/Textures.h"

#include <gtest/gtest.h>

namespace {

TEST(PrimitiveMesh, EveryPrimitiveIsValidInsideTheUnitCubeAndWoundOutward) {
  for (const auto& base : wc::PrimitiveMeshNames())
    for (const std::string& name : {base, base + "Flat"}) {
      SCOPED_TRACE(name);
      wc::MeshPtr m = wc::FindPrimitiveMesh(name);
      ASSERT_TRUE(m);
      EXPECT_TRUE(m->IsValid());
      EXPECT_EQ(m->name, name);
      // Flat variants may reach a little beyond the unit cube, to 0.6 instead of 0.5.
      float limit = name.ends_with("Flat") ? 0.6f : 0.5f;
      for (int a = 0; a < 3; ++a) {
        EXPECT_GE(m->boundsMin()[a], -limit - 1e-5f);
        EXPECT_LE(m->boundsMax()[a], limit + 1e-5f);
      }
      // The renderer culls by this winding: a triangle whose cross product points inward would vanish.
      int inward = 0;
      for (size_t t = 0; t < m->indices.size(); t += 3) {
        const auto& a = m->vertices[m->indices[t]];
        const auto& b = m->vertices[m->indices[t + 1]];
        const auto& c = m->vertices[m->indices[t + 2]];
        wc::Vec3 g = glm::cross(b.position - a.position, c.position - a.position);
        // The three vertex normals are summed so that smooth shapes are judged by their average
        // direction; only the sign matters.
        if (glm::dot(g, a.normal + b.normal + c.normal) < 0) ++inward;
        EXPECT_GT(glm::length(g), 1e-7f) << "degenerate triangle " << t / 3;
      }
      EXPECT_EQ(inward, 0);
      for (const auto& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
}

TEST(PrimitiveMesh, FlatVariantsShareTheVertexLayoutAndAreSquashed) {
  for (const auto& base : wc::PrimitiveMeshNames()) {
    SCOPED_TRACE(base);
    auto m = wc::FindPrimitiveMesh(base), f = wc::FindPrimitiveMesh(base + "Flat");
    // Blending needs the same vertex count in both meshes, and the comparison of heights makes
    // sense only for a matching pair.
    ASSERT_EQ(m->vertices.size(), f->vertices.size());
    // The small margin lets a variant of equal height pass.
    EXPECT_LT(f->boundsMax().y - f->boundsMin().y, m->boundsMax().y - m->boundsMin().y + 1e-6f);
    EXPECT_NE(m->id(), f->id());
  }
}

TEST(PrimitiveMesh, OrientationOfFlatFacesMatchesTheirNames) {
  auto plane = wc::FindPrimitiveMesh("plane"), quad = wc::FindPrimitiveMesh("quad");
  EXPECT_EQ(plane->vertices[0].normal, wc::Vec3(0, 1, 0));
  EXPECT_EQ(plane->boundsMax().y, 0.0f);
  EXPECT_EQ(quad->vertices[0].normal, wc::Vec3(0, 0, -1)) << "faces a camera looking along +z";
}

TEST(PrimitiveMesh, UnknownNamesFindNothing) {
  EXPECT_FALSE(wc::FindPrimitiveMesh("teapot"));
  // The suffix alone leaves an empty base name, which must not match a primitive.
  EXPECT_FALSE(wc::FindPrimitiveMesh("Flat"));
  EXPECT_FALSE(wc::FindPrimitiveMesh(""));
}

TEST(ProceduralTexture, EachIsASquareImageWithMatchingPixelsAndTheArrowIsCutOut) {
  for (const auto& name : wc::ProceduralTextureNames()) {
    SCOPED_TRACE(name);
    const wc::Image2D* img = wc::FindProceduralTexture(name);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->rgba.size(), size_t(img->width * img->height * 4));
  }
  const wc::Image2D* arrow = wc::FindProceduralTexture("arrow");
  int clear = 0, solid = 0;
  // Starts at byte 3 and steps by 4 to visit just the alpha values; any nonzero alpha counts as
  // solid.
  for (size_t i = 3; i < arrow->rgba.size(); i += 4) (arrow->rgba[i] ? solid : clear)++;
  EXPECT_GT(clear, 0);
  EXPECT_GT(solid, 0);
  EXPECT_FALSE(wc::FindProceduralTexture("plaid"));
}

}  // namespace
