// The shipped interiors under a drill: a capsule driven by velocity, keeping the parts it touches
// from its collision callbacks and damaging them on a timer, as the manipulator does. Whenever the
// ground holds it up, it must know a part that it touches; a drill held by a part it never heard
// of would stay stuck for good (the solver often stops a body a hair short of what holds it).
#include "tests/game/DestructibleMines/InteriorFixture.h"

#include "engine/core/Time.h"

namespace wildcat::test {
namespace {

class StandInDrill : public wc::Component {
 public:
  void OnCollisionEnter(const wc::Collision& c) override {
    if (auto* p = c.gameObject->GetComponent<GroundBlockPart>()) contacts.emplace_back(p);
  }
  void OnCollisionExit(const wc::Collision& c) override {
    auto* p = c.gameObject->GetComponent<GroundBlockPart>();
    auto it = std::find_if(contacts.begin(), contacts.end(), [p](auto& r) { return r.get() == p; });
    if (it != contacts.end()) contacts.erase(it);
  }
  void Update() override {
    // What it knew after this frame's physics, before its damage breaks anything.
    knewParts = !contacts.empty();
    wc::Vec3 pos = transform().position();
    if (pos.x > 7.0f) direction.x = -std::fabs(direction.x);
    if (pos.x < -7.0f) direction.x = std::fabs(direction.x);
    GetComponent<wc::Rigidbody>()->SetVelocity(direction * 5.0f);
    tick += wc::Time::DeltaTime();
    if (tick < 0.25f) return;
    tick = 0;
    auto hit = contacts;
    for (auto& p : hit)
      if (p) p->TakeDamage(4);
  }
  wc::Vec3 direction{0};
  bool knewParts = false;
  std::vector<wc::Ref<GroundBlockPart>> contacts;
  float tick = 0;
};

TEST(DrillingTheShippedInteriors, ADrillHeldUpByTheGroundAlwaysKnowsAPartItTouches) {
  EngineFixture fx(RealAssets(), false);
  fx.engine().AddModule(std::make_unique<wc::PhysicsWorld>());
  VibrationService vibration;
  AllServices::Container().RegisterSingle<IVibrationService>(&vibration);
  int held = 0;
  for (const char* path : {"DestructibleMines/Mine1", "DestructibleMines/Mine2", "DestructibleMines/Mine3"}) {
    wc::TemplateRef<DestructibleMine> tpl(path);
    ASSERT_TRUE(tpl) << path;
    for (float heading : {0.6f, -0.6f}) {
      SCOPED_TRACE(testing::Message() << path << " heading " << heading);
      MineData record(tpl.Prototype()->MineType());
      DestructibleMine* mine = tpl.Instantiate();
      mine->Construct(nullptr, record);
      auto& arm = fx.engine().CreateObject("Drill");
      arm.transform().SetPosition({0, 1.0f, 0});
      auto& capsule = arm.AddComponent<wc::CapsuleCollider>();
      capsule.SetRadius(0.45f);
      capsule.SetHeight(1.4f);
      auto& rb = arm.AddComponent<wc::Rigidbody>();
      rb.SetUseGravity(false);
      rb.SetFreezeRotation(true);
      rb.SetFreezePosition(false, false, true);
      auto& drill = arm.AddComponent<StandInDrill>();
      drill.direction = glm::normalize(wc::Vec3(heading, -0.8f, 0));
      fx.Frames(3);
      wc::Vec3 last = arm.transform().position();
      int unheard = 0;
      for (int i = 0; i < 240; ++i) {
        fx.Frames(1);
        wc::Vec3 now = arm.transform().position();
        if (glm::length(now - last) < 0.01f) {
          ++held;
          if (!drill.knewParts) ++unheard;
        }
        last = now;
      }
      EXPECT_EQ(unheard, 0) << "frames held up by ground it did not know it touched";
      EXPECT_GT(record.DestroyedGroundBlocksIds.size(), 10u) << "it drills its way down";
      fx.engine().DestroyImmediate(mine->gameObject());
      fx.engine().DestroyImmediate(arm);
      fx.Frames(1);
    }
  }
  EXPECT_GT(held, 0) << "the drill was held up at times, so the check above saw something";
}

}  // namespace
}  // namespace wildcat::test
