// Scenario scripts: one command a line, '#' starts a comment. A script is checked completely before
// the game starts (a malformed line is named with its line number), then run between frames.
// A script is a short text file: it may start with a UTF-8 byte-order mark, and one larger than
// kMaxScriptBytes or with a line longer than kMaxLineBytes is refused before anything else is read
// (so --script /dev/zero is an error, not a memory leak). Words from the script that a message
// repeats go through Quoted, shortened and with control characters escaped.
//
//   wait SECONDS     let the game run that much time (ScriptClock: paused or not)
//   save             save the progress through the save service
//   dump FILE        write the state dump (as --dump-state does) now
//   quit             end the run
// Input commands are registered by the input and scenario modules (see CommandTable).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wildcat::app {

inline constexpr size_t kMaxScriptBytes = size_t(1) << 20;
inline constexpr size_t kMaxLineBytes = 4096;

struct ScriptLine {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
};

// What a command asks of the runner.
struct Outcome {
  enum class Kind { Done, WaitUntil, Poll, Quit, Fail } kind = Kind::Done;
  double until = 0;                     // WaitUntil: the script clock to reach (ScriptClock)
  std::function<Outcome()> poll;        // Poll: called before every frame until it is not Poll
  std::string message;                  // Fail
  static Outcome Done() { return {}; }
  static Outcome Wait(double t) { return {Kind::WaitUntil, t, nullptr, {}}; }
  static Outcome Later(std::function<Outcome()> p) { return {Kind::Poll, 0, std::move(p), {}}; }
  static Outcome Quit() { return {Kind::Quit, 0, nullptr, {}}; }
  static Outcome Fail(std::string m) { return {Kind::Fail, 0, nullptr, std::move(m)}; }
};

struct CommandDef {
  std::string usage;    // "wait SECONDS"
  std::string summary;  // one line for --help: "let the game run that much game time"
  // Checks the arguments; returns an error message or empty.
  std::function<std::string(const std::vector<std::string>&)> check;
  std::function<Outcome(const std::vector<std::string>&)> run;
};

class CommandTable {
 public:
  void Add(const std::string& name, CommandDef def);
  const CommandDef* Find(const std::string& name) const;
  std::string Names() const;
  // Usage and summary of every command, one a line, in the order they were added (for --help).
  std::string Help() const;

 private:
  std::map<std::string, CommandDef> _defs;
  std::vector<std::string> _order;
};

// Parses and checks a script; on error returns nullopt and sets `error` ("FILE:LINE: ...").
std::optional<std::vector<ScriptLine>> ParseScript(const std::string& path, const CommandTable& table, std::string* error);

class ScriptRunner {
 public:
  enum class Status { Running, Finished, Quit, Failed };
  ScriptRunner(std::string path, std::vector<ScriptLine> lines, const CommandTable& table)
      : _path(std::move(path)), _lines(std::move(lines)), _table(table) {}
  // Runs commands until one waits. Call before every frame with the script clock (ScriptClock).
  Status Step(double now);
  const std::string& Error() const { return _error; }

 private:
  std::string _path;
  std::vector<ScriptLine> _lines;
  const CommandTable& _table;
  size_t _next = 0;
  Outcome _pending;
  bool _hasPending = false;
  int _pendingLine = 0;
  std::string _error;
};

// Number parsing shared by commands: a finite decimal number and nothing else.
bool ParseNumber(const std::string& s, double& out);

// Text from outside (a script word, a file name) as a message shows it: in double quotes, with
// quotes, backslashes, control characters and bytes that are not UTF-8 escaped, and cut after
// about `limit` bytes with "..." and the full length, so neither a terminal nor a log is flooded.
std::string Quoted(std::string_view text, size_t limit = 48);
// The same without the quotes and without cutting (file names at the front of messages).
std::string Escaped(std::string_view text);

}  // namespace wildcat::app
