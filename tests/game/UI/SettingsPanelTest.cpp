// The desktop habits on the real settings template: the game pauses while the window is out of
// focus or the panel is open, Esc opens and closes the panel (paused or not), and its buttons
// switch sound and haptics at once and keep them in the store beside the progress.
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/platform/Focus.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/Engine.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Logic/GamePause.h"
#include "game/Logic/PauseHandlerService.h"
#include "game/UI/HUD/Settings/GameSettings.h"
#include "game/UI/HUD/Settings/SettingsPanel.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace wildcat {
namespace {

// Runs the settings panel on a UI bench with injected keys and pointer presses, and follows their
// effects into the pause service, the engine, the sound, the haptics and the store. Focus,
// settings, service container and current store are shared by the whole process, so the fixture
// resets them before each test and again after it. The pause service and the store have to be in
// place before a panel is instantiated. The last tests need no panel: they check how a stored text
// is read and repaired.
class SettingsBench : public ::testing::Test {
 protected:
  SettingsBench() {
    AllServices::Container().Reset();
    AllServices::Container().RegisterSingle<IPauseHandlerService>(pause);
    wc::Focus::Reset();
    wc::PrefsStore::SetCurrent(ui.env.store());
    // No sound device is opened; the tests only read the module's volume and paused state.
    audio = &ui.engine().AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
    Settings::Reset();
  }
  ~SettingsBench() override {
    wc::Focus::Reset();
    Settings::Reset();
    // The store comes from ui, which is destroyed after this body, so the shared setting is
    // dropped first.
    wc::PrefsStore::SetCurrent(nullptr);
    AllServices::Container().Reset();
  }

  SettingsPanel& Instantiate() {
    auto& canvas = ui.MakeCanvas("HUD");
    auto* panel = wc::TemplateRef<SettingsPanel>("HUD/Settings").InstantiateUnder(canvas.transform());
    // EXPECT and not ASSERT, which can only be used in a function returning void.
    EXPECT_NE(panel, nullptr);
    ui.Frames();
    return *panel;
  }
  void PressKey(wc::Key key) {
    ui.input->InjectKey(key, true);
    // Press and release each get frames of their own, so a second call is seen as a new press and
    // not as a key still held.
    ui.Frames();
    ui.input->InjectKey(key, false);
    ui.Frames();
  }
  void Click(SettingsPanel& panel, const char* path) {
    auto* t = panel.transform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    // Presses at the button's centre on the screen instead of invoking onClick, so the button
    // really has to be where the pointer lands.
    wc::Vec2 at = t->gameObject().GetComponent<wc::RectTransform>()->ScreenCenter();
    ui.Down(7, at);
    ui.Up(7, at);
  }
  // The placeholder tells a key that was never stored from one with a value.
  std::string Stored() { return ui.env.store()->Get(Settings::Key).value_or("(none)"); }
  bool Paused() { return ui.engine().IsPaused(); }

  // Member initialisers run before the constructor body, which is why that body can already
  // register this service and use ui.
  std::shared_ptr<PauseHandlerService> pause = std::make_shared<PauseHandlerService>();
  test::UiBench ui;
  // Not owned: the module belongs to the engine. After ui.env.Restart() use the one added to the
  // new engine instead.
  wc::AudioModule* audio = nullptr;
};

TEST_F(SettingsBench, LosingTheFocusPausesTheGameThroughThePauseServiceAndRegainingItResumes) {
  Instantiate();
  EXPECT_EQ(pause->Count(), 1u) << "the panel's handler joined the service";
  EXPECT_FALSE(Paused());
  // No frame runs between the change of focus and the checks, so the pause has to follow it
  // directly.
  wc::Focus::Set(false);
  EXPECT_TRUE(pause->IsPaused());
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(audio->paused());
  wc::Focus::Set(true);
  EXPECT_FALSE(pause->IsPaused());
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(audio->paused());
}

// The pause has two reasons; the game resumes only when neither holds, in whichever order they end.
TEST_F(SettingsBench, EscOpensThePanelPausedAndClosesItAgainAndTheGameWaitsForBothReasonsToEnd) {
  auto& panel = Instantiate();
  PressKey(wc::Key::Escape);
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_TRUE(Paused());
  PressKey(wc::Key::Escape);  // read while paused
  EXPECT_FALSE(panel.IsOpen());
  EXPECT_FALSE(Paused());

  PressKey(wc::Key::Escape);
  // First order: the focus goes and returns while the panel stays open.
  wc::Focus::Set(false);
  wc::Focus::Set(true);
  EXPECT_TRUE(Paused()) << "the panel is still open";
  // Second order: the panel closes first, while the window is still out of focus.
  wc::Focus::Set(false);
  Click(panel, "Panel/Card/SettingsClose");
  EXPECT_FALSE(panel.IsOpen());
  EXPECT_TRUE(Paused()) << "the window is still in the background";
  wc::Focus::Set(true);
  EXPECT_FALSE(Paused());
}

TEST_F(SettingsBench, TheButtonsSwitchSoundAndHapticsAtOnceAndKeepThemInTheStore) {
  auto& panel = Instantiate();
  PressKey(wc::Key::Escape);
  auto label = [&](const char* path) { return panel.transform().Find(path)->gameObject().GetComponent<wc::Text>()->text(); };
  EXPECT_EQ(label("Panel/Card/SoundSwitch/Label"), "Sound: on");

  Click(panel, "Panel/Card/SoundSwitch");
  EXPECT_FALSE(Settings::Current().Sound);
  EXPECT_EQ(audio->masterVolume(), 0.0f) << "silent at once, still paused";
  EXPECT_EQ(label("Panel/Card/SoundSwitch/Label"), "Sound: off");
  auto colour = [&](const char* path) { return panel.transform().Find(path)->gameObject().GetComponent<wc::Image>()->color(); };
  // Haptics are still on at this point, so that switch supplies the colour to differ from.
  EXPECT_NE(colour("Panel/Card/SoundSwitch"), colour("Panel/Card/HapticsSwitch")) << "an off switch looks off";
  // The whole text is compared, so the order of the keys and the absence of other fields are fixed
  // too.
  EXPECT_EQ(Stored(), R"({"Sound":false,"Haptics":true})");

  Click(panel, "Panel/Card/HapticsSwitch");
  EXPECT_FALSE(wc::Haptics::Enabled());
  EXPECT_EQ(label("Panel/Card/HapticsSwitch/Label"), "Haptics: off");
  EXPECT_EQ(Stored(), R"({"Sound":false,"Haptics":false})");

  // The next start reads them back and applies them before anything plays.
  ui.env.Restart();
  wc::PrefsStore::SetCurrent(ui.env.store());
  // Added before Settings::Load, which sets the volume on the module it finds.
  auto& fresh = ui.env.engine().AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
  wc::Haptics::ClearRecord();
  Settings::Load();
  EXPECT_EQ(fresh.masterVolume(), 0.0f);
  EXPECT_FALSE(wc::Haptics::Enabled());
  // Turning both back on must reach the module at once, taking its volume from 0 to 1.
  Settings::Change({true, true});
  EXPECT_EQ(fresh.masterVolume(), 1.0f);
}

// A level built while the window is in the background (the pause asked for before its handler
// existed) starts paused; a handler that goes leaves the engine running.
TEST_F(SettingsBench, ALevelBuiltOutOfFocusStartsPausedAndAGoneHandlerLeavesTheEngineRunning) {
  wc::Focus::Set(false);
  pause->SetPause();  // the service remembers it across the level load
  auto& panel = Instantiate();
  EXPECT_TRUE(Paused());
  wc::Destroy(panel.gameObject());
  // The handler's departure is checked only after these frames, in which the destruction is
  // carried out.
  ui.Frames();
  EXPECT_EQ(pause->Count(), 0u);
  EXPECT_FALSE(Paused());
  // The engine runs while the service still says paused: they are separate states, joined by the
  // handlers, so the next level's handler can take the flag up.
  EXPECT_TRUE(pause->IsPaused()) << "the service's flag outlives the level";
  wc::Focus::Set(true);
}

TEST(StoredSettings, BadValuesAreRepairedOneByOneAndEachRepairIsNamed) {
  struct Case {
    const char* text;
    SettingsData expected;
    size_t repairs;
    const char* mentions;
  };
  // Fields are judged one by one. In the fourth case Sound keeps its false, the number 0 for
  // Haptics becomes the default true, and the unknown Volume is the second repair. A text that is
  // no JSON object counts as a single repair and gives both defaults, even when it is valid JSON
  // like the array.
  const Case cases[] = {
      {R"({"Sound":false,"Haptics":true})", {false, true}, 0, ""},
      {R"({"Sound":"off","Haptics":false})", {true, false}, 1, "Sound"},
      {R"({"Haptics":false})", {true, false}, 1, "missing"},
      {R"({"Sound":false,"Haptics":0,"Volume":3})", {false, true}, 2, "Volume"},
      {"not json at all", {true, true}, 1, "not a settings record"},
      {"[true,false]", {true, true}, 1, "not a settings record"},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", {true, true}, 1, "not a settings record"},
      {"", {true, true}, 1, "not a settings record"},
  };
  for (const auto& c : cases) {
    // Adds the stored text to each failure message of this pass.
    SCOPED_TRACE(c.text);
    StoredSettings s = ReadStoredSettings(c.text);
    EXPECT_EQ(s.data, c.expected);
    // Asserted, so that front() below is reached only when there is at least one repair.
    ASSERT_EQ(s.repairs.size(), c.repairs);
    if (c.repairs) {
      bool found = false;
      // One matching message is enough; with two repairs either may carry the word.
      for (auto& r : s.repairs) found = found || r.find(c.mentions) != std::string::npos;
      EXPECT_TRUE(found) << s.repairs.front();
    }
  }
}

TEST(StoredSettings, ARepairedRecordIsStoredWithTheOriginalKeptAsideAndANote) {
  test::EngineFixture fx;
  wc::PrefsStore::SetCurrent(fx.store());
  // One good field and one bad, so keeping and repairing are both seen in the same record.
  ASSERT_TRUE(fx.store()->Set(Settings::Key, R"({"Sound":false,"Haptics":"maybe"})"));
  wc::ScopedReportCapture reports;
  Settings::Load();
  EXPECT_TRUE(reports.Has("settings.repaired"));
  EXPECT_FALSE(Settings::Current().Sound) << "the good value is kept";
  EXPECT_TRUE(Settings::Current().Haptics);
  // The good false survives beside the repaired true, and the repaired record takes the main key,
  // which is why the earlier text needs a key of its own.
  EXPECT_EQ(fx.store()->Get(Settings::Key).value_or(""), R"({"Sound":false,"Haptics":true})");
  EXPECT_EQ(fx.store()->Get(Settings::BeforeRepairKey).value_or(""), R"({"Sound":false,"Haptics":"maybe"})");
  // This test has no SettingsBench to restore the shared state, so it does so itself before fx and
  // its store go.
  Settings::Reset();
  wc::PrefsStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace wildcat
