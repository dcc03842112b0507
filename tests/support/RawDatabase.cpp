/*
 * Opens a store file through SQLite directly, keeping the last failure's message for Error(), and
 * reads or overwrites files as raw bytes.
 */
#include "tests/support/RawDatabase.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace wildcat::test {

RawDatabase::RawDatabase(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &_db) != SQLITE_OK) _error = sqlite3_errmsg(_db);
}

RawDatabase::~RawDatabase() { Close(); }

void RawDatabase::Close() {
  // Clearing the handle makes a second call harmless, so the destructor can follow an explicit
  // Close().
  if (_db) sqlite3_close(_db);
  _db = nullptr;
}

bool RawDatabase::Exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
  _error = err ? err : "unknown error";
  sqlite3_free(err);
  return false;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void DamageFile(const std::filesystem::path& file, size_t offset, size_t count) {
  // Opening for both reading and writing keeps the existing contents; output alone would truncate
  // the file.
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(std::streamoff(offset));
  std::string junk(count, char(0xA5));
  f.write(junk.data(), std::streamsize(junk.size()));
}

}  // namespace wildcat::test
