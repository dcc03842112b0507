// The command line: what a run or a prefs command is given, and what is refused before anything
// is touched (exit code 2, one sentence naming the flag and what it got).
#include "app/CommandLine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wildcat::app::CommandLine;
using wildcat::app::DefaultAssetsFolder;
using wildcat::app::ParseCommandLine;

// Runs the parser as main would: the program name goes in first as argv[0], and the source tree's
// assets are the default folder. The pointers in argv point into the strings of args, so args must
// not change once they are collected.
CommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "wildcat");
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(int(argv.size()), argv.data(), WILDCAT_ASSETS_DIR);
}

// Covers accepted command lines: both ways of giving a value, the ends of the allowed ranges, and
// the prefs command with its own arguments.
TEST(CommandLine, TakesEachFlagsValue) {
  // The seed is the largest 64-bit value, which would be lost in a signed integer or rounded in a
  // double. The last flag uses '=' because its value starts with a dash; given as a separate
  // argument, such a value can be refused as a flag, as the next test shows.
  CommandLine c = Parse({"--headless", "--seconds", "2.5", "--frames", "90", "--fixed-dt", "0.02", "--seed",
                         "18446744073709551615", "--save-dir", "/tmp/w", "--dump-state=-odd-name.json"});
  // Stops the test here when parsing failed and prints the parser's own sentence, since the fields
  // below would mean nothing.
  ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
  EXPECT_TRUE(c.run.headless);
  EXPECT_EQ(c.run.seconds, 2.5);
  EXPECT_EQ(c.run.frames, 90);
  // Compared exactly, not within a tolerance: the parser has to arrive at the same double as the
  // compiler does for 0.02.
  EXPECT_EQ(c.run.fixedDt, 0.02);
  EXPECT_EQ(c.run.seed, UINT64_MAX);
  EXPECT_EQ(c.run.saveDir, "/tmp/w");
  EXPECT_EQ(c.run.dumpState, "-odd-name.json");  // a value that looks like a flag, given with '='
  // Whether the flag was given is kept apart from its value, so a caller can tell a chosen frame
  // time from a default one.
  EXPECT_TRUE(c.run.fixedDtGiven);
  EXPECT_FALSE(c.run.window);

  // A windowed run keeps the clock of its frames unless --fixed-dt is given; --window takes both
  // spellings of the x.
  CommandLine w = Parse({"--window", "1080X1920"});
  ASSERT_EQ(w.action, CommandLine::Action::Run) << w.error;
  EXPECT_FALSE(w.run.fixedDtGiven);
  EXPECT_EQ(w.run.window, (wildcat::app::WindowSize{1080, 1920}));
  // Both ends of the size range are accepted, 64 as well as 8192; their neighbours 63 and 8193 are
  // among the refusals in the next test.
  CommandLine edges = Parse({"--window=64x8192", "--fixed-dt", "0.05"});
  ASSERT_EQ(edges.action, CommandLine::Action::Run) << edges.error;
  EXPECT_EQ(edges.run.window, (wildcat::app::WindowSize{64, 8192}));
  EXPECT_TRUE(edges.run.fixedDtGiven);

  // Here -1 stands where prefs set expects its VALUE, so it is taken as text and not as an unknown
  // flag. The --save-dir after it is still read as a flag and lands in run, not in prefs.
  CommandLine p = Parse({"prefs", "set", "Greeting", "-1", "--save-dir", "/tmp/w"});
  ASSERT_EQ(p.action, CommandLine::Action::Prefs) << p.error;
  EXPECT_EQ(p.prefs.verb, "set");
  EXPECT_EQ(p.prefs.key, "Greeting");
  EXPECT_EQ(p.prefs.value, "-1");
  EXPECT_EQ(p.run.saveDir, "/tmp/w");
}

// Compares whole sentences, so any change to the wording of a refusal has to be made here too.
TEST(CommandLine, RefusesWhatIsWrongInPlainWords) {
  struct Case {
    // Without the program name, which Parse adds.
    std::vector<std::string> args;
    std::string message;  // the whole sentence
  };
  // The common start of every window size refusal; each case adds the refused text in quotes.
  const std::string kWindowSizes = "--window needs a size WIDTHxHEIGHT in pixels, each from 64 to 8192 (such as 540x960), not ";
  // The numbers are picked for the ways a lenient parser lets them through. A nan fails every
  // comparison, so a plain check for too small or too large would pass it; 1e400 is beyond a
  // double, 99999999999 is beyond a 32-bit integer, and the second seed is one more than the
  // largest accepted. Forms such as 2s, 540x960x2 and 0x10 start with a valid number, so the whole
  // text must be consumed. For --fly=high the message names only the part before the '='.
  const Case cases[] = {
      {{"--window", "abc"}, kWindowSizes + "\"abc\""},
      {{"--window", "540"}, kWindowSizes + "\"540\""},
      {{"--window", "540x"}, kWindowSizes + "\"540x\""},
      {{"--window", "x960"}, kWindowSizes + "\"x960\""},
      {{"--window", "63x960"}, kWindowSizes + "\"63x960\""},
      {{"--window", "540x8193"}, kWindowSizes + "\"540x8193\""},
      {{"--window", "540x960x2"}, kWindowSizes + "\"540x960x2\""},
      {{"--window", "-540x960"}, kWindowSizes + "\"-540x960\""},
      {{"--window", "540 x960"}, kWindowSizes + "\"540 x960\""},
      {{"--window", "540*960"}, kWindowSizes + "\"540*960\""},
      {{"--window", "+540x960"}, kWindowSizes + "\"+540x960\""},
      {{"--window", "1e3x960"}, kWindowSizes + "\"1e3x960\""},
      {{"--window", "99999999999x960"}, kWindowSizes + "\"99999999999x960\""},
      {{"--headless", "--window", "540x960"}, "--window sizes the window and a headless run has none: drop one of them"},
      {{"--seconds", "abc"}, "--seconds needs a number of seconds from 0 to 1000000, not \"abc\""},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds from 0 to 1000000, not \"nan\""},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds from 0 to 1000000, not \"inf\""},
      {{"--seconds", "1e400"}, "--seconds needs a number of seconds from 0 to 1000000, not \"1e400\""},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds from 0 to 1000000, not \"-1\""},
      {{"--seconds", "2s"}, "--seconds needs a number of seconds from 0 to 1000000, not \"2s\""},
      {{"--fixed-dt", "nan"}, "--fixed-dt needs a frame time in seconds from 0.0001 to 1, not \"nan\""},
      {{"--fixed-dt", "0"}, "--fixed-dt needs a frame time in seconds from 0.0001 to 1, not \"0\""},
      {{"--frames", "1e3"}, "--frames needs a whole number of frames from 0 to 1000000000, not \"1e3\""},
      {{"--frames", "-5"}, "--frames needs a whole number of frames from 0 to 1000000000, not \"-5\""},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\""},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
      {{"--seed", "0x10"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"0x10\""},
      // A flag without its value never takes the next flag as it.
      {{"--dump-state", "--headless"}, "--dump-state needs a value (--dump-state FILE), but \"--headless\" follows it"},
      {{"--save-dir", "--seconds", "1"}, "--save-dir needs a value (--save-dir DIR), but \"--seconds\" follows it"},
      {{"--headless", "--seconds"}, "--seconds needs a value (--seconds S)"},
      {{"--script", "-h"}, "--script needs a value (--script FILE), but \"-h\" follows it"},
      {{"--seconds", "1", "--seconds", "2"}, "--seconds is given twice; give it once"},
      {{"--fly"}, "unknown option \"--fly\""},
      {{"--fly=high"}, "unknown option \"--fly\""},
      {{"fly"}, "unexpected argument \"fly\" (wildcat takes flags only; see wildcat --help)"},
      {{"--headless", "--screenshot", "x.png"},
       "--screenshot needs a window: drop --headless (and run under xvfb-run -a where there is no display)"},
      {{"--assets", "/no/such/folder"}, "\"/no/such/folder\" is not a folder; --assets needs the game's assets folder"},
      {{"--script", "/no/such/script"}, "there is no script \"/no/such/script\""},
      {{"--script", "/tmp"}, "\"/tmp\" is a folder; --script needs a script file"},
      {{"prefs"}, "prefs needs get, set or delete: wildcat prefs get KEY"},
      {{"prefs", "frob", "X"}, "prefs knows get, set and delete, not \"frob\""},
      {{"prefs", "get"}, "prefs get KEY is missing its KEY: wildcat prefs get KEY"},
      {{"prefs", "set", "K"}, "prefs set KEY VALUE is missing its VALUE: wildcat prefs set KEY VALUE"},
      {{"prefs", "get", "K", "more"}, "unexpected argument \"more\" after prefs get KEY"},
  };
  // The checks in this loop are EXPECTs, so one wrong case does not hide those after it.
  for (auto& c : cases) {
    CommandLine r = Parse(c.args);
    // Joined only to label a failure, as the checks alone would not say which command line was at
    // fault.
    std::string args;
    for (auto& a : c.args) args += a + " ";
    EXPECT_EQ(r.action, CommandLine::Action::Exit) << args;
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(r.error, c.message) << args;
  }
}

// Asking for help also ends in the Exit action, but with code 0 and its text in output, unlike a
// refusal, which has code 2 and its text in error.
TEST(CommandLine, HelpListsTheExitCodesAndTheScriptCommands) {
  CommandLine c = Parse({"--help"});
  ASSERT_EQ(c.action, CommandLine::Action::Exit);
  EXPECT_EQ(c.exitCode, 0);
  // Looks for fragments rather than the whole text, so the help can be reworded around them; a
  // failure prints the missing fragment.
  for (const char* part : {"Exit codes:", "  2  a bad command line or script", "wait SECONDS", "save", "dump FILE",
                           "quit", "stick X Y", "release", "tap OBJECT", "drag OBJECT DX DY SECONDS",
                           "drive-to OBJECT [REACH] [TIMEOUT]", "wildcat prefs get KEY"})
    EXPECT_NE(c.output.find(part), std::string::npos) << part;
}

// An installed game (bin/wildcat with share/wildcat/assets beside it) uses its own assets, even
// where the source tree it was built from still exists; a game in a build folder uses the tree's.
TEST(CommandLine, AnInstalledGameFindsItsAssetsBesideItBeforeTheSourceTrees) {
  // A made-up install and a made-up build folder under one root. The executables are empty files,
  // as only their paths matter to the lookup.
  wildcat::test::TempDir root;
  root.Write("usr/bin/wildcat", "");
  root.Write("usr/share/wildcat/assets/Scenes/Initial.json", "{}");
  root.Write("build/release/app/wildcat", "");
  const auto installed = root.Path() / "usr/share/wildcat/assets";
  // The relative folder is taken from the executable's own folder: usr/bin with
  // ../share/wildcat/assets leads to usr/share/wildcat/assets. Paths compare by their text, so the
  // result has to come back without the ".." in it.
  EXPECT_EQ(DefaultAssetsFolder(root.Path() / "usr/bin/wildcat", "../share/wildcat/assets", WILDCAT_ASSETS_DIR), installed);
  // From build/release/app the same relative folder would be build/release/share/wildcat/assets,
  // which was not created above, so the source tree's folder is the answer.
  EXPECT_EQ(DefaultAssetsFolder(root.Path() / "build/release/app/wildcat", "../share/wildcat/assets", WILDCAT_ASSETS_DIR),
            std::filesystem::path(WILDCAT_ASSETS_DIR));
  EXPECT_EQ(DefaultAssetsFolder({}, "../share/wildcat/assets", WILDCAT_ASSETS_DIR), std::filesystem::path(WILDCAT_ASSETS_DIR))
      << "no executable path: the source tree's";
  // --assets and $WILDCAT_ASSETS still come first.
  std::vector<std::string> args = {"wildcat", "--assets", WILDCAT_ASSETS_DIR};
  // Built by hand because Parse always passes the source tree's folder as the default. Here the
  // default is the installed folder and the flag names the other one, so the result shows which of
  // the two won.
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  EXPECT_EQ(ParseCommandLine(int(argv.size()), argv.data(), installed.string()).run.assetsDir,
            std::filesystem::path(WILDCAT_ASSETS_DIR));
}

}  // namespace
