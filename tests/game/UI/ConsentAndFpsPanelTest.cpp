// The consent panel and the frame-rate panel, in the real HUD of the first level.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Url.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/UI/HUD/FPS/FPSPanel.h"
#include "game/UI/HUD/GDPR/GDPRPanel.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace wildcat {
namespace {

// Boots the game from its Initial scene and works the consent card through its own buttons against
// a simulated clock. The fixture's helpers look the panel, card, buttons and progress up afresh on
// each call, so they serve again after the engine has been restarted. The other two tests leave
// the real HUD aside and build small templates in a temporary asset directory, which is written
// before the engine fixture gets its path. Opened addresses land in a record shared through
// wc::Url, so it is cleared before a test counts them.
class ConsentTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  void SetUp() override {
    setenv("WILDCAT_NO_BROWSER", "1", 1);
    wc::Url::ClearOpened();
  }
  void Boot() {
    ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
    // Loading Initial is only the start: in these simulated seconds the game moves on to the level
    // whose HUD holds the panel.
    fx.Seconds(3);
    ASSERT_TRUE(fx.engine().FatalError().empty()) << fx.engine().FatalError();
  }
  // Boot must have run, since the result is dereferenced unchecked. Call this again after a
  // restart instead of keeping the reference.
  GDPRPanel& Panel() { return *wc::FindObjectOfType<GDPRPanel>(); }
  wc::GameObject& Card() { return Panel().transform().Find("Card")->gameObject(); }
  wc::Button& Button(const char* path) {
    return *Panel().transform().Find(std::string("Card/") + path)->gameObject().GetComponent<wc::Button>();
  }
  PlayerProgress& Progress() { return *AllServices::Container().Single<IPersistentProgressService>()->Progress(); }
};

TEST_F(ConsentTest, ANewGameAsksUntilAcceptedAndTheAcceptanceIsSavedAtOnce) {
  Boot();
  EXPECT_TRUE(Card().activeInHierarchy()) << "a new progress shows the panel";
  fx.Seconds(5);
  EXPECT_TRUE(Card().activeInHierarchy()) << "it stays until accepted";

  // Both links open the one privacy-policy page.
  Button("PrivacyButton").onClick.Invoke();
  Button("TermsButton").onClick.Invoke();
  // Asserted, because the next lines index the record.
  ASSERT_EQ(wc::Url::Opened().size(), 2u);
  EXPECT_EQ(wc::Url::Opened()[0], Panel().PrivacyPolicyUrl());
  EXPECT_EQ(wc::Url::Opened()[1], Panel().PrivacyPolicyUrl());
  // With a start position of 0, rfind can match only at index 0, so this is a prefix test: any
  // other address gives npos.
  EXPECT_EQ(Panel().PrivacyPolicyUrl().rfind("https://", 0), 0u);

  Button("Accept").onClick.Invoke();
  // Read before another frame runs, so the click itself must have recorded the acceptance, ahead
  // of the shrinking.
  EXPECT_TRUE(Progress().GdprData.IsAccepted);
  EXPECT_FALSE(Button("Accept").interactable()) << "one acceptance, not two";
  fx.Seconds(0.34);
  // activeSelf means the card itself was switched off; a hidden parent would not be enough.
  EXPECT_FALSE(Card().activeSelf()) << "shrunk away in 0.3 s";

  // Closed at once: no other save moment has passed, and the panel does not come back.
  fx.Restart();
  Boot();
  EXPECT_FALSE(Card().activeSelf());
  fx.Seconds(1);
  EXPECT_FALSE(Card().activeSelf());
}

TEST(ConsentPanel, APrivacyAddressThatIsNotHttpsIsRefusedWithAMessage) {
  setenv("WILDCAT_NO_BROWSER", "1", 1);
  test::TempDir assets;
  // The last entry has the right prefix but no host, so a prefix test alone would let it through.
  const char* urls[] = {"http://wildcat-game.example/privacy", "javascript:alert(1)", "", "file:///etc/passwd",
                        "https://"};
  int n = 0;
  for (const char* url : urls) {
    // The number in the file name is the index in urls, so Panel3 carries urls[3] and a failure
    // below can name its address.
    assets.Write("Resources/Panel" + std::to_string(n++) + ".json",
                 std::string(R"({"name":"P","components":[{"type":"GDPRPanel","_panelHolder":"#p","_privacyButton":"#b",
                 "_termsButton":"#b","_acceptButton":"#b","_privacyPolicyUrl":")") +
                     url + R"("}],"id":"p","children":[{"name":"B","id":"b","components":[{"type":"Button"}]}]})");
  }
  test::EngineFixture fx(assets.Path());
  for (int i = 0; i < n; ++i) {
    wc::Url::ClearOpened();
    auto* obj = wc::TemplateRef<>("Panel" + std::to_string(i)).Instantiate();
    auto* panel = obj->GetComponent<GDPRPanel>();
    // Opened before the frame in which the panel starts and reports.
    wc::ScopedReportCapture reports;
    fx.Frames(1);
    EXPECT_TRUE(reports.Has("gdpr.privacy_url")) << urls[i] << ": told when the level starts";
    wc::ScopedReportCapture onTap;
    panel->OnClickPrivacyButton();
    EXPECT_TRUE(onTap.Has("gdpr.privacy_url")) << urls[i] << ": and again when tapped";
    EXPECT_TRUE(wc::Url::Opened().empty()) << urls[i];
    EXPECT_FALSE(panel->PrivacyUrlProblem().empty());
  }
}

TEST(FPSPanel, CapsTheFrameRateAndShowsTheFramesPerSecondOnceASecond) {
  struct Case {
    float frameTime;
    const char* text;
  } cases[] = {{0.04f, "25"}, {1.0f / 30, "30"}, {1.0f / 60, "60"}, {0.3f, "3"}, {0, "0"}, {2.5f, "0"}};
  // The text is a whole number: 1 / 0.3 is 3.33 and shows 3, 1 / 2.5 is 0.4 and shows 0. A frame
  // time of zero must give 0 too, not infinity.
  for (auto& c : cases) EXPECT_EQ(FPSPanel::FpsText(c.frameTime), c.text) << c.frameTime;

  test::TempDir assets;
  assets.Write("Resources/Fps.json", R"({"name":"F","components":[{"type":"Canvas"},{"type":"FPSPanel","_fpsText":"#t"}],
      "children":[{"name":"T","id":"t","components":[{"type":"Text","text":"-"}]}]})");
  test::EngineFixture fx(assets.Path());
  // Uncapped first, so the 30 read below can only come from the panel.
  wc::Time::SetTargetFrameRate(-1);
  auto* obj = wc::TemplateRef<>("Fps").Instantiate();
  auto* label = obj->transform().Find("T")->gameObject().GetComponent<wc::Text>();
  fx.Frames(1, 0.04f);  // Start: the cap and the loop
  EXPECT_EQ(wc::Time::TargetFrameRate(), 30);
  fx.Frames(24, 0.04f);  // 0.96 s since the start
  EXPECT_EQ(label->text(), "-") << "the first value comes a second after the start";
  fx.Frames(1, 0.04f);
  EXPECT_EQ(label->text(), "25");
  // Only half a second at the new rate, so the old value must stand.
  fx.Frames(25, 0.02f);
  EXPECT_EQ(label->text(), "25") << "refreshed once a second, not every frame";
  // With the 25 frames before, 51 × 0.02 = 1.02 s since the last refresh; the spare frame keeps
  // rounding in the summed time from delaying it.
  fx.Frames(26, 0.02f);
  EXPECT_EQ(label->text(), "50");
}

}  // namespace
}  // namespace wildcat
