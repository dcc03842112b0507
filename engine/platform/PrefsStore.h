// The preferences store: string values under string keys in a SQLite database (prefs.sqlite3 in
// the save folder), one table prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Every write is its
// own durable transaction (WAL journal, synchronous FULL), so a value is on disk when Set returns.
// Keys and values are always bound as parameters.
//
// Failures are told apart from absence everywhere: a read says whether the key was found, is
// missing, or could not be read (a damaged page, a lock held too long, an I/O error), with the
// reason. Opening:
//   - a file that SQLite cannot open as a database is moved aside whole, under
//     prefs.sqlite3.unreadable-<time> (with its -wal beside it), a note says so and a new store
//     starts; a read-only store never moves anything;
//   - a prefs table of another layout, or a database of other tables only, is refused and left
//     untouched;
//   - other refusals (a folder that cannot be written, a full disk, a lock) say what is wrong.
// A lock held by another program is waited for briefly (LockWait), never for long: the caller
// retries at its next chance.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace wc {

// What a read found: the text, no such key, or a failure with its reason.
class PrefsValue {
 public:
  enum class Status { Found, Missing, Failed };
  static PrefsValue Found(std::string text) { return {Status::Found, std::move(text)}; }
  static PrefsValue Missing() { return {Status::Missing, {}}; }
  static PrefsValue Failed(std::string why) { return {Status::Failed, std::move(why)}; }

  Status status() const { return _status; }
  bool found() const { return _status == Status::Found; }
  bool missing() const { return _status == Status::Missing; }
  bool failed() const { return _status == Status::Failed; }
  explicit operator bool() const { return found(); }
  // The stored text (empty unless found).
  const std::string& operator*() const { return found() ? _text : Empty(); }
  const std::string* operator->() const { return &**this; }
  std::string value_or(std::string fallback) const { return found() ? _text : std::move(fallback); }
  // Why the read failed (empty unless failed).
  const std::string& error() const { return failed() ? _text : Empty(); }

 private:
  PrefsValue(Status s, std::string t) : _status(s), _text(std::move(t)) {}
  static const std::string& Empty();
  Status _status;
  std::string _text;  // the value, or the reason of a failure
};

class PrefsStore {
 public:
  enum class Access {
    ReadWrite,  // creates the folder and the database when needed
    ReadOnly,   // creates and changes nothing; a folder without a store reads as empty
  };
  // How long a write waits for another program's lock before it fails.
  static constexpr std::chrono::milliseconds LockWait{100};

  // Opens the store in `folder`. Check Ok() and Error().
  explicit PrefsStore(const std::filesystem::path& folder, Access access = Access::ReadWrite);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool Ok() const { return _ok; }
  // Why the store could not be opened, or why the last operation failed.
  const std::string& Error() const { return _error; }
  const std::filesystem::path& File() const { return _file; }
  // Where a file that was not a database was moved at open, or empty.
  const std::filesystem::path& MovedAside() const { return _movedAside; }

  PrefsValue Get(std::string_view key) const;
  // Every key that starts with `prefix`, in ascending order; false (with Error()) when the keys
  // could not be read.
  bool Keys(std::string_view prefix, std::vector<std::string>& out) const;
  // False (with Error()) when the value could not be written.
  bool Set(std::string_view key, std::string_view value);
  // False (with Error()) on failure; `existed` says whether there was a value to remove.
  bool Delete(std::string_view key, bool* existed = nullptr);

  // Told of every read and write: "read" with the text found (or "missing", "failed"), "writing"
  // with the text before a write starts, then "written" once it is on disk or "write-failed".
  // For a record of what the store did (wildcat --store-log), read by the crash tests.
  using Listener = std::function<void(std::string_view what, std::string_view key, std::string_view value)>;
  void SetListener(Listener listener) { _listener = std::move(listener); }

  // The store the running game uses (set by the app).
  static PrefsStore* Current();
  static void SetCurrent(PrefsStore* s);

 private:
  PrefsValue Read(std::string_view key) const;
  bool Write(std::string_view key, std::string_view value);
  bool Open(Access access);
  bool CheckLayout(bool mayCreate);
  bool MoveAside(const std::string& why);
  std::string Explain(int rc) const;
  void Fail(std::string what, int rc) const;

  ::sqlite3* _db = nullptr;
  std::filesystem::path _folder, _file, _movedAside;
  bool _ok = false;
  bool _readOnly = false;
  bool _hasTable = false;
  mutable std::string _error;
  Listener _listener;
};

// The default save folder: $XDG_DATA_HOME/wildcat, else ~/.local/share/wildcat.
std::filesystem::path DefaultSaveFolder();

}  // namespace wc
