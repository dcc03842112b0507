// Queries, layers, data files, and components without a world.
#include "tests/engine/physics/PhysicsTestSupport.h"

#include "engine/core/Log.h"

#include <functional>

namespace wildcat::test {
namespace {

using PhysicsQueries = PhysicsFixture;
using PhysicsLayers = PhysicsFixture;

// The body at z 0 carries both children, the box in front at z -2 and the sphere behind at z 2,
// with a trigger box in front of them at z -5. The rays below run along this line at y 5, so the
// distances follow from the z values alone. No step is run: the queries have to find colliders
// that were just added.
TEST_F(PhysicsQueries, ARayFindsTheNearestColliderAndTheChildItHit) {
  Floor();
  auto& body = Object("body", {0, 5, 0});
  auto& rb = body.AddComponent<wc::Rigidbody>();
  rb.SetKinematic(true);
  auto& near = Object("near", {0, 5, -2}, &body.transform());
  near.AddComponent<wc::BoxCollider>();
  auto& far = Object("far", {0, 5, 2}, &body.transform());
  far.AddComponent<wc::SphereCollider>();
  Box("zone", {0, 5, -5}, {1, 1, 1}, Body::None, true);

  wc::RaycastHit hit;
  // The ray crosses the trigger first, at z -5.5, then meets the box at -2 - 0.5 = -2.5. From z
  // -10 that is a distance of 7.5. The sphere lies further along and must not win.
  ASSERT_TRUE(wc::Physics::Raycast({0, 5, -10}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.collider.get(), near.GetComponent<wc::Collider>()) << "triggers are skipped unless asked for";
  // The hit names two objects: the rigidbody is the one on the parent, while the collider and
  // transform() belong to the child that was struck.
  EXPECT_EQ(hit.rigidbody.get(), &rb);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, -2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  EXPECT_EQ(hit.transform(), &near.transform());

  // The same ray with triggers included stops earlier, at the zone.
  ASSERT_TRUE(wc::Physics::Raycast({0, 5, -10}, {0, 0, 1}, 100, &hit, wc::kAllLayers, true));
  EXPECT_EQ(hit.collider->gameObject().name(), "zone");

  // From between the two children, backwards and forwards.
  ASSERT_TRUE(wc::Physics::Raycast({0, 5, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.collider.get(), far.GetComponent<wc::Collider>());
  // The default sphere radius is 0.5, so its near side is at z 1.5. The reach of 1.4 in the next
  // call ends just short of it.
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

  EXPECT_FALSE(wc::Physics::Raycast({0, 5, 0}, {0, 0, 1}, 1.4f)) << "out of reach";
  EXPECT_FALSE(wc::Physics::Raycast({0, 5, -10}, {0, 0, 0}, 100)) << "no direction, no hit";
  // Straight down at z 0 the ray passes between the box, which ends at z -1.5, and the sphere,
  // which begins at z 1.5. It goes on to the floor's top at y 0. The floor has no rigidbody, so
  // that field is null.
  ASSERT_TRUE(wc::Physics::Raycast(wc::Ray{{0, 10, 0}, {0, -1, 0}}, 100, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "floor");
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
}

// One shape at the origin, one ray: where the geometry says it meets the shape, and its normal.
struct RayCase {
  const char* name;
  // Adds the collider to an object already standing at the origin, and may also turn that object.
  std::function<void(wc::GameObject&)> make;
  wc::Vec3 origin, direction;
  bool hits;
  // Cases that expect a miss leave these at zero; the test returns before it reads them.
  wc::Vec3 point{0}, normal{0};
};

class RayAgainstShape : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayAgainstShape, MeetsItWhereTheGeometrySays) {
  const RayCase& c = GetParam();
  auto& g = Object("shape", {0, 0, 0});
  c.make(g);
  wc::RaycastHit hit;
  // An assertion rather than an expectation, because the checks below read fields that mean
  // something only when the ray's result was the expected one.
  ASSERT_EQ(wc::Physics::Raycast(c.origin, c.direction, 100, &hit), c.hits);
  if (!c.hits) return;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(hit.point[i], c.point[i], 1e-3f) << "point axis " << i;
    EXPECT_NEAR(hit.normal[i], c.normal[i], 1e-3f) << "normal axis " << i;
  }
  // The distance needs no column of its own. For TurnedBoxEnd, from x -10 to x -2, it is 8.
  EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 1e-3f);
}

// The long side is local z, and the quarter turn about y lays it along world x: the box spans -2
// to 2 in x and -0.5 to 0.5 in y and z. If the rotation were ignored, the end would be met at x
// -0.5 instead of -2.
void LongBoxAlongX(wc::GameObject& g) {
  g.transform().SetEulerAngles({0, 90, 0});
  g.AddComponent<wc::BoxCollider>().SetSize({1, 1, 4});
}
// Radius 1, not the default 0.5. A ray at height 0.5 meets it at x = -sqrt(1 - 0.25) = -0.8660,
// and since the radius is 1 the normal has the same numbers as the point.
void UnitSphere(wc::GameObject& g) { g.AddComponent<wc::SphereCollider>().SetRadius(1); }
// The height includes the caps. With the default radius of 0.5, the straight part runs from y -1
// to 1 and the tips are at 1.5 and -1.5.
void TallCapsule(wc::GameObject& g) { g.AddComponent<wc::CapsuleCollider>().SetHeight(3); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayAgainstShape,
    ::testing::Values(
        RayCase{"TurnedBoxEnd", LongBoxAlongX, {-10, 0, 0}, {1, 0, 0}, true, {-2, 0, 0}, {-1, 0, 0}},
        RayCase{"TurnedBoxSide", LongBoxAlongX, {1.5f, 10, 0.2f}, {0, -1, 0}, true, {1.5f, 0.5f, 0.2f}, {0, 1, 0}},
        RayCase{"FromInsideTheBox", LongBoxAlongX, {1, 0, 0}, {1, 0, 0}, false},
        RayCase{"PointingAway", LongBoxAlongX, {-10, 0, 0}, {-1, 0, 0}, false},
        RayCase{"PassingBeside", LongBoxAlongX, {-10, 0.6f, 0}, {1, 0, 0}, false},
        RayCase{
            "SphereOffCentre", UnitSphere, {-5, 0.5f, 0}, {1, 0, 0}, true, {-0.8660f, 0.5f, 0}, {-0.8660f, 0.5f, 0}},
        RayCase{"CapsuleSide", TallCapsule, {-5, 0.5f, 0}, {1, 0, 0}, true, {-0.5f, 0.5f, 0}, {-1, 0, 0}},
        RayCase{"CapsuleCap", TallCapsule, {-5, 1.2f, 0}, {1, 0, 0}, true, {-0.4583f, 1.2f, 0}, {-0.9165f, 0.4f, 0}},
        RayCase{"CapsuleTopDown", TallCapsule, {0, 10, 0}, {0, -1, 0}, true, {0, 1.5f, 0}, {0, 1, 0}},
        RayCase{"CapsuleMissedAboveTheCap", TallCapsule, {-5, 1.51f, 0}, {1, 0, 0}, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct OverlapCase {
  const char* name;
  std::function<void(wc::GameObject&)> make;
  wc::Vec3 center;
  float radius;
  bool overlaps;
};

class SphereAgainstShape : public PhysicsFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(SphereAgainstShape, OverlapsOnlyWhenItReaches) {
  const OverlapCase& c = GetParam();
  auto& g = Object("shape", {0, 0, 0});
  c.make(g);
  // The scene holds a single collider, so the count is one or zero.
  EXPECT_EQ(wc::Physics::OverlapSphere(c.center, c.radius).size(), c.overlaps ? 1u : 0u);
}

void UnitBox(wc::GameObject& g) { g.AddComponent<wc::BoxCollider>(); }

// The radii sit just either side of the true gap. From (1, 1, 1) to the box corner at (0.5, 0.5,
// 0.5) is sqrt(0.75) = 0.866, so 0.87 reaches and 0.86 does not; a test of bounding boxes alone
// would accept both. The capsule's gap is 2.2 - 1.5 = 0.7, and the sphere's is 1.5 - 1 = 0.5. The
// turned box's side is 1.2 - 0.5 = 0.7 away, but an unturned one would contain the centre. Unlike
// a ray, a sphere wholly inside a shape counts as touching it.
INSTANTIATE_TEST_SUITE_P(Shapes, SphereAgainstShape,
                         ::testing::Values(OverlapCase{"BoxCornerReached", UnitBox, {1, 1, 1}, 0.87f, true},
                                           OverlapCase{"BoxCornerMissed", UnitBox, {1, 1, 1}, 0.86f, false},
                                           OverlapCase{"InsideTheBox", UnitBox, {0.1f, 0, 0}, 0.01f, true},
                                           OverlapCase{"TurnedBoxEndReached", LongBoxAlongX, {2.5f, 0, 0}, 0.51f, true},
                                           OverlapCase{
                                               "TurnedBoxSideMissed", LongBoxAlongX, {0, 0, 1.2f}, 0.69f, false},
                                           OverlapCase{"CapsuleTopReached", TallCapsule, {0, 2.2f, 0}, 0.71f, true},
                                           OverlapCase{"CapsuleTopMissed", TallCapsule, {0, 2.2f, 0}, 0.69f, false},
                                           OverlapCase{"SpheresTouching", UnitSphere, {1.5f, 0, 0}, 0.51f, true},
                                           OverlapCase{"SpheresApart", UnitSphere, {1.5f, 0, 0}, 0.49f, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsQueries, OverlapSphereReturnsEachTouchingColliderOnce) {
  auto& body = Object("body", {0, 0, 0});
  body.AddComponent<wc::Rigidbody>().SetKinematic(true);
  body.AddComponent<wc::BoxCollider>();
  body.AddComponent<wc::SphereCollider>().SetCenter({0.5f, 0, 0});
  auto& wall = Box("wall", {3, 0, 0}, {1, 4, 4});
  wall.SetLayer(5);
  Box("zone", {-2, 0, 0}, {1, 1, 1}, Body::None, true);

  // The type name tells apart the two colliders that share one object. The lists are compared in
  // order, so the order of the results is checked too.
  auto names = [](const std::vector<wc::Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name() + "/" + c->TypeName());
    return out;
  };
  EXPECT_EQ(names(wc::Physics::OverlapSphere({0, 0, 0}, 0.2f)),
            (std::vector<std::string>{"body/BoxCollider", "body/SphereCollider"}));
  // The sphere reaches x 2.6, past the wall's face at 2.5. On the other side it ends at -0.6, well
  // short of the zone.
  EXPECT_EQ(names(wc::Physics::OverlapSphere({1, 0, 0}, 1.6f)),
            (std::vector<std::string>{"body/BoxCollider", "body/SphereCollider", "wall/BoxCollider"}));
  EXPECT_EQ(names(wc::Physics::OverlapSphere({1, 0, 0}, 1.6f, ~wc::Physics::LayerBit(5))),
            (std::vector<std::string>{"body/BoxCollider", "body/SphereCollider"}));
  // The centre is inside the trigger, yet the same query without the last argument finds nothing.
  EXPECT_EQ(names(wc::Physics::OverlapSphere({-2, 0, 0}, 0.1f, wc::kAllLayers, true)),
            (std::vector<std::string>{"zone/BoxCollider"}));
  EXPECT_TRUE(wc::Physics::OverlapSphere({-2, 0, 0}, 0.1f).empty());

  wc::ScopedReportCapture reports;
  EXPECT_TRUE(wc::Physics::OverlapSphere({0, 0, 0}, -1).empty());
  EXPECT_TRUE(reports.Has("physics.bad_argument"));
}

TEST_F(PhysicsQueries, QueriesSeeCollidersAddedOrChangedSinceTheLastStep) {
  auto& g = Box("box", {0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20)) << "added this frame";
  // The object stays put but its box is now at x 5, off the ray. A change made on the collider
  // shows in the next query, with no sync.
  g.GetComponent<wc::BoxCollider>()->SetCenter({5, 0, 0});
  EXPECT_FALSE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20)) << "moved by its centre";
  // The object's -5 and the centre's 5 cancel, so the box is back under the ray. The query still
  // misses it until the new pose is synced.
  g.transform().SetPosition({-5, 0, 0});
  EXPECT_FALSE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20)) << "a transform move waits for the step...";
  wc::Physics::SyncTransforms();
  EXPECT_TRUE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20)) << "...or an explicit sync";
  // Deactivating needs no sync either.
  g.SetActive(false);
  EXPECT_FALSE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20));
}

TEST_F(PhysicsQueries, BoundsFollowTheShapeScaleAndRotation) {
  auto& g = Object("g", {1, 2, 3});
  g.transform().SetEulerAngles({0, 90, 0});
  g.transform().SetLocalScale({2, 1, 1});
  auto& box = g.AddComponent<wc::BoxCollider>();
  box.SetSize({1, 2, 4});
  box.SetCenter({1, 0, 0});
  wc::Bounds b = box.bounds();
  // Scaled to 2x2x4, then the local x axis turned onto world -z.
  EXPECT_NEAR(b.center.x, 1, 1e-4f);
  // The centre offset is scaled as well: 1 becomes 2, and the turn points it along -z.
  EXPECT_NEAR(b.center.z, 3 - 2, 1e-4f);
  EXPECT_NEAR(b.extents.x, 2, 1e-4f);
  EXPECT_NEAR(b.extents.y, 1, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1, 1e-4f);

  // Direction 2 is the z axis. The default height of 2 and radius of 0.5 give half lengths of 1
  // along it and 0.5 across.
  auto& c = Object("c", {0, 0, 0}).AddComponent<wc::CapsuleCollider>();
  c.SetDirection(2);
  EXPECT_NEAR(c.bounds().extents.z, 1, 1e-5f);
  EXPECT_NEAR(c.bounds().extents.x, 0.5f, 1e-5f);
}

// --- layers --------------------------------------------------------------------------------------

TEST_F(PhysicsLayers, IgnoredLayerPairsPassThroughAndEndWhatTheyTouched) {
  auto& floor = Floor();
  floor.SetLayer(9);
  auto& a = Box("a", {-2, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  // This one starts in the air while the other starts on the floor, so both a landing and a
  // contact present from the start are covered before the layers change.
  auto& b = Box("b", {2, 3, 0}, {1, 1, 1}, Body::Dynamic);
  a.SetLayer(8);
  b.SetLayer(8);
  auto& aLog = Log(a);
  Steps(100);
  ASSERT_EQ(aLog.Take(), (Events{"CollisionEnter:floor"}));
  ASSERT_NEAR(b.transform().position().y, 0.5f, 0.02f);

  // The pair has no order: it is set as 8, 9 and read back as 9, 8. Layer 8 against itself is
  // untouched.
  wc::Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(wc::Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(wc::Physics::GetIgnoreLayerCollision(8, 8));
  Steps(1);
  EXPECT_EQ(aLog.Take(), (Events{"CollisionExit:floor"}));
  Steps(50);
  EXPECT_LT(a.transform().position().y, -2) << "sleeping bodies wake and fall through";
  EXPECT_LT(b.transform().position().y, -2);
  EXPECT_FALSE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, nullptr, wc::Physics::LayerBit(8)));
  // Ignoring a pair affects contacts, not queries: a ray still finds the floor whenever its mask
  // includes layer 9.
  EXPECT_TRUE(wc::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, nullptr, wc::Physics::LayerBit(9)));

  wc::Physics::IgnoreLayerCollision(8, 9, false);
  auto& c = Box("c", {0, 3, 0}, {1, 1, 1}, Body::Dynamic);
  c.SetLayer(8);
  Steps(100);
  EXPECT_NEAR(c.transform().position().y, 0.5f, 0.02f) << "colliding again";

  // A layer changed at run time counts from the next step.
  c.SetLayer(3);
  // The box was resting as layer 8, a pair that collides again. It can fall only if its contact
  // with the floor is judged by the new layer.
  wc::Physics::IgnoreLayerCollision(3, 9);
  Steps(50);
  EXPECT_LT(c.transform().position().y, -1);

  wc::ScopedReportCapture reports;
  wc::Physics::IgnoreLayerCollision(40, 1);
  EXPECT_TRUE(reports.Has("physics.bad_layer"));
}

TEST_F(PhysicsLayers, CollidersOfOneBodyOnDifferentLayersFilterSeparately) {
  auto& floor = Floor();
  floor.SetLayer(9);
  auto& body = Object("body", {0, 2, 0});
  auto& rb = body.AddComponent<wc::Rigidbody>();
  // Keeps the body upright; if it could tip, the resting height below would not follow from the
  // box sizes.
  rb.SetFreezeRotation(true);
  auto& low = Object("low", {0, 1, 0}, &body.transform());
  low.AddComponent<wc::BoxCollider>();
  low.SetLayer(8);
  auto& high = Object("high", {0, 2, 0}, &body.transform());
  high.AddComponent<wc::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
  // The lower box is centred 1 below the body and would hold it at y 1.5. With its layer ignored,
  // the upper box, centred on the body with a half height of 0.25, carries it at y 0.25.
  wc::Physics::IgnoreLayerCollision(8, 9);
  Steps(150);
  // The low box passes through the floor; the body rests on the high one.
  EXPECT_NEAR(body.transform().position().y, 0.25f, 0.03f);
}

// --- data files and inert components -------------------------------------------------------------

TEST(PhysicsData, FieldsLoadFromTemplatesWithDefaultsAndBadValuesAreRepaired) {
  TempDir dir;
  // Two values are bad, the capsule's direction and the size of the disabled box. Fields left out,
  // such as drag and height, show the defaults.
  dir.Write("Resources/Car.json", R"({
    "name": "Car",
    "components": [
      {"type": "Rigidbody", "mass": 3, "isKinematic": true, "freezeRotationY": true},
      {"type": "CapsuleCollider", "radius": 0.25, "direction": 5},
      {"type": "SphereCollider", "isTrigger": true, "center": [0, 1, 0]},
      {"type": "BoxCollider", "size": [2, -1, 2], "enabled": false}
    ]
  })");
  EngineFixture fx{dir.Path(), false};
  auto& world = fx.engine().AddModule(std::make_unique<wc::PhysicsWorld>());
  auto tpl = fx.engine().resources().LoadTemplate("Car");
  ASSERT_TRUE(tpl);
  // Capturing begins after the template has loaded, so the reports checked below come from
  // instantiating and enabling.
  wc::ScopedReportCapture reports;
  auto& car = wc::Instantiate(*tpl->Root());
  auto& rb = *car.GetComponent<wc::Rigidbody>();
  EXPECT_EQ(rb.mass(), 3);
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_TRUE(rb.freezeRotationY());
  EXPECT_FALSE(rb.freezeRotationX());
  EXPECT_EQ(rb.drag(), 0);
  EXPECT_FLOAT_EQ(rb.angularDrag(), 0.05f);
  EXPECT_TRUE(rb.useGravity());
  auto& capsule = *car.GetComponent<wc::CapsuleCollider>();
  EXPECT_EQ(capsule.radius(), 0.25f);
  EXPECT_EQ(capsule.height(), 2);
  EXPECT_EQ(capsule.direction(), 1) << "repaired on enable";
  EXPECT_TRUE(reports.Has("physics.bad_direction"));
  EXPECT_TRUE(car.GetComponent<wc::SphereCollider>()->isTrigger());
  EXPECT_EQ(car.GetComponent<wc::SphereCollider>()->center(), wc::Vec3(0, 1, 0));
  EXPECT_FALSE(reports.Has("physics.bad_shape")) << "a disabled collider is checked when it is enabled";
  // The capsule and the trigger sphere count; the disabled box does not join until it is enabled
  // below.
  EXPECT_EQ(world.stats().colliders, 2);
  car.GetComponent<wc::BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(reports.Has("physics.bad_shape"));
  EXPECT_EQ(world.stats().colliders, 3);
  EXPECT_EQ(world.stats().rigidbodies, 1);
}

TEST(PhysicsInert, ComponentsAreDataWithoutAWorld) {
  EngineFixture fx{RealAssets(), false};
  auto& g = fx.engine().CreateObject("g");
  auto& rb = g.AddComponent<wc::Rigidbody>();
  auto& child = fx.engine().CreateObject("child", &g.transform());
  auto& box = child.AddComponent<wc::BoxCollider>();
  rb.SetVelocity({1, 2, 3});
  rb.AddForce({2, 0, 0}, wc::ForceMode::Impulse);
  // With no step to wait for, the impulse acts at once: 2 divided by the default mass of 1, added
  // to the 1 already there.
  EXPECT_EQ(rb.velocity(), wc::Vec3(3, 2, 3));
  rb.MovePosition({4, 5, 6});
  EXPECT_EQ(g.transform().position(), wc::Vec3(4, 5, 6));
  EXPECT_EQ(rb.position(), wc::Vec3(4, 5, 6));
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  // The child sits at its parent's origin, so its bounds follow the move without any sync.
  EXPECT_EQ(box.bounds().center, wc::Vec3(4, 5, 6));
  fx.Frames(10);
  EXPECT_EQ(g.transform().position(), wc::Vec3(4, 5, 6)) << "nothing moves";
  EXPECT_FALSE(wc::Physics::Raycast({4, 10, 6}, {0, -1, 0}));
  EXPECT_TRUE(wc::Physics::OverlapSphere({4, 5, 6}, 1).empty());
  EXPECT_EQ(wc::Physics::World(), nullptr);
}

TEST(PhysicsInert, AWorldAddedLaterTakesOverWhatIsAlreadyEnabled) {
  EngineFixture fx{RealAssets(), false};
  auto& g = fx.engine().CreateObject("g");
  g.transform().SetPosition({0, 10, 0});
  g.AddComponent<wc::SphereCollider>();
  auto& rb = g.AddComponent<wc::Rigidbody>();
  rb.SetVelocity({1, 0, 0});
  auto& world = fx.engine().AddModule(std::make_unique<wc::PhysicsWorld>());
  // Fifty frames of 0.02 make one second. At 1 m/s without drag x reaches 1, and gravity takes
  // about 4.9 off the height of 10.
  fx.Frames(50, 0.02f);
  EXPECT_EQ(world.stats().rigidbodies, 1);
  EXPECT_EQ(world.stats().colliders, 1);
  EXPECT_NEAR(g.transform().position().x, 1, 1e-3f) << "the velocity set before carries over";
  EXPECT_LT(g.transform().position().y, 6);
}

}  // namespace
}  // namespace wildcat::test
