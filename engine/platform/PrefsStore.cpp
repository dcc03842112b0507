/*
 * Keeps text values under text keys in one SQLite table. The constructor runs Open, which checks
 * the file's header, then that SQLite can read it, then the table's layout, and leaves the outcome
 * in _ok for later calls to test. Get and Set wrap Read and Write to inform the listener; Keys and
 * Delete do not call it. Failures are put into words in _error and signalled by the return value.
 */
#include "engine/platform/PrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace wc {

namespace {
// Not owned: SetCurrent stores the pointer, and the destructor of that store clears it.
PrefsStore* g_current = nullptr;

// Finalizes the statement on each way out of a scope. Finalizing null does nothing, so a failed
// prepare needs no special case. It must not be copied, or the statement would be finalized twice.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Column(sqlite3_stmt* s, int i) {
  auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  // The text is fetched before its length, because the length then refers to the UTF-8 form. Using
  // the length keeps any zero bytes inside a value, and an SQL NULL becomes an empty string.
  return std::string(t ? t : "", size_t(sqlite3_column_bytes(s, i)));
}

// An absent or empty file becomes a new database; anything else must start with SQLite's header.
bool LooksLikeDatabase(const std::filesystem::path& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  // A size that cannot be read also counts as acceptable here, which leaves it to SQLite to report
  // the trouble when it opens the file.
  if (ec || size == 0) return true;
  char head[16] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(head, sizeof head);
  // The header is 15 characters and a zero byte, and the literal's own terminator supplies the
  // 16th. A file shorter than that fails on gcount.
  return in.gcount() == sizeof head && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// UTC, so that names sort in the order things happened whatever the time zone.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%SZ", &tm);
  return buf;
}
}  // namespace

const std::string& PrefsValue::Empty() {
  static const std::string empty;
  return empty;
}

PrefsStore* PrefsStore::Current() { return g_current; }
void PrefsStore::SetCurrent(PrefsStore* s) { g_current = s; }

// A variable that is set but empty counts as unset. With XDG_DATA_HOME at /data the result is
// /data/wildcat; with neither variable it is .local/share/wildcat under the working directory.
std::filesystem::path DefaultSaveFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "wildcat";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "wildcat";
}

std::string PrefsStore::Explain(int rc) const {
  std::string sys;
  // The system's own reason, such as a missing permission, is added just to the open and
  // input/output errors.
  if (_db)
    if (int e = sqlite3_system_errno(_db)) sys = std::string(": ") + std::strerror(e);
  // The low byte is the primary code; the bits above it refine it. 266, a failed read, gives 10,
  // which is SQLITE_IOERR.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program holds the store locked (is the game running twice?)";
    case SQLITE_READONLY: return "the store cannot be written (a read-only file, folder or disk)";
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_CANTOPEN: return "the file cannot be opened" + sys;
    case SQLITE_PERM:
    case SQLITE_AUTH: return "permission denied";
    case SQLITE_IOERR: return "an input/output error" + sys;
    case SQLITE_CORRUPT: return "the database is damaged";
    case SQLITE_NOTADB: return "the file is not a database";
    case SQLITE_NOMEM: return "out of memory";
    default: return sqlite3_errstr(rc);
  }
}

void PrefsStore::Fail(std::string what, int rc) const {
  // Reads the connection's latest message, so this must run before another SQLite call on it or
  // before it is closed.
  _error = std::move(what) + ": " + Explain(rc) + " (SQLite: " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc)) + ")";
}

PrefsStore::PrefsStore(const std::filesystem::path& folder, Access access)
    : _folder(folder), _file(folder / "prefs.sqlite3"), _readOnly(access == Access::ReadOnly) {
  _ok = Open(access);
  // A failed Open may leave a connection behind, after Fail has taken its message from it. It is
  // closed here, so a store that is not _ok holds no file open.
  if (!_ok && _db) {
    sqlite3_close(_db);
    _db = nullptr;
  }
}

PrefsStore::~PrefsStore() {
  if (g_current == this) g_current = nullptr;
  if (_db) sqlite3_close(_db);
}

bool PrefsStore::Open(Access access) {
  std::error_code ec;
  if (access == Access::ReadOnly) {
    // Reading creates nothing: a folder without a store simply holds no values.
    if (!std::filesystem::exists(_file, ec)) return true;
    if (!LooksLikeDatabase(_file)) {
      _error = _file.string() + " is not a database SQLite can open; it is left as it is (the game moves it aside "
                                "and starts a new store when it runs)";
      return false;
    }
    // Read and write access when the file allows it, although nothing is written: the last
    // connection to close then removes the journal files that any read of the store creates.
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands back a connection even when opening fails, and it has to be closed
      // before the pointer is used again.
      sqlite3_close(_db);
      _db = nullptr;
      rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
      Fail("cannot open " + _file.string(), rc);
      return false;
    }
    sqlite3_busy_timeout(_db, int(LockWait.count()));
    // False means that no table is made. An empty database is still accepted, and its keys then
    // read as missing.
    return CheckLayout(false);
  }

  std::filesystem::create_directories(_folder, ec);
  if (ec) {
    _error = "cannot create the save folder " + _folder.string() + ": " + ec.message();
    return false;
  }
  // A file that does not start as an SQLite database is moved aside before SQLite opens it: a
  // journal beside it would otherwise be taken for the database's own and dropped.
  if (!LooksLikeDatabase(_file) && !MoveAside("it does not start as an SQLite database does")) return false;
  // Runs at most twice. If the first try finds a damaged file, that file is moved aside and the
  // second try creates a new one; a failure on the second try is final.
  for (int attempt = 0;; ++attempt) {
    int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      Fail("cannot open " + _file.string(), rc);
      return false;
    }
    sqlite3_busy_timeout(_db, int(LockWait.count()));
    // The first read of the schema tells a database from a file that only starts like one.
    rc = sqlite3_exec(_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) break;
    int primary = rc & 0xff;
    // Damage is the one reason to move a file aside. A locked store or a full disk says nothing
    // against its contents, so the file stays and the open fails.
    if (attempt > 0 || (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT)) {
      Fail("cannot open " + _file.string(), rc);
      return false;
    }
    std::string why = Explain(rc);
    // The connection must be closed before the file is renamed, and the reason is taken first
    // because Explain may ask the connection for it.
    sqlite3_close(_db);
    _db = nullptr;
    if (!MoveAside(why)) return false;
  }
  // Comes before the journal mode is set, because switching to WAL writes to the file and another
  // program's database must stay untouched.
  if (!CheckLayout(true)) return false;
  // With FULL, a commit in WAL mode is synced to disk before it returns, so a value reported as
  // written should survive a power cut.
  int rc = sqlite3_exec(_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Fail("cannot prepare " + _file.string(), rc);
    return false;
  }
#ifdef __EMSCRIPTEN__
  // A new store, or a damaged file moved aside, is kept like a save.
  web::SyncSaves();
#endif
  return true;
}

// Nothing of a file that is not a database is lost: it goes aside whole, its journal files beside it
// under matching names (so SQLite would find them if it were renamed back), and a new store starts.
bool PrefsStore::MoveAside(const std::string& why) {
  std::error_code ec;
  std::filesystem::path target = _file;
  target += ".unreadable-" + TimeStamp();
  // Two moves within the same second would share a name, and a rename could replace the earlier
  // file. The second therefore ends in -2, the next in -3.
  for (int n = 2; std::filesystem::exists(target, ec); ++n) {
    target = _file;
    target += ".unreadable-" + TimeStamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(_file, target, ec);
  if (ec) {
    _error = _file.string() + " is not a database SQLite can open (" + why + "), and it could not be moved aside: " +
             ec.message();
    return false;
  }
  // A -wal file left behind would lie beside the new database under the very name SQLite looks
  // for. The main file goes first, so if that rename fails nothing has moved.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path from = _file, to = target;
    from += suffix;
    to += suffix;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
    if (ec) {
      _error = "cannot move " + from.string() + " aside: " + ec.message();
      return false;
    }
  }
  _movedAside = target;
  ReportNote("prefs.moved_aside", "{} is not a database SQLite can open ({}); it was moved aside whole to {} and a new "
                                  "store starts", _file.string(), why, target.string());
  return true;
}

// A database of this game holds the prefs table as created below, or nothing yet. Anything else
// belongs to someone else and is left exactly as it is.
bool PrefsStore::CheckLayout(bool mayCreate) {
  struct Col {
    std::string name, type;
    bool pk;
  };
  std::vector<Col> cols;
  {
    Stmt st;
    // A table that does not exist gives no rows and no error, so cols stays empty and rc still
    // ends as SQLITE_DONE. Columns 1, 2 and 5 of the result are the name, the type and the place
    // in the primary key.
    int rc = sqlite3_prepare_v2(_db, "PRAGMA table_info(prefs)", -1, &st.s, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        cols.push_back({Column(st.s, 1), Column(st.s, 2), sqlite3_column_int(st.s, 5) != 0});
    if (rc != SQLITE_DONE) {
      Fail("cannot read " + _file.string(), rc);
      return false;
    }
  }
  if (cols.empty()) {
    std::string others;
    Stmt st;
    // Names that start with sqlite are left out, because SQLite keeps its own tables there and
    // they do not show that another program uses the file.
    int rc = sqlite3_prepare_v2(_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                     "ORDER BY name", -1, &st.s, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) others += (others.empty() ? "" : ", ") + Column(st.s, 0);
    if (rc != SQLITE_DONE) {
      Fail("cannot read " + _file.string(), rc);
      return false;
    }
    if (!others.empty()) {
      _error = _file.string() + " holds tables of another program (" + others +
               ") and no prefs table; it is left untouched (is the save folder the right one?)";
      return false;
    }
    // _hasTable stays false here, which makes Read answer Missing and Keys return an empty list
    // without a query.
    if (!mayCreate) return true;
    rc = sqlite3_exec(_db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Fail("cannot prepare " + _file.string(), rc);
      return false;
    }
    _hasTable = true;
    return true;
  }
  // The order of the columns counts, the case of names and types does not. NOT NULL is not
  // compared, so a table without it passes.
  bool sound = cols.size() == 2 && SameWord(cols[0].name, "key") && SameWord(cols[0].type, "TEXT") && cols[0].pk &&
               SameWord(cols[1].name, "value") && SameWord(cols[1].type, "TEXT") && !cols[1].pk;
  if (!sound) {
    std::string found;
    for (auto& c : cols)
      found += (found.empty() ? "" : ", ") + c.name + (c.type.empty() ? "" : " " + c.type) + (c.pk ? " PRIMARY KEY" : "");
    _error = _file.string() + " has a table \"prefs\" of another layout (" + found +
             "; this game's is key TEXT PRIMARY KEY, value TEXT NOT NULL); it is left untouched";
    return false;
  }
  _hasTable = true;
  return true;
}

PrefsValue PrefsStore::Get(std::string_view key) const {
  PrefsValue v = Read(key);
  // The listener gets the value itself when there is one, otherwise the word missing or failed.
  if (_listener) _listener("read", key, v.found() ? std::string_view(*v) : v.missing() ? "missing" : "failed");
  return v;
}

PrefsValue PrefsStore::Read(std::string_view key) const {
  // A store that did not open answers Failed and not Missing, so a caller can tell lost access
  // from a value never saved.
  if (!_ok) return PrefsValue::Failed(_error.empty() ? "the store is not open" : _error);
  if (!_db || !_hasTable) return PrefsValue::Missing();
  Stmt st;
  int rc = sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &st.s, nullptr);
  if (rc == SQLITE_OK) {
    // The length is passed because a string_view need not end in a zero byte, and SQLITE_TRANSIENT
    // makes SQLite take its own copy.
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) return PrefsValue::Found(Column(st.s, 0));
    if (rc == SQLITE_DONE) return PrefsValue::Missing();
  }
  Fail("cannot read \"" + std::string(key) + "\" from " + _file.string(), rc);
  return PrefsValue::Failed(_error);
}

bool PrefsStore::Keys(std::string_view prefix, std::vector<std::string>& out) const {
  // Cleared before anything can fail, so no old entries remain. After a failure partway it can
  // hold some of the keys, so use it when the result is true.
  out.clear();
  if (!_ok) return false;
  if (!_db || !_hasTable) return true;
  Stmt st;
  // Compares with substr and not LIKE, so % and _ in a prefix stand for themselves and case
  // matters: lvl_ finds lvl_1 but not lvlx1 or LVL_1.
  int rc = sqlite3_prepare_v2(_db, "SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key", -1,
                              &st.s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st.s, 1, prefix.data(), int(prefix.size()), SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) out.push_back(Column(st.s, 0));
    if (rc == SQLITE_DONE) return true;
  }
  Fail("cannot list the keys of " + _file.string(), rc);
  return false;
}

bool PrefsStore::Set(std::string_view key, std::string_view value) {
  // Told before and after the attempt, so a listener sees writing followed by either written or
  // write-failed with the reason.
  if (_listener) _listener("writing", key, value);
  bool ok = Write(key, value);
  if (_listener) _listener(ok ? "written" : "write-failed", key, ok ? "" : std::string_view(_error));
  return ok;
}

bool PrefsStore::Write(std::string_view key, std::string_view value) {
  if (!_ok || !_db || _readOnly) {
    // When the store never opened, _error already holds the cause and is kept. Otherwise the store
    // was opened for reading, possibly with no file at all.
    if (_ok) _error = _file.string() + " is open for reading only";
    return false;
  }
  Stmt st;
  // Replaces the row if the key exists, which relies on key being the primary key. The statement
  // commits by itself, so SQLITE_DONE means that the value is stored.
  int rc = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &st.s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) {
#ifdef __EMSCRIPTEN__
      web::SyncSaves();  // in the browser the file is in memory until copied to IndexedDB
#endif
      return true;
    }
  }
  Fail("cannot write \"" + std::string(key) + "\" to " + _file.string(), rc);
  return false;
}

bool PrefsStore::Delete(std::string_view key, bool* existed) {
  // Set before the early return, so the caller's flag is defined on failure too.
  if (existed) *existed = false;
  if (!_ok || !_db || _readOnly) {
    if (_ok) _error = _file.string() + " is open for reading only";
    return false;
  }
  Stmt st;
  int rc = sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &st.s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) {
      // Deleting a key that is not there also ends in SQLITE_DONE and returns true; the number of
      // changed rows tells the two cases apart.
      if (existed) *existed = sqlite3_changes(_db) > 0;
#ifdef __EMSCRIPTEN__
      web::SyncSaves();
#endif
      return true;
    }
  }
  Fail("cannot delete \"" + std::string(key) + "\" from " + _file.string(), rc);
  return false;
}

}  // namespace wc
