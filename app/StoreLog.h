// wildcat --store-log FILE: one line for every read and write of the preferences store, appended
// with a plain write(2) each, so a line is in the file the moment it is told, however the process
// ends (a kill -9 loses nothing told before it). A line is three fields separated by tabs:
//   read      KEY  the text found, or "missing" / "failed"
//   writing   KEY  the text about to be written
//   written   KEY  (empty: the text of the "writing" before it is on disk)
//   write-failed KEY  the reason
// Backslashes, tabs and line breaks in a text are written as \\, \t and \n.
#pragma once

#include <string>
#include <string_view>

namespace wc {
class PrefsStore;
}

namespace wildcat::app {

std::string StoreLogLine(std::string_view what, std::string_view key, std::string_view value);

// Starts logging the store's reads and writes to `file`; false with the reason when the file
// cannot be opened for appending. The log goes with the store.
bool StartStoreLog(wc::PrefsStore& store, const std::string& file, std::string* why);

}  // namespace wildcat::app
