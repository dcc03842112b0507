/*
 * Asks for the player's consent and keeps the answer in the saved progress. LoadProgress hides the
 * panel at once when consent is already stored; otherwise the accept press records it, saves and
 * shrinks the panel away. A link press opens the page only when PrivacyUrlProblem returns an empty
 * string.
 */
#include "game/UI/HUD/GDPR/GDPRPanel.h"

#include "engine/core/Log.h"
#include "engine/platform/Url.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GDPRPanel);

void GDPRPanel::Start() {
  if (_privacyButton) _privacyClick = _privacyButton->onClick.Subscribe([this] { OnClickPrivacyButton(); });
  if (_termsButton) _termsClick = _termsButton->onClick.Subscribe([this] { OnClickPrivacyButton(); });
  if (_acceptButton) _acceptClick = _acceptButton->onClick.Subscribe([this] { OnClickAcceptButton(); });
  // Told once when the level starts, so a wrong address is seen before a player ever taps it.
  if (std::string why = PrivacyUrlProblem(); !why.empty())
    wc::ReportError("gdpr.privacy_url", "the consent panel's privacy-policy address {} will not be opened: {}",
                    _privacyPolicyUrl.empty() ? std::string("(empty)") : "\"" + _privacyPolicyUrl + "\"", why);
}

void GDPRPanel::LoadProgress(PlayerProgress& progress) {
  _gdprData = &progress.GdprData;
  if (_gdprData->IsAccepted) DeactivatePanel();
}

void GDPRPanel::DeactivatePanel() {
  if (_panelHolder) _panelHolder->SetActive(false);
}

void GDPRPanel::HidePanel() {
  wc::GameObject* holder = _panelHolder.get();
  if (!holder) return;
  // The callback runs when the tween completes, by which time the holder may be gone, so it keeps
  // a Ref it can test rather than the raw pointer.
  wc::Ref<wc::GameObject> ref(holder);
  wc::Tweens::Scale(holder->transform(), 0.0f, HideTime).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

std::string GDPRPanel::PrivacyUrlProblem() const {
  if (_privacyPolicyUrl.empty()) return "no address is set";
  return wc::Url::Check(_privacyPolicyUrl);
}

void GDPRPanel::OnClickPrivacyButton() {
  if (std::string why = PrivacyUrlProblem(); !why.empty()) {
    wc::ReportError("gdpr.privacy_url", "the privacy-policy page was not opened: {}", why);
    return;
  }
  wc::Url::Open(_privacyPolicyUrl);
}

void GDPRPanel::OnClickAcceptButton() {
  // Before LoadProgress there is nowhere to store the answer, so the press does nothing and the
  // button stays usable.
  if (!_gdprData) return;
  // Set before SaveProgress, so that the save includes it.
  _gdprData->IsAccepted = true;
  if (_acceptButton) _acceptButton->SetInteractable(false);
  if (auto* save = AllServices::Container().Single<ISaveLoadService>()) save->SaveProgress();
  HidePanel();
}

}  // namespace wildcat
