// The page's side of the platform services (PlatformWeb.cpp; web build only).
#pragma once

#include <string>

namespace wc::web {

// Opens an address (already checked by wc::Url) in a new tab; false with the reason when the
// browser refuses (a pop-up blocker).
bool OpenUrl(const std::string& url, std::string* why);

// The save folder is the page's memory file system, mounted over IndexedDB: this copies what
// changed into IndexedDB (the copy finishes shortly after, in the background; a second request
// while one runs is queued, so the last write always gets there). The page notes a failed copy on
// the console.
void SyncSaves();

}  // namespace wc::web
