// The analytics SDK's event kinds. Each event is appended as one JSON line to analytics.jsonl in
// the save folder (the app opens it); without an open log, events are counted and dropped.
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
