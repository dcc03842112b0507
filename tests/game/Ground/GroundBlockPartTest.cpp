// A ground part: worn down by damage, it breaks in a fixed order of events, flies off and vanishes.
#include "tests/game/DestructibleMines/InteriorFixture.h"

#include "engine/scene/Tweens.h"

namespace wildcat::test {
namespace {

using GroundBlockPartTest = InteriorFixture;

// One row of the damage table: the part's starting health, the hits in the order they land, and
// the 1-based hit that must break it.
struct DamageCase {
  const char* name;
  float health;
  std::vector<float> hits;
  int breaksOnHit;  // 1-based; 0: never
};
// gtest finds this overload by argument-dependent lookup, so it has to stay in the same namespace
// as DamageCase. Without it a failing case would be printed as raw bytes instead of its name.
inline void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }


class GroundBlockPartDamage : public InteriorFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(GroundBlockPartDamage, BreaksOnTheHitThatTakesItsHealthToZeroOrBelow) {
  const DamageCase& c = GetParam();
  TinyInterior interior;
  interior.health = c.health;
  Start({interior});
  auto& part = *Interior().GroundBlockParts()[0];
  // Both handlers write to this one list, so it proves the order of the two events as well as the
  // collider and body state at the moment each was raised.
  std::vector<std::string> events;
  auto& collider = *part.GetComponent<wc::Collider>();
  auto& body = *part.GetComponent<wc::Rigidbody>();
  auto s1 = part.StartBroke.Subscribe([&](GroundBlockPart* p) {
    EXPECT_EQ(p, &part);
    // Raised before anything of the part has changed.
    events.push_back(std::string("StartBroke") + (collider.enabled() ? " collider on" : " collider off") +
                     (body.isKinematic() ? " kinematic" : " dynamic"));
  });
  auto s2 = part.Broken.Subscribe([&](GroundBlockPart*) {
    events.push_back(std::string("Broken") + (collider.enabled() ? " collider on" : " collider off") +
                     (body.isKinematic() ? " kinematic" : " dynamic") + (body.useGravity() ? " falling" : ""));
  });
  int brokeOn = 0;
  for (size_t i = 0; i < c.hits.size(); ++i) {
    part.TakeDamage(c.hits[i]);
    // The first hit after which the part reports itself broken is kept, and the check on zero
    // stops later hits from overwriting it. An untouched zero means no hit broke the part, which
    // matches the table's convention.
    if (!brokeOn && part.IsBroken()) brokeOn = int(i) + 1;
  }
  EXPECT_EQ(brokeOn, c.breaksOnHit);
  if (c.breaksOnHit) {
    EXPECT_EQ(events, (std::vector<std::string>{"StartBroke collider on kinematic", "Broken collider off dynamic falling"}));
    EXPECT_EQ(LightImpacts(), 1);
  } else {
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(LightImpacts(), 0);
  }
}

// Four halves take a health of 2 through 1.5, 1 and 0.5 to exactly 0, so the fourth breaks it. The
// hits 1 and 0.9 leave about 0.1, and the part holds.
INSTANTIATE_TEST_SUITE_P(
    GroundBlockPart, GroundBlockPartDamage,
    ::testing::Values(DamageCase{"TwoHitsOfOneOnHealthTwo", 2, {1, 1}, 2},
                      DamageCase{"FourHitsOfAHalf", 2, {0.5f, 0.5f, 0.5f, 0.5f}, 4},
                      DamageCase{"OneHitBeyondItsHealth", 2, {3}, 1},
                      DamageCase{"JustShortOfZero", 2, {1, 0.9f}, 0},
                      // More hits after the break (a second drill collider in the same tick) break nothing twice.
                      DamageCase{"HitsAfterTheBreak", 1, {1, 1, 1}, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(GroundBlockPartTest, ABrokenPartFliesUpAndTowardsTheCameraThenShrinksAwayAndIsDestroyed) {
  Start({TinyInterior{}});
  auto& mine = Interior();
  // The weak reference turns false once the part is destroyed, which is what the last checks read.
  // A plain C++ reference would dangle by then.
  wc::Ref<GroundBlockPart> part(mine.GroundBlockParts()[4].get());
  fx->Frames(3);
  part->TakeDamage(5);
  auto& body = *part->GetComponent<wc::Rigidbody>();
  fx->Frames(1);
  EXPECT_GT(body.velocity().y, 0) << "pushed up";
  EXPECT_LT(body.velocity().z, 0) << "and back, towards the camera";
  EXPECT_GT(glm::length(body.angularVelocity()), 0.5f) << "and spinning";

  // Together with the one frame already run this reaches about 1.93 s, just inside the two seconds
  // of rest. The next 0.2 s lands at about 2.13 s, partway through the shrinking, and the final
  // 0.25 s at about 2.38 s, past the end at 2.3 s.
  fx->Seconds(1.9);
  ASSERT_TRUE(part);
  EXPECT_FLOAT_EQ(part->transform().localScale().x, 0.5f) << "it lies for two seconds at its size";
  fx->Seconds(0.2);
  ASSERT_TRUE(part);
  EXPECT_LT(part->transform().localScale().x, 0.5f);
  EXPECT_GT(part->transform().localScale().x, 0.0f) << "then shrinks over 0.3 s";
  fx->Seconds(0.25);
  EXPECT_FALSE(part) << "and is gone 2.3 s after it broke";
  EXPECT_EQ(LightImpacts(), 1);
}

}  // namespace
}  // namespace wildcat::test
