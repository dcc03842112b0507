#include "engine/platform/PrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cstdlib>

namespace wc {

namespace {
PrefsStore* g_current = nullptr;

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};
}  // namespace

PrefsStore* PrefsStore::Current() { return g_current; }
void PrefsStore::SetCurrent(PrefsStore* s) { g_current = s; }

std::filesystem::path DefaultSaveFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "wildcat";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "wildcat";
}

PrefsStore::PrefsStore(const std::filesystem::path& folder) : _file(folder / "prefs.sqlite3") {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    _error = "cannot create the save folder " + folder.string() + ": " + ec.message();
    return;
  }
  if (sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    _error = "cannot open " + _file.string() + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
    sqlite3_close(_db);
    _db = nullptr;
    return;
  }
  sqlite3_busy_timeout(_db, 2000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);";
  char* err = nullptr;
  if (sqlite3_exec(_db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    _error = "cannot prepare " + _file.string() + ": " + (err ? err : "unknown error") +
             " (is it a preferences store of this game?)";
    sqlite3_free(err);
    sqlite3_close(_db);
    _db = nullptr;
  }
}

PrefsStore::~PrefsStore() {
  if (g_current == this) g_current = nullptr;
  if (_db) sqlite3_close(_db);
}

std::optional<std::string> PrefsStore::Get(std::string_view key) const {
  if (!_db) return std::nullopt;
  Stmt st;
  if (sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &st.s, nullptr) != SQLITE_OK) {
    _error = sqlite3_errmsg(_db);
    return std::nullopt;
  }
  sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(st.s);
  if (rc == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    int n = sqlite3_column_bytes(st.s, 0);
    return std::string(text ? text : "", size_t(n));
  }
  if (rc != SQLITE_DONE) _error = sqlite3_errmsg(_db);
  return std::nullopt;
}

bool PrefsStore::Set(std::string_view key, std::string_view value) {
  if (!_db) return false;
  Stmt st;
  if (sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &st.s, nullptr) != SQLITE_OK) {
    _error = sqlite3_errmsg(_db);
    ReportError("prefs.write_failed", "cannot write \"{}\" to {}: {}", key, _file.string(), _error);
    return false;
  }
  sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    _error = sqlite3_errmsg(_db);
    ReportError("prefs.write_failed", "cannot write \"{}\" to {}: {}", key, _file.string(), _error);
    return false;
  }
  return true;
}

bool PrefsStore::Delete(std::string_view key) {
  if (!_db) return false;
  Stmt st;
  if (sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &st.s, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    _error = sqlite3_errmsg(_db);
    return false;
  }
  return sqlite3_changes(_db) > 0;
}

}  // namespace wc
