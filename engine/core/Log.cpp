/*
 * Routes reports through Emit to the innermost live capture, to stderr, or to both. Live captures
 * form a stack linked by g_capture. A failed assertion bypasses them, prints and aborts.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace wc {

namespace {
ScopedReportCapture* g_capture = nullptr;
const char* LevelName(Report::Level l) {
  switch (l) {
    case Report::Level::Note: return "note";
    case Report::Level::Warning: return "warning";
    case Report::Level::Error: return "error";
  }
  return "?";
}
}  // namespace

void Emit(Report::Level level, std::string_view id, std::string message) {
  bool print = true;
  if (g_capture) {
    // Outer captures don't see this report, and the innermost one's quiet flag alone decides
    // printing.
    g_capture->_reports.push_back({level, std::string(id), message});
    print = !g_capture->_quiet;
  }
  if (print) std::fprintf(stderr, "wildcat: %s [%.*s]: %s\n", LevelName(level), int(id.size()), id.data(), message.c_str());
}

// Nested captures must end in reverse order of creation, or g_capture is left pointing at a
// destroyed one.
ScopedReportCapture::ScopedReportCapture(bool quiet) : _quiet(quiet), _previous(g_capture) { g_capture = this; }
ScopedReportCapture::~ScopedReportCapture() { g_capture = _previous; }

bool ScopedReportCapture::Has(std::string_view id) const {
  for (const auto& r : _reports)
    if (r.id == id) return true;
  return false;
}

void AssertFailed(const char* expr, const char* file, int line, const std::string& message) {
  std::fprintf(stderr, "wildcat: assertion failed: %s (%s:%d): %s\n", expr, file, line, message.c_str());
  std::abort();
}

}  // namespace wc
