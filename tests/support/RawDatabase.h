// A second, plain SQLite connection to a store file: another program that holds locks, damages
// pages or lays tables out its own way.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace wildcat::test {

class RawDatabase {
 public:
  explicit RawDatabase(const std::filesystem::path& file);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;
  // Runs the statements; false (with the message in Error()) on failure.
  bool Exec(const std::string& sql);
  const std::string& Error() const { return _error; }
  void Close();

 private:
  ::sqlite3* _db = nullptr;
  std::string _error;
};

// The bytes of a file ("" when it does not exist).
std::string ReadFile(const std::filesystem::path& file);
// Overwrites `count` bytes at `offset` with 0xA5.
void DamageFile(const std::filesystem::path& file, size_t offset, size_t count);

}  // namespace wildcat::test
