/*
 * Appends a line to a file for each event the preferences store reports. StartStoreLog opens the
 * file and gives the store a listener, which formats the event with StoreLogLine and writes it
 * before returning.
 */
#include "app/StoreLog.h"

#include "engine/platform/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace wildcat::app {

std::string StoreLogLine(std::string_view what, std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(what.size() + key.size() + value.size() + 8);
  auto add = [&line](std::string_view text) {
    for (char c : text) {
      // Escaping the backslash itself keeps a real tab apart from a text that already holds a
      // backslash and a 't'.
      if (c == '\\') line += "\\\\";
      else if (c == '\t') line += "\\t";
      else if (c == '\n') line += "\\n";
      else line += c;
    }
  };
  add(what);
  line += '\t';
  add(key);
  line += '\t';
  add(value);
  line += '\n';
  return line;
}

bool StartStoreLog(wc::PrefsStore& store, const std::string& file, std::string* why) {
  // Appending keeps the lines of earlier runs, and O_CLOEXEC keeps the descriptor out of programs
  // this process starts.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = "cannot open the store log " + file + ": " + std::strerror(errno);
    return false;
  }
  // Shared by the listener's copies; closed when the last goes.
  struct File {
    int fd;
    explicit File(int f) : fd(f) {}
    // A copy would close the same descriptor twice.
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { ::close(fd); }
  };
  auto handle = std::make_shared<File>(fd);
  store.SetListener([handle](std::string_view what, std::string_view key, std::string_view value) {
    std::string line = StoreLogLine(what, key, value);
    const char* p = line.data();
    size_t left = line.size();
    // write may take only part of a line: if 60 of 100 bytes go out, the next round sends the
    // other 40.
    while (left > 0) {
      ssize_t n = ::write(handle->fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a full disk: the log is a test aid, the game goes on
      p += n;
      left -= size_t(n);
    }
  });
  return true;
}

}  // namespace wildcat::app
