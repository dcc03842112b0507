// The analytics SDK's event kinds. Each event is appended as one JSON line to analytics.jsonl in
// the save folder (the app opens it); without an open log, events are counted and dropped.
//
// Every line has "event" and "time" (unscaled seconds since start), then per kind:
//   progression_started / progression_completed   level_id
//   tutorial_step_started                         step            tutorial_step_completed: nothing
//   resource_flow    flow_type ("source"|"sink"), currency, amount, final_amount, item_type,
//                    item_id, reason; amounts always as floating-point numbers ("5.0")
//   menu_opened / menu_closed                     menu
//   item_upgraded    kind ("upgrade"), item_id, level, reason
// Text that is not UTF-8 is repaired (U+FFFD) so every line stays valid JSON; a non-finite amount
// reports "analytics.bad_amount" and is logged as 0.0; a log that cannot be opened reports
// "analytics.open_failed".
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace wc::Analytics {

enum class FlowType { Source, Sink };

void ProgressionStarted(int levelId);
void ProgressionCompleted(int levelId = 0);
void TutorialStepStarted(int step);
void TutorialStepCompleted();
void ResourceFlow(FlowType type, std::string_view currency, float amount, float finalAmount, std::string_view itemType,
                  std::string_view itemId, std::string_view reason);
void MenuOpened(std::string_view menu);
void MenuClosed(std::string_view menu);
void ItemUpgraded(std::string_view itemId, int level, std::string_view reason = "progression");

// Appends events to this file from now on (empty path: stop writing).
bool OpenLog(const std::filesystem::path& file);
void CloseLog();
// Every event line also goes here (tests).
void SetObserver(std::function<void(const std::string& line)> fn);
long EventCount();

}  // namespace wc::Analytics
