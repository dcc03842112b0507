// The preferences store: string values under string keys in a SQLite database (prefs.sqlite3 in
// the save folder), one table prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL). Every write is its
// own durable transaction (WAL journal, synchronous FULL), so a value is on disk when Set returns.
// Keys and values are always bound as parameters.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace wc {

class PrefsStore {
 public:
  // Opens (creating when needed) the store in `folder`. Check Ok() and Error().
  explicit PrefsStore(const std::filesystem::path& folder);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool Ok() const { return _db != nullptr; }
  const std::string& Error() const { return _error; }
  const std::filesystem::path& File() const { return _file; }

  std::optional<std::string> Get(std::string_view key) const;
  // Returns the stored text, or "" when the key is absent.
  std::string GetString(std::string_view key) const { return Get(key).value_or(""); }
  bool Has(std::string_view key) const { return Get(key).has_value(); }
  bool Set(std::string_view key, std::string_view value);
  bool Delete(std::string_view key);

  // The store the running game uses (set by the app).
  static PrefsStore* Current();
  static void SetCurrent(PrefsStore* s);

 private:
  ::sqlite3* _db = nullptr;
  std::filesystem::path _file;
  mutable std::string _error;
};

// The default save folder: $XDG_DATA_HOME/wildcat, else ~/.local/share/wildcat.
std::filesystem::path DefaultSaveFolder();

}  // namespace wc
