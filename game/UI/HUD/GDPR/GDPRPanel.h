// The consent panel: on screen from the first level of a new game until the player accepts the
// privacy terms, which is saved at once so it never shows again. Its two links open the
// privacy-policy page, whose address is a setting of the panel; only an https address is opened.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <string>

namespace wildcat {

class GDPRPanel : public wc::Component, public ISavedProgressReader {
 public:
  static constexpr float HideTime = 0.3f;

  void LoadProgress(PlayerProgress& progress) override;
  void DeactivatePanel();
  void HidePanel();
  void OnClickPrivacyButton();
  void OnClickAcceptButton();

  // Why the privacy-policy address would not be opened, or empty when it would.
  std::string PrivacyUrlProblem() const;
  const std::string& PrivacyPolicyUrl() const { return _privacyPolicyUrl; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_privacyButton", _privacyButton);
    v("_termsButton", _termsButton);
    v("_acceptButton", _acceptButton);
    v("_privacyPolicyUrl", _privacyPolicyUrl);
  }
  void Start() override;

 private:
  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Button> _privacyButton;
  wc::Ref<wc::Button> _termsButton;
  wc::Ref<wc::Button> _acceptButton;
  std::string _privacyPolicyUrl;
  wc::PerInstance<GdprData*> _gdprData;
  wc::Subscription _privacyClick, _termsClick, _acceptClick;
};

}  // namespace wildcat
