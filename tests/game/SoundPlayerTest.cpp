/*
 * Checks which sounds play, when, and how loud. The SoundPlayer tests write small JSON templates
 * to a temporary directory, instantiate them in a fresh engine and watch the AudioSource that the
 * player drives. Two of them add an AudioModule without a device, to compare the gain of the
 * playing voice with the source's volume. The GameSounds tests use the game's own templates and
 * set them off through trigger calls, physics or taps. Clips run out only as a test steps time, so
 * waits are placed where an earlier sound must be over before the next check.
 */
#include "game/Sounds/SoundPlayer.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Player/Hero.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using wildcat::SoundPlayer;
using wildcat::test::EngineFixture;
using wildcat::test::TempDir;

// A template with a source and a player on one object; `player` and `source` are extra fields.
std::filesystem::path Assets(const TempDir& dir, const std::string& player, const std::string& source = "") {
  // The extra fields are spliced in right after the type, so a non-empty string must start with a
  // comma. An empty one leaves the component with its defaults.
  dir.Write("Resources/Button.json", R"({"name": "Button", "components": [
      {"type": "AudioSource")" + source + R"(},
      {"type": "SoundPlayer")" + player + "}]}");
  return dir.Path();
}

SoundPlayer* Spawn(EngineFixture& fx) {
  auto tmpl = fx.engine().resources().LoadTemplate("Button");
  // A template that fails to load gives null, which the callers assert on before using the player.
  if (!tmpl) return nullptr;
  return wc::Instantiate(*tmpl->Root()).GetComponent<SoundPlayer>();
}

TEST(SoundPlayer, AssignsItsClipToTheSourceWhenCreated) {
  // Declared before the engine so that it is destroyed after it, and the files outlast their
  // reader.
  TempDir dir;
  // The source's own clip is overridden whichever component comes first.
  EngineFixture fx(Assets(dir, R"(, "_audioClip": "click")", R"(, "clip": "pop")"), false);
  auto* p = Spawn(fx);
  ASSERT_TRUE(p && p->audioSource());
  // The source's template names pop and the player's names click, so this passes only if the
  // player's clip wins.
  EXPECT_EQ(p->audioSource()->clipName(), "click");
  EXPECT_FALSE(p->audioSource()->IsPlaying());  // nothing plays until asked
}

TEST(SoundPlayer, PlaysAtARandomVolumeWithinItsRangeBothEndsIncluded) {
  struct Case {
    float min, max;
  };
  // Equal ends leave a single possible volume, and 0 to 1 is the widest range used here.
  const Case cases[] = {{0.5f, 0.5f}, {0.2f, 0.8f}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    TempDir dir;
    // std::to_string writes six decimals, so 0.2 becomes 0.200000. Limits that need more digits
    // would be rounded in the JSON and might no longer match the checks below.
    EngineFixture fx(Assets(dir, R"(, "_audioClip": "pop", "_isRandomVolumeValue": true, "_randomAreaForVolumeValue": [)" +
                                     std::to_string(c.min) + "," + std::to_string(c.max) + "]"),
                     false);
    auto& module = fx.engine().AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
    auto* p = Spawn(fx);
    ASSERT_TRUE(p && p->audioSource());
    // A fixed seed makes the 50 draws the same on every run, so a failure can be repeated.
    wc::Random::InitState(42);
    for (int i = 0; i < 50; ++i) {
      p->PlaySound();
      float v = p->audioSource()->volume();
      EXPECT_GE(v, c.min);
      EXPECT_LE(v, c.max);
      EXPECT_TRUE(p->audioSource()->IsPlaying());
      // No frame is stepped between plays, so a replay must replace the source's voice and not add
      // a second. The assert also guards the index below.
      ASSERT_EQ(module.Voices().size(), 1u);
      EXPECT_FLOAT_EQ(module.Voices()[0].gain, v);  // played at that volume, not just set
    }
    if (c.min == c.max) {
      EXPECT_FLOAT_EQ(p->audioSource()->volume(), c.min);
    }
  }
}

TEST(SoundPlayer, WithRandomVolumeOffTheSourcePlaysAtItsEditorVolume) {
  TempDir dir;
  // The range 0.1 to 0.2 leaves out the source's own 0.35, so a volume drawn by mistake would
  // show.
  EngineFixture fx(Assets(dir, R"(, "_audioClip": "cash", "_isRandomVolumeValue": false, "_randomAreaForVolumeValue": [0.1, 0.2])",
                          R"(, "volume": 0.35)"),
                   false);
  auto& module = fx.engine().AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
  auto* p = Spawn(fx);
  ASSERT_TRUE(p);
  p->PlaySound();
  EXPECT_FLOAT_EQ(p->audioSource()->volume(), 0.35f);
  ASSERT_EQ(module.Voices().size(), 1u);
  EXPECT_FLOAT_EQ(module.Voices()[0].gain, 0.35f);
  p->StopSound();
  EXPECT_FALSE(p->audioSource()->IsPlaying());
  // Stopping must free the voice in the module at once, with no frame stepped in between.
  EXPECT_EQ(module.PlayingCount(), 0);
}

TEST(SoundPlayer, PlaysOnEachClickOfTheButtonItIsBoundToWhileEnabled) {
  TempDir dir;
  // The player sits on a child and finds the button through the root's id, buy.
  dir.Write("Resources/Button.json", R"({"name": "Buy", "id": "buy", "components": [{"type": "Button"}],
    "children": [{"name": "Sound", "components": [{"type": "AudioSource"},
      {"type": "SoundPlayer", "_audioClip": "click", "_playOnClickOf": "#buy"}]}]})");
  EngineFixture fx(dir.Path(), false);
  auto tmpl = fx.engine().resources().LoadTemplate("Button");
  ASSERT_TRUE(tmpl);
  auto& root = wc::Instantiate(*tmpl->Root());
  auto* button = root.GetComponent<wc::Button>();
  auto* player = root.GetComponentInChildren<SoundPlayer>();
  ASSERT_TRUE(button && player && player->audioSource());
  EXPECT_FALSE(player->audioSource()->IsPlaying());
  // Raises the event directly, so no pointer, layout or hit test takes part.
  button->onClick.Invoke();
  EXPECT_TRUE(player->audioSource()->IsPlaying());

  // Without this wait the first click's sound could still be running and fail the silence check
  // below.
  fx.Seconds(0.2);  // the click is over
  player->SetEnabled(false);
  button->onClick.Invoke();
  EXPECT_FALSE(player->audioSource()->IsPlaying());
  // Enabling must bring the binding back, not just allow the sound again.
  player->SetEnabled(true);
  button->onClick.Invoke();
  EXPECT_TRUE(player->audioSource()->IsPlaying());

  // A copy listens to its own copy of the button, not to the original.
  fx.Seconds(0.2);
  // Copied from the live instance, so both roots carry the id buy and the lookup must stay within
  // the copy's own tree.
  auto& copy = wc::Instantiate(root);
  auto* copyPlayer = copy.GetComponentInChildren<SoundPlayer>();
  ASSERT_TRUE(copyPlayer);
  copy.GetComponent<wc::Button>()->onClick.Invoke();
  EXPECT_TRUE(copyPlayer->audioSource()->IsPlaying());
  // This proves something only because the wait above let the original's last click run out.
  EXPECT_FALSE(player->audioSource()->IsPlaying());
}

TEST(SoundPlayer, PlaysOnARefusedClickAndOnEachShowingButNotWhenMade) {
  TempDir dir;
  dir.Write("Resources/Panel.json", R"({"name": "Panel", "components": [{"type": "Button", "interactable": false}], "id": "buy",
    "children": [
      {"name": "Refused", "components": [{"type": "AudioSource"}, {"type": "SoundPlayer", "_audioClip": "buzz", "_playOnRefusedClickOf": "#buy"}]},
      {"name": "Shown", "components": [{"type": "AudioSource"}, {"type": "SoundPlayer", "_audioClip": "whoosh", "_playOnShow": true}]}]})");
  EngineFixture fx(dir.Path(), false);
  auto tmpl = fx.engine().resources().LoadTemplate("Panel");
  ASSERT_TRUE(tmpl);
  auto& root = wc::Instantiate(*tmpl->Root());
  auto source = [&](const char* child) { return root.transform().Find(child)->gameObject().GetComponent<wc::AudioSource>(); };
  // Instantiating activates the object for the first time, and that must not count as a showing.
  EXPECT_FALSE(source("Shown")->IsPlaying()) << "made is not shown again";
  root.GetComponent<wc::Button>()->onRefusedClick.Invoke();
  EXPECT_TRUE(source("Refused")->IsPlaying());
  EXPECT_FALSE(source("Shown")->IsPlaying());
  // The root is toggled, not the child, so the sound must also answer to a parent being shown
  // again.
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_TRUE(source("Shown")->IsPlaying()) << "each showing after the first";
}

TEST(SoundPlayer, BadSetUpIsReportedAndPlayingStaysSafe) {
  struct Case {
    const char* name;
    std::string json;
    const char* report;
  };
  // Each set-up must still yield a player and raise the report named beside it. Of the two bad
  // ranges, one has its minimum above its maximum and the other ends at 3, past full volume.
  const Case cases[] = {
      {"no source", R"({"name": "Button", "components": [{"type": "SoundPlayer", "_audioClip": "pop"}]})", "sound.no_source"},
      {"range upside down",
       R"({"name": "Button", "components": [{"type": "AudioSource"},
          {"type": "SoundPlayer", "_audioClip": "pop", "_isRandomVolumeValue": true, "_randomAreaForVolumeValue": [0.9, 0.1]}]})",
       "sound.bad_volume_range"},
      {"range past 1",
       R"({"name": "Button", "components": [{"type": "AudioSource"},
          {"type": "SoundPlayer", "_audioClip": "pop", "_isRandomVolumeValue": true, "_randomAreaForVolumeValue": [0.5, 3]}]})",
       "sound.bad_volume_range"},
      {"unknown clip",
       R"({"name": "Button", "components": [{"type": "AudioSource"}, {"type": "SoundPlayer", "_audioClip": "kaboom"}]})",
       "audio.unknown_clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("Resources/Button.json", c.json);
    EngineFixture fx(dir.Path(), false);
    // Capture starts after the engine is up and before the spawn. The check comes before
    // PlaySound, so the report has to come from creating the component.
    wc::ScopedReportCapture cap;
    auto* p = Spawn(fx);
    ASSERT_TRUE(p);
    EXPECT_TRUE(cap.Has(c.report));
    p->PlaySound();
    p->StopSound();
    // The first case has no source at all, so there is nothing to play there.
    if (auto* s = p->audioSource()) {
      s->Play();
      // With the range 0.5 to 3, a raw draw could give 2.7. The volume must stay at 1 or below
      // even so.
      EXPECT_LE(s->volume(), 1.0f);
    }
  }
}

// The sounds of the game's built pieces, on their real templates.

wc::AudioSource& SourceOf(wc::GameObject& root, const char* child) {
  wc::Transform* t = root.transform().Find(child);
  EXPECT_NE(t, nullptr) << child;
  return *t->gameObject().GetComponent<wc::AudioSource>();
}

TEST(GameSounds, AZoneHumsWhileItFillsStopsWhenTheCarLeavesAndPopsOnEntry) {
  EngineFixture fx;
  wc::GameObject& zone = *wc::TemplateRef<>("Zones/EnterZone").Instantiate();
  auto& trigger = *zone.GetComponentInChildren<wildcat::TriggerObserver>();
  auto& car = fx.engine().CreateObject("car");
  car.AddComponent<wildcat::Hero>();
  auto& collider = car.AddComponent<wc::BoxCollider>();
  wc::AudioSource& fill = SourceOf(zone, "FillSound");
  wc::AudioSource& pop = SourceOf(zone, "EnterSound");
  EXPECT_EQ(fill.clipName(), "fill");
  EXPECT_EQ(pop.clipName(), "pop");
  fx.Frames(1);

  // The test calls the trigger callbacks itself instead of moving the car into the zone.
  trigger.OnTriggerEnter(collider);
  fx.Seconds(0.1);
  EXPECT_FALSE(fill.IsPlaying()) << "silent while the sign pops up";
  // This brings the visit to 0.4 s, so the fill must start somewhere between 0.1 s and 0.4 s.
  fx.Seconds(0.3);
  EXPECT_TRUE(fill.IsPlaying()) << "the fill sounds while it runs";
  // No time is stepped before the checks, so the fill must stop inside this call. The visit was
  // shorter than 1.2 s, so no pop is due.
  trigger.OnTriggerExit(collider);
  EXPECT_FALSE(fill.IsPlaying()) << "and stops the moment the car leaves";
  EXPECT_FALSE(pop.IsPlaying());

  // A new visit must start from zero. Had the first 0.4 s, or 12 frames, been kept, the pop would
  // come near frame 24.
  trigger.OnTriggerEnter(collider);
  int poppedAt = -1;  // the pop is short: catch the frame it sounds in
  // One frame is stepped after each check, so poppedAt is the number of frames since the entry.
  // The search gives up after 60, leaving -1 to fail the last check.
  for (int frame = 0; frame < 60 && poppedAt < 0; ++frame, fx.Frames(1))
    if (pop.IsPlaying()) poppedAt = frame;
  EXPECT_EQ(zone.GetComponent<wildcat::EnterObserver>()->CurrentState(), wildcat::EnterObserver::State::Entered);
  // 1.2 s at 30 frames a second is 36 frames.
  EXPECT_GE(poppedAt, 36) << "the entry pops, once the 1.2 s are up";
}

TEST(GameSounds, TheCheckpointChimesWhenTheCarDrivesThrough) {
  EngineFixture fx;
  // Here the sensor is set off by a real overlap, so the engine needs a physics world.
  fx.engine().AddModule(std::make_unique<wc::PhysicsWorld>());
  wc::GameObject& checkpoint = *wc::TemplateRef<>("SaveZone/SaveZone").Instantiate();
  wc::AudioSource& chime = SourceOf(checkpoint, "SaveSound");
  EXPECT_EQ(chime.clipName(), "save");
  auto& car = fx.engine().CreateObject("car");
  car.transform().SetPosition({0, 1, -5});
  car.AddComponent<wc::BoxCollider>();
  // Kinematic, so gravity does not move the car and it stays where the test puts it.
  car.AddComponent<wc::Rigidbody>().SetKinematic(true);
  fx.Frames(3);
  EXPECT_FALSE(chime.IsPlaying());
  car.transform().SetPosition({0, 1, 0});  // under the arch
  fx.Frames(3);
  EXPECT_TRUE(chime.IsPlaying());
  EXPECT_FALSE(checkpoint.transform().Find("Sensor")->gameObject().activeSelf()) << "it saved and switched off";
}

TEST(GameSounds, EveryButtonOnTheHudClicksButNotButtonsElsewhere) {
  wildcat::test::UiBench ui(1080, 1920);
  wc::GameObject& hud = *wc::TemplateRef<>("HUD/HUD").Instantiate();
  wc::AudioSource& click = SourceOf(hud, "ClickSound");
  EXPECT_EQ(click.clipName(), "click");
  ui.Frames(1);
  // A panel's button made after the HUD, deep under it; and one on a canvas of its own.
  auto& panel = ui.MakeElement(hud, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
  auto& inHud = ui.MakeImage(panel.gameObject(), "Buy", {0.5f, 0.5f}, {0, 0}, {200, 100}).gameObject().AddComponent<wc::Button>();
  auto& other = ui.MakeCanvas("Other", 5);
  auto& elsewhere =
      ui.MakeImage(other.gameObject(), "Elsewhere", {0.5f, 1}, {0, -100}, {200, 100}).gameObject().AddComponent<wc::Button>();
  ui.Frames(1);
  // The outside button is tapped first, while the click source has not yet played. In the other
  // order a click still sounding could be taken for a wrong one.
  ui.Tap(1, elsewhere.GetComponent<wc::RectTransform>()->ScreenCenter());
  EXPECT_FALSE(click.IsPlaying());
  ui.Tap(1, inHud.GetComponent<wc::RectTransform>()->ScreenCenter());
  EXPECT_TRUE(click.IsPlaying());
}

}  // namespace
