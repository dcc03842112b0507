/*
 * Turns a script file into checked commands and plays them between the game's frames. ParseScript
 * looks up the first word of a line in the CommandTable and runs that command's check, so the
 * first bad line ends the parse before any command has run. ScriptRunner::Step then calls the run
 * functions and acts on the Outcome each returns. It uses the result of Find without testing it
 * and holds the table by reference, so its lines must have been parsed against that same table,
 * which must outlive the runner.
 */
#include "app/Script.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace wildcat::app {

// Requiring the parse to end at the last character refuses "1.5s", and isfinite refuses "inf" and
// "nan", which from_chars accepts. `out` may already be overwritten when this returns false:
// "1.5s" leaves 1.5 in it.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

void CommandTable::Add(const std::string& name, CommandDef def) {
  // Tested before the assignment below, which would create the entry. Adding a name again replaces
  // its definition but keeps its one place in the help.
  if (!_defs.contains(name)) _order.push_back(name);
  _defs[name] = std::move(def);
}

std::string CommandTable::Help() const {
  size_t width = 0;
  for (auto& [_, d] : _defs) width = std::max(width, d.usage.size());
  std::string s;
  for (auto& name : _order) {
    const CommandDef& d = _defs.at(name);
    s += fmt::format("  {:<{}}  {}\n", d.usage, width, d.summary);
  }
  return s;
}

const CommandDef* CommandTable::Find(const std::string& name) const {
  auto it = _defs.find(name);
  return it == _defs.end() ? nullptr : &it->second;
}

std::string CommandTable::Names() const {
  std::string s;
  for (auto& [n, _] : _defs) s += (s.empty() ? "" : ", ") + n;
  return s;
}

namespace {

// The length of the UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
  // and 0xF5 upwards would lie past U+10FFFF.
  size_t n = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
  if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
  return n;
}

// U+0080..U+009F: control characters as much as those below 0x20 (CSI, U+009B, starts a
// terminal command).
bool IsC1Control(std::string_view s, size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0;
}

// Appends the escaped form of s[from..] until `limit` output bytes; returns where it stopped.
size_t AppendEscaped(std::string& out, std::string_view s, size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t i = 0, start = out.size();
  // The limit is tested before each character, never inside one, so an escape or sequence stays
  // whole and the output can pass the limit by up to three bytes: with 47 of 48 used, \x1b still
  // goes in and makes 51.
  while (i < s.size() && out.size() - start < limit) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else if (size_t n = c >= 0x80 ? Utf8Length(s, i) : 0; n > 0 && !IsC1Control(s, i)) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    } else {
      // A C1 control is escaped one byte per round: U+009B comes out as \xc2\x9b, since its second
      // byte cannot start a sequence.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    ++i;
  }
  return i;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text, std::string_view::npos);
  return out;
}

std::string Quoted(std::string_view text, size_t limit) {
  std::string out = "\"";
  size_t used = AppendEscaped(out, text, limit);
  out += '"';
  // `used` counts input bytes, not escaped ones, so it can be compared with the text's size.
  if (used < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::optional<std::vector<ScriptLine>> ParseScript(const std::string& path, const CommandTable& table,
                                                   std::string* error) {
  error->clear();
  const std::string where = Escaped(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = where + ": cannot read the script";
    return std::nullopt;
  }
  std::vector<ScriptLine> out;
  std::string text;
  size_t total = 0;
  int n = 0;
  // Reads one line of at most kMaxLineBytes; false at the end of the file or on an error.
  auto nextLine = [&]() -> bool {
    text.clear();
    bool any = false;
    for (int ch; (ch = in.get()) != std::char_traits<char>::eof();) {
      // Lets a last line without a line break count as a line, while a file that ends in one gives
      // no extra empty line.
      any = true;
      if (++total > kMaxScriptBytes) {
        *error = fmt::format("{}: the script is larger than {} KiB; a scenario script is a short list of commands",
                             where, kMaxScriptBytes / 1024);
        return false;
      }
      if (ch == '\n') return true;
      // Tested before appending, so 4096 bytes pass and one more fails. Comment text counts too,
      // as it is cut off only later.
      if (text.size() == kMaxLineBytes) {
        *error = fmt::format("{}:{}: the line is longer than {} bytes (it starts {})", where, n + 1, kMaxLineBytes,
                             Quoted(text, 32));
        return false;
      }
      text += char(ch);
    }
    return any;
  };
  while (nextLine()) {
    ++n;
    if (n == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark some editors write
    // A '#' inside a word also starts a comment: "dump a#b" leaves "dump a".
    if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    // Splitting on white space also drops the '\r' of files with CRLF line ends.
    std::istringstream words(text);
    ScriptLine line;
    line.line = n;
    if (!(words >> line.name)) continue;
    for (std::string w; words >> w;) line.args.push_back(w);
    const CommandDef* def = table.Find(line.name);
    if (!def) {
      *error = fmt::format("{}:{}: unknown command {} (known: {})", where, n, Quoted(line.name), table.Names());
      return std::nullopt;
    }
    if (std::string why = def->check ? def->check(line.args) : ""; !why.empty()) {
      *error = fmt::format("{}:{}: {} (usage: {})", where, n, why, def->usage);
      return std::nullopt;
    }
    out.push_back(std::move(line));
  }
  // nextLine returns false both at the end of the file and on an error; `error`, cleared at the
  // start, tells them apart.
  if (!error->empty()) return std::nullopt;
  if (in.bad()) {
    *error = where + ": the script could not be read to its end";
    return std::nullopt;
  }
  return out;
}

ScriptRunner::Status ScriptRunner::Step(double now) {
  // Absorbs rounding in the clock: a wait until 2 ends at 1.9999995 instead of costing another
  // frame.
  constexpr double kEps = 1e-6;
  for (;;) {
    if (_hasPending) {
      Outcome o = _pending;
      if (o.kind == Outcome::Kind::WaitUntil) {
        if (now + kEps < o.until) return Status::Running;
        _hasPending = false;
      } else if (o.kind == Outcome::Kind::Poll) {
        Outcome next = o.poll();
        if (next.kind == Outcome::Kind::Poll) {
          _pending = next;
          return Status::Running;
        }
        _hasPending = false;
        if (next.kind == Outcome::Kind::Fail) {
          _error = _path + ":" + std::to_string(_pendingLine) + ": " + next.message;
          return Status::Failed;
        }
        if (next.kind == Outcome::Kind::Quit) return Status::Quit;
        if (next.kind == Outcome::Kind::WaitUntil) {
          _pending = next;
          _hasPending = true;
          // Goes round to test the new wait against the same `now`, so one that is already over
          // costs no frame.
          continue;
        }
      }
    }
    if (_next >= _lines.size()) return Status::Finished;
    // Moves on before the command runs, so a command that waits is not run again when its wait
    // ends.
    const ScriptLine& line = _lines[_next++];
    Outcome o = _table.Find(line.name)->run(line.args);
    switch (o.kind) {
      case Outcome::Kind::Done: break;
      case Outcome::Kind::Quit: return Status::Quit;
      case Outcome::Kind::Fail: _error = _path + ":" + std::to_string(line.line) + ": " + o.message; return Status::Failed;
      case Outcome::Kind::WaitUntil:
      // The loop looks at the new outcome at once, so the first poll comes in the same Step as the
      // command itself.
      case Outcome::Kind::Poll:
        _pending = std::move(o);
        _hasPending = true;
        _pendingLine = line.line;
        break;
    }
  }
}

}  // namespace wildcat::app
