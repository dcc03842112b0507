#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace wildcat::app {

bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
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

std::optional<std::vector<ScriptLine>> ParseScript(const std::string& path, const CommandTable& table,
                                                   std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read the script";
    return std::nullopt;
  }
  std::vector<ScriptLine> out;
  std::string text;
  int n = 0;
  while (std::getline(in, text)) {
    ++n;
    if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    ScriptLine line;
    line.line = n;
    if (!(words >> line.name)) continue;
    for (std::string w; words >> w;) line.args.push_back(w);
    const CommandDef* def = table.Find(line.name);
    if (!def) {
      *error = path + ":" + std::to_string(n) + ": unknown command \"" + line.name + "\" (known: " + table.Names() + ")";
      return std::nullopt;
    }
    if (std::string why = def->check ? def->check(line.args) : ""; !why.empty()) {
      *error = path + ":" + std::to_string(n) + ": " + why + " (usage: " + def->usage + ")";
      return std::nullopt;
    }
    out.push_back(std::move(line));
  }
  return out;
}

ScriptRunner::Status ScriptRunner::Step(double now) {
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
          continue;
        }
      }
    }
    if (_next >= _lines.size()) return Status::Finished;
    const ScriptLine& line = _lines[_next++];
    Outcome o = _table.Find(line.name)->run(line.args);
    switch (o.kind) {
      case Outcome::Kind::Done: break;
      case Outcome::Kind::Quit: return Status::Quit;
      case Outcome::Kind::Fail: _error = _path + ":" + std::to_string(line.line) + ": " + o.message; return Status::Failed;
      case Outcome::Kind::WaitUntil:
      case Outcome::Kind::Poll:
        _pending = std::move(o);
        _hasPending = true;
        _pendingLine = line.line;
        break;
    }
  }
}

}  // namespace wildcat::app
