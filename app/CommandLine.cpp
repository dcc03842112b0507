/*
 * Builds one CommandLine from argv in stages. The raw words are scanned first, then CLI11 sorts
 * them into text variables, and only then are numbers, sizes and paths converted, so a refusal can
 * quote what was typed. The first problem found ends the work, through one lambda that turns the
 * result into an Exit. Flag names stand both in the tables at the top and in the CLI11 set-up, and
 * a flag missing from the tables skips the early scan.
 */
#include "app/CommandLine.h"

#include "app/ScenarioCommands.h"
#include "app/Script.h"
#include "engine/platform/PrefsStore.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace wildcat::app {

namespace {

// The metavar appears in the missing-value message, as in "--seed needs a value (--seed N)".
struct ValueFlag {
  const char* name;
  const char* metavar;
};
// Every flag that takes a value, with the name --help gives the value.
constexpr ValueFlag kValueFlags[] = {
    {"--seconds", "S"},    {"--frames", "N"},      {"--fixed-dt", "S"},      {"--seed", "N"},         {"--save-dir", "DIR"},
    {"--assets", "DIR"},   {"--script", "FILE"},   {"--dump-state", "FILE"}, {"--screenshot", "FILE"},
    {"--store-log", "FILE"}, {"--window", "WxH"},
};
// Listed only so that the scan for repeated flags knows them; "--help" and "-h" count as two
// different names.
constexpr const char* kSwitches[] = {"--headless", "--help", "-h"};

// A bare "--" is no flag here, and neither is a word with one dash other than "-h". So "-5" after
// --seconds passes as its value and is refused later by the range check, which can quote it.
bool LooksLikeFlag(std::string_view s) { return (s.size() > 2 && s.starts_with("--")) || s == "-h"; }

const ValueFlag* FindValueFlag(std::string_view s) {
  for (auto& f : kValueFlags)
    if (s == f.name) return &f;
  return nullptr;
}

// Cuts "--seed=5" to "--seed", so both spellings of a flag count as the same name.
std::string_view FlagName(std::string_view token) {
  auto eq = token.find('=');
  return eq == std::string_view::npos ? token : token.substr(0, eq);
}

// The checks CLI11 does not make the way a player should hear them: a value flag at the end or
// followed by another flag, and a flag given twice. Returns the first problem, or empty.
std::string CheckFlagValues(int argc, const char* const* argv) {
  // The keys are views into argv, or into a part of one of its words, so nothing is copied.
  std::map<std::string_view, int> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view token = argv[i];
    if (token == "--") break;  // everything after it is a plain argument
    if (!LooksLikeFlag(token)) continue;
    std::string_view name = FlagName(token);
    bool known = FindValueFlag(name) != nullptr;
    for (auto* s : kSwitches) known = known || name == s;
    // Unknown names are not counted; they stay for the check of leftover words after parsing.
    // "--seed=1 --seed 2" stops here at the second word.
    if (known && ++seen[name] == 2) return fmt::format("{} is given twice; give it once", name);
    const ValueFlag* f = FindValueFlag(token);  // "--flag=value" carries its value
    if (!f) continue;
    // The index is tested first, because argv[i + 1] may be past the last word.
    if (i + 1 >= argc || LooksLikeFlag(argv[i + 1]))
      return fmt::format("{} needs a value ({} {}){}", f->name, f->name, f->metavar,
                         i + 1 < argc ? fmt::format(", but {} follows it", Quoted(argv[i + 1])) : std::string());
    // Steps over the value. Without this, a value of "--" would be read as the end of the flags
    // and the words after it would go unchecked.
    ++i;
  }
  return {};
}

// Returns an empty string when the text is good, else the refusal. `out` may already hold a number
// that was out of range, so callers must not use it after a refusal.
std::string ParseSecondsFlag(const char* flag, const std::string& text, double lo, double hi, const char* what,
                             double& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto r = std::from_chars(b, e, out);
  // The whole text must be consumed, so "5s" fails although from_chars reads the 5. The isfinite
  // test is needed because from_chars also accepts "inf" and "nan".
  if (!text.empty() && r.ptr == e && r.ec == std::errc() && std::isfinite(out) && out >= lo && out <= hi) return {};
  return fmt::format("{} needs {} from {} to {}, not {}", flag, what, lo, hi, Quoted(text));
}

// Only an upper limit is passed, since text made of digits alone cannot be negative.
template <class T>
std::string ParseWholeFlag(const char* flag, const std::string& text, T hi, const char* what, T& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto r = std::from_chars(b, e, out);
  // from_chars takes a minus sign for a signed T, so "-0" would pass without this test. For the
  // seed, where `hi` is the type's own maximum, too large a number is caught by the error code and
  // not by the comparison.
  bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (digits && r.ec == std::errc() && r.ptr == e && out <= hi) return {};
  return fmt::format("{} needs {} from 0 to {}, not {}", flag, what, hi, Quoted(text));
}

// "540x960": two whole numbers of pixels, each from kMinWindowSide to kMaxWindowSide.
std::string ParseWindowFlag(const std::string& text, WindowSize& out) {
  // Checks one side. "540x960" is split at the first x into "540" and "960"; "540x960x2" leaves
  // "960x2" for the height, which fails the digits test. The width may be written even when the
  // height is refused.
  auto side = [](std::string_view part, int& v) {
    auto r = std::from_chars(part.data(), part.data() + part.size(), v);
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos && r.ec == std::errc() &&
           r.ptr == part.data() + part.size() && v >= kMinWindowSide && v <= kMaxWindowSide;
  };
  std::string_view t = text;
  auto x = t.find_first_of("xX");
  if (x != std::string_view::npos && side(t.substr(0, x), out.width) && side(t.substr(x + 1), out.height)) return {};
  return fmt::format("--window needs a size WIDTHxHEIGHT in pixels, each from {} to {} (such as 540x960), not {}",
                     kMinWindowSide, kMaxWindowSide, Quoted(text));
}

// The script section comes from the command table itself, so a newly added command shows up in
// --help with no edit here.
std::string HelpFooter() {
  std::string s =
      "Exit codes:\n"
      "  0  a normal end\n"
      "  1  the game or its script failed (a failed command, a save or a screenshot that could not be\n"
      "     written, a broken data file)\n"
      "  2  a bad command line or script, or no display for a windowed run\n"
      "\n"
      "Scenario scripts (--script FILE): one command a line, '#' starts a comment.\n";
  s += AllCommands().Help();
  s += fmt::format(
      "\nstick, drive-to, tap and drag first wait for the running level (the loading curtain gone);\n"
      "a level that has not come within {:g} s of game time fails the run.\n",
      kLevelWaitSeconds);
  s += "\nPreferences:\n"
       "  wildcat prefs get KEY [--save-dir DIR]          print the value under KEY (exit 1 if none)\n"
       "  wildcat prefs set KEY VALUE [--save-dir DIR]    store VALUE under KEY\n"
       "  wildcat prefs delete KEY [--save-dir DIR]       remove KEY\n";
  return s;
}

// `extras` must not be empty. Only its first word is reported, and `where` is added only for a
// plain word; a misspelt "--sede=5" is named as "--sede".
std::string Plain(const std::vector<std::string>& extras, std::string_view where) {
  const std::string& first = extras.front();
  if (LooksLikeFlag(first)) return fmt::format("unknown option {}", Quoted(FlagName(first)));
  return fmt::format("unexpected argument {}{}", Quoted(first), where);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::string_view defaultAssets) {
  CommandLine out;
  // Overwrites whatever action was set before, so a prefs command already accepted still ends as
  // an Exit when a later check fails.
  auto refuse = [&](std::string message) {
    out.action = CommandLine::Action::Exit;
    out.exitCode = 2;
    out.error = std::move(message);
    return out;
  };
  // Comes before the parse, so even "--help --seed" is refused for its missing value.
  if (std::string why = CheckFlagValues(argc, argv); !why.empty()) return refuse(why);

  // An alias into the result: options bound to `o` below write straight into what is returned.
  RunOptions& o = out.run;
  CLI::App app{"Wildcat: drive, drill, pump, sell and upgrade.", "wildcat"};
  // Lets a subcommand pass flags it does not know up to the main command, so --save-dir works
  // after "prefs get KEY".
  app.fallthrough();
  // Unknown words are collected instead of thrown, which leaves their wording to Plain.
  app.allow_extras();
  app.footer(HelpFooter());
  // Numbers are taken as text, so that the parsers above decide what is valid and can quote it.
  std::string seconds, frames, fixedDt, seed, saveDir, assetsDir, windowSize;
  app.add_flag("--headless", o.headless, "run without a window, on a fixed clock, as fast as possible");
  app.add_option("--seconds", seconds, fmt::format("stop after the run has gone on this long, paused or not (0 to {:.0f} s)", kMaxSeconds))->type_name("S");
  app.add_option("--frames", frames, fmt::format("stop after this many frames (0 to {})", kMaxFrames))->type_name("N");
  app.add_option("--fixed-dt", fixedDt,
                 fmt::format("frame time in seconds ({} to {}; default 1/30): a headless run's, and given to a windowed "
                             "run, each frame steps the clock by it however long drawing takes",
                             kMinFixedDt, kMaxFixedDt))
      ->type_name("S");
  app.add_option("--window", windowSize,
                 fmt::format("open the window at this size in pixels, WIDTHxHEIGHT ({} to {} each; default 540x960 or "
                             "the last run's size)",
                             kMinWindowSide, kMaxWindowSide))
      ->type_name("WxH");
  app.add_option("--seed", seed, "seed of the random numbers, 0 to 2^64-1 (a headless run repeats for a seed)")->type_name("N");
  app.add_option("--save-dir", saveDir, "save folder (default $XDG_DATA_HOME/wildcat, else ~/.local/share/wildcat)")
      ->type_name("DIR");
  app.add_option("--assets", assetsDir, "the game's assets folder (default $WILDCAT_ASSETS, else the installed game's, else the source tree's)")
      ->type_name("DIR");
  app.add_option("--script", o.script, "run a scenario script (commands below)")->type_name("FILE");
  app.add_option("--dump-state", o.dumpState, "write the game's state as JSON to this file at exit")->type_name("FILE");
  app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame to this file at exit (needs a window)")
      ->type_name("FILE");
  app.add_option("--store-log", o.storeLog,
                 "append a line to this file for every read and write of the preferences store, each on its way to the "
                 "disk before the next (what the crash tests compare)")
      ->type_name("FILE");

  auto* prefs = app.add_subcommand("prefs", "read and write the preferences store: prefs get|set|delete KEY [VALUE]");
  prefs->allow_extras();
  // Shared by the three verbs. KEY and VALUE are not marked as required, so a missing one gets the
  // message below.
  std::string key, value;
  auto* get = prefs->add_subcommand("get", "print the value under KEY");
  get->add_option("KEY", key);
  auto* set = prefs->add_subcommand("set", "store VALUE under KEY");
  set->add_option("KEY", key);
  set->add_option("VALUE", value);
  auto* del = prefs->add_subcommand("delete", "remove KEY");
  del->add_option("KEY", key);
  for (auto* sub : {get, set, del}) sub->allow_extras();

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, for the command or a subcommand
    std::ostringstream help, unused;
    out.action = CommandLine::Action::Exit;
    out.exitCode = app.exit(e, help, unused);
    out.output = help.str();
    return out;
  } catch (const CLI::ParseError& e) {
    return refuse(e.what());
  }

  // With fallthrough, words nobody took may end up on any level; all of them are mistakes.
  std::vector<std::string> extras = app.remaining(true);
  if (prefs->parsed()) {
    // Stays null for a plain "prefs" and for an unknown verb such as "prefs show", where "show" is
    // the first leftover word and gets quoted.
    CLI::App* verb = get->parsed() ? get : set->parsed() ? set : del->parsed() ? del : nullptr;
    if (!verb)
      return refuse(extras.empty() ? std::string("prefs needs get, set or delete: wildcat prefs get KEY")
                                   : fmt::format("prefs knows get, set and delete, not {}", Quoted(extras.front())));
    const char* usage = verb == set ? "prefs set KEY VALUE" : verb == get ? "prefs get KEY" : "prefs delete KEY";
    // VALUE is tested by count and not by content, so an empty text is not mistaken for a missing
    // one.
    if (key.empty() || (verb == set && verb->count("VALUE") == 0))
      return refuse(fmt::format("{} is missing {}: wildcat {}", usage, key.empty() ? "its KEY" : "its VALUE", usage));
    if (!extras.empty()) return refuse(Plain(extras, fmt::format(" after {}", usage)));
    out.action = CommandLine::Action::Prefs;
    out.prefs.verb = verb->get_name();
    out.prefs.key = key;
    if (verb == set) out.prefs.value = value;
  } else if (!extras.empty()) {
    return refuse(Plain(extras, " (wildcat takes flags only; see wildcat --help)"));
  }

  // From here on the checks apply to prefs commands as well. A flag that was not given leaves its
  // field in RunOptions untouched.
  if (app.count("--seconds")) {
    double v = 0;
    if (auto e = ParseSecondsFlag("--seconds", seconds, 0, kMaxSeconds, "a number of seconds", v); !e.empty()) return refuse(e);
    o.seconds = v;
  }
  if (app.count("--frames")) {
    int64_t v = 0;
    if (auto e = ParseWholeFlag<int64_t>("--frames", frames, kMaxFrames, "a whole number of frames", v); !e.empty()) return refuse(e);
    o.frames = v;
  }
  if (app.count("--fixed-dt")) {
    if (auto e = ParseSecondsFlag("--fixed-dt", fixedDt, kMinFixedDt, kMaxFixedDt, "a frame time in seconds", o.fixedDt);
        !e.empty())
      return refuse(e);
    // Tells a frame time that was asked for from the default, even when both are the same number.
    o.fixedDtGiven = true;
  }
  if (app.count("--window")) {
    WindowSize size;
    if (auto e = ParseWindowFlag(windowSize, size); !e.empty()) return refuse(e);
    o.window = size;
  }
  if (app.count("--seed")) {
    if (auto e = ParseWholeFlag<uint64_t>("--seed", seed, UINT64_MAX, "a whole number", o.seed); !e.empty()) return refuse(e);
  }
  // Without this, an empty file name would look the same as no script at all.
  if (app.count("--script") && o.script.empty()) return refuse("--script needs a file name");
  if (o.headless && !o.screenshot.empty())
    return refuse("--screenshot needs a window: drop --headless (and run under xvfb-run -a where there is no display)");
  if (o.headless && o.window)
    return refuse("--window sizes the window and a headless run has none: drop one of them");

  o.saveDir = saveDir.empty() ? wc::DefaultSaveFolder() : std::filesystem::path(saveDir);
  // The flag wins over the environment, and the environment over `defaultAssets`; a variable that
  // is set but empty is ignored.
  if (const char* env = std::getenv("WILDCAT_ASSETS"); env && *env && assetsDir.empty()) assetsDir = env;
  o.assetsDir = assetsDir.empty() ? std::filesystem::path(defaultAssets) : std::filesystem::path(assetsDir);
  // With an error code the file system queries return false on failure instead of throwing, so an
  // unreadable path ends in a refusal.
  std::error_code ec;
  if (!std::filesystem::is_directory(o.assetsDir, ec))
    return refuse(fmt::format("{} is not a folder; --assets needs the game's assets folder", Quoted(o.assetsDir.string())));
  // A folder also exists, so it has to be ruled out separately from the missing file below.
  if (!o.script.empty() && std::filesystem::is_directory(o.script, ec))
    return refuse(fmt::format("{} is a folder; --script needs a script file", Quoted(o.script)));
  if (!o.script.empty() && !std::filesystem::exists(o.script, ec))
    return refuse(fmt::format("there is no script {}", Quoted(o.script)));
  return out;
}

// For example, /usr/bin/wildcat with ../share/wildcat/assets gives /usr/share/wildcat/assets. The
// source tree's path is returned without a check; ParseCommandLine tests the folder it ends up
// with.
std::filesystem::path DefaultAssetsFolder(const std::filesystem::path& executable, std::string_view installed,
                                          std::string_view sourceTree) {
  std::error_code ec;
  if (!executable.empty() && !installed.empty()) {
    auto beside = (executable.parent_path() / installed).lexically_normal();
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return std::filesystem::path(sourceTree);
}

}  // namespace wildcat::app
