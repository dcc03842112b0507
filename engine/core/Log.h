// Diagnostics in three tiers:
//   - a bug in our own code: WC_ASSERT, which stops with a message;
//   - bad data or misuse: ReportError with a stable, greppable id ("scene.missing_field"), a message
//     that says what to fix, and the caller carries on with a safe value;
//   - notes for the player or maintainer on stderr (ReportNote), for example a recovered save.
// Tests capture reports through ScopedReportCapture and check the ids, not the wording.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

struct Report {
  enum class Level { Note, Warning, Error };
  Level level;
  std::string id;
  std::string message;
};

void Emit(Report::Level level, std::string_view id, std::string message);

template <class... Args>
void ReportError(std::string_view id, fmt::format_string<Args...> f, Args&&... args) {
  Emit(Report::Level::Error, id, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void ReportWarning(std::string_view id, fmt::format_string<Args...> f, Args&&... args) {
  Emit(Report::Level::Warning, id, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void ReportNote(std::string_view id, fmt::format_string<Args...> f, Args&&... args) {
  Emit(Report::Level::Note, id, fmt::format(f, std::forward<Args>(args)...));
}

// While alive, reports are collected here (and still printed unless `quiet`).
class ScopedReportCapture {
 public:
  explicit ScopedReportCapture(bool quiet = true);
  ~ScopedReportCapture();
  ScopedReportCapture(const ScopedReportCapture&) = delete;
  ScopedReportCapture& operator=(const ScopedReportCapture&) = delete;
  const std::vector<Report>& Reports() const { return _reports; }
  bool Has(std::string_view id) const;

 private:
  friend void Emit(Report::Level, std::string_view, std::string);
  std::vector<Report> _reports;
  bool _quiet;
  ScopedReportCapture* _previous;
};

[[noreturn]] void AssertFailed(const char* expr, const char* file, int line, const std::string& message);

}  // namespace wc

#define WC_ASSERT(cond, ...)                                                            \
  do {                                                                                  \
    if (!(cond)) ::wc::AssertFailed(#cond, __FILE__, __LINE__, ::fmt::format(__VA_ARGS__)); \
  } while (0)
