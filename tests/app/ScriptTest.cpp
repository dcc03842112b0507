// The scenario script reader: what a script may hold, and how a refusal quotes what it refuses.
#include "app/Runner.h"
#include "app/Script.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using wildcat::app::AllCommands;
using wildcat::app::kMaxLineBytes;
using wildcat::app::kMaxScriptBytes;
using wildcat::app::ParseScript;
using wildcat::app::Quoted;
using wildcat::test::TempDir;

// The outcome of one parse in plain fields: lines stays empty on a refusal, and error holds the
// message.
struct Parsed {
  bool ok = false;
  std::string error;
  std::vector<wildcat::app::ScriptLine> lines;
};

// Reads a script file with the full set of commands, so unknown names are refused just as the
// tests expect.
Parsed Parse(const std::string& path) {
  Parsed p;
  auto lines = ParseScript(path, AllCommands(), &p.error);
  // Taken from the optional itself and not from the number of lines, so an accepted script without
  // commands would still count as accepted.
  p.ok = lines.has_value();
  if (lines) p.lines = std::move(*lines);
  return p;
}

TEST(Script, ReadsTheCommandsOfAPlainScript) {
  TempDir dir;
  // Packs the layout rules into one script: a trailing comment, a blank line, an indented command,
  // a Windows line ending and no newline at the end.
  auto path = dir.Write("s.txt", "wait 1   # settle\n\n  save\r\ndrive-to Mine1/Entrance 1.5\nquit");
  Parsed p = Parse(path.string());
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.lines.size(), 4u);
  EXPECT_EQ(p.lines[0].name, "wait");
  EXPECT_EQ(p.lines[1].name, "save");
  EXPECT_EQ(p.lines[1].line, 3);
  EXPECT_EQ(p.lines[2].args, (std::vector<std::string>{"Mine1/Entrance", "1.5"}));
  EXPECT_EQ(p.lines[3].name, "quit");  // the last line needs no newline
}

// Each refused script: the message names the place and quotes the offending text short and
// escaped, whatever the text holds.
TEST(Script, RefusalsNameTheLineAndQuoteItShortAndEscaped) {
  struct Case {
    const char* what;
    // A std::string and not a C string, because the case with a NUL byte gives its length of 8
    // explicitly and would otherwise be cut off after "wa".
    std::string text;
    std::string expected;  // in the message
    // Caps the message, so that a refusal of thousands of bytes of input still prints as something
    // short.
    size_t longestMessage;
  };
  // Comes to 3,125,000 bytes without a newline, past both the line bound and the script bound; its
  // case expects the line bound to be the one reported.
  const std::string longWord(50'000'000 / 16, 'x');  // within a line of the bound's length below
  // The script past the bound is nothing but newlines, so no line in it is too long and only the
  // total size can refuse it. Long words are cut to 48 bytes with their full length after them, so
  // 3000 nines and an x are reported as 3001 bytes.
  const Case cases[] = {
      {"an unknown command", "wait 1\njump\n", ":2: unknown command \"jump\" (known: ", 400},
      {"a terminal escape in a command", "\x1b[2Jwipe\n", ":1: unknown command \"\\x1b[2Jwipe\"", 400},
      {"a NUL byte", std::string("wa\0it 1\n", 8), ":1: unknown command \"wa\\x00it\"", 400},
      {"bytes that are not UTF-8", "\xff\xfeoops\n", ":1: unknown command \"\\xff\\xfeoops\"", 400},
      {"UTF-8 is kept", "f\xc3\xbchre\n", ":1: unknown command \"f\xc3\xbchre\"", 400},
      {"a BOM not at the start", "wait 1\n\xEF\xBB\xBFwait 1\n", ":2: unknown command \"\xEF\xBB\xBFwait\"", 400},
      {"a long unknown word", std::string(4000, 'w') + "\n", "\"" + std::string(48, 'w') + "\"... (4000 bytes)", 400},
      {"a long bad number", "wait " + std::string(3000, '9') + "x\n", "\"" + std::string(48, '9') + "\"... (3001 bytes) is not a number",
       400},
      {"a line past the bound", "wait 1\n" + std::string(kMaxLineBytes + 1, 'a') + "\n",
       ":2: the line is longer than 4096 bytes (it starts \"" + std::string(32, 'a') + "\"...", 400},
      {"a script past the bound", std::string(kMaxScriptBytes + 10, '\n'), "the script is larger than 1024 KiB", 400},
      {"a huge single line", longWord, ":1: the line is longer than 4096 bytes", 400},
      {"a focus that is neither", "focus away\n", ":1: takes lost or gained, not \"away\" (usage: focus lost|gained)", 400},
      {"a key that does not exist", "key Esc\n", ":1: \"Esc\" is no key name", 400},
      {"a terminal escape as a mine", "spawn \x1b]0;x\x07 Oil=5\n", ":1: \"\\x1b]0;x\\x07\" is not a mine", 400},
      {"bytes that are not UTF-8 as a good", "spawn Mine1 \xff\x82Oil=5\n", ":1: \"\\xff\\x82Oil\" is not a kind of good", 400},
      {"a long amount", "spawn Mine1 Oil=" + std::string(3000, '9') + "x\n", "\"" + std::string(48, '9') + "\"... (3001 bytes) is not an amount", 400},
      {"a terminal escape as cash", "give cash \x1b[2J\n", ":1: \"\\x1b[2J\" is not an amount", 400},
  };
  TempDir dir;
  for (auto& c : cases) {
    // Each case overwrites the same file, which works because it is parsed before the next one is
    // written.
    auto path = dir.Write("bad.txt", c.text);
    Parsed p = Parse(path.string());
    EXPECT_FALSE(p.ok) << c.what;
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << c.what << ": " << p.error.substr(0, 400);
    EXPECT_LE(p.error.size(), c.longestMessage) << c.what;
    // The cast matters where char is signed: the bytes of a kept UTF-8 letter would be negative
    // there, and so wrongly count as below 0x20.
    for (char ch : p.error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << c.what << ": a raw control character";
  }
}

// Some editors start a file with a byte-order mark; it is not part of the first command.
TEST(Script, ALeadingByteOrderMarkIsNotPartOfTheFirstCommand) {
  TempDir dir;
  auto path = dir.Write("bom.txt", "\xEF\xBB\xBFwait 0.5\nquit\n");
  Parsed p = Parse(path.string());
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].name, "wait");
}

// An endless stream (/dev/zero as a script) is refused at the line bound, not read into memory.
TEST(Script, AnEndlessFileIsRefusedAtTheLineBound) {
  // The device has neither an end nor a newline, so a reader that looked for either before
  // checking the length would never return.
  Parsed p = Parse("/dev/zero");
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("/dev/zero:1: the line is longer than 4096 bytes (it starts \"\\x00\\x00"), std::string::npos)
      << p.error;
}

TEST(Script, QuotedEscapesAndShortens) {
  struct Case {
    std::string in;
    // In bytes of the input, before escaping. It may be passed to finish a character: with limit
    // 3, the two letters and the two-byte character after them are kept, 4 bytes of 6.
    size_t limit;
    std::string out;
  };
  // Bytes that do not form valid UTF-8 are escaped one by one. In the last case the literal is
  // split before 2J because a hex escape takes in every hex digit that follows, and the 2 would
  // become part of it.
  const Case cases[] = {
      {"plain", 48, "\"plain\""},
      {"say \"hi\" \\ bye", 48, "\"say \\\"hi\\\" \\\\ bye\""},
      {"tab\there\nnew\rline\x7f", 48, "\"tab\\there\\nnew\\rline\\x7f\""},
      {"abcdefgh", 4, "\"abcd\"... (8 bytes)"},
      // A cut never splits a UTF-8 character.
      {"ab\xc3\xbc\xc3\xbc", 3, "\"ab\xc3\xbc\"... (6 bytes)"},
      {"\xe2\x82", 48, "\"\\xe2\\x82\""},          // a truncated sequence
      {"\xc0\xaf", 48, "\"\\xc0\\xaf\""},          // an overlong '/'
      {"\xed\xa0\x80", 48, "\"\\xed\\xa0\\x80\""},  // a surrogate
      {"\xc2\x9b" "2J \xc2\x85 \xc2\xa0", 48, "\"\\xc2\\x9b2J \\xc2\\x85 \xc2\xa0\""},  // C1 controls; U+00A0 is text
  };
  for (auto& c : cases) EXPECT_EQ(Quoted(c.in, c.limit), c.out) << c.in;
}

// One-line scripts and what the reader says to each; an empty error means the line is accepted.
struct LineCase {
  const char* line;
  // Only a part of the message, so cases need not repeat the file name and line number.
  const char* error;
};

// Writes each line as a script of its own, so a refused line cannot affect the verdict on the
// next.
void ExpectVerdicts(std::initializer_list<LineCase> cases) {
  TempDir dir;
  for (auto& c : cases) {
    auto path = dir.Write("s.txt", std::string(c.line) + "\n");
    Parsed p = Parse(path.string());
    // True on the right when the expected error has no text, so this one check covers both
    // accepted and refused lines.
    EXPECT_EQ(p.ok, *c.error == 0) << c.line << ": " << p.error;
    if (*c.error) {
      EXPECT_NE(p.error.find(c.error), std::string::npos) << c.line << ": " << p.error;
    }
  }
}

// The timeout may be left out, but a given one must be above zero, so 0 is refused just like -5.
TEST(Script, FollowPointerTakesAtMostOnePositiveTimeout) {
  ExpectVerdicts({{"follow-pointer", ""},
                  {"follow-pointer 30", ""},
                  {"follow-pointer 0", "\"0\" is not a positive number of seconds"},
                  {"follow-pointer -5", "\"-5\" is not a positive number of seconds"},
                  {"follow-pointer soon", "\"soon\" is not a positive number of seconds"},
                  {"follow-pointer 5 10", "takes at most one number, TIMEOUT"}});
}

TEST(Script, AutoplayTakesAPositiveDurationAndAStageToStopAt) {
  // Three arguments get the general message even though 60 and worker are each fine, while two
  // arguments with a bad stage get one that quotes the stage.
  ExpectVerdicts({{"autoplay 900", ""},
                  {"autoplay 0.5 upgrade", ""},
                  {"autoplay 600 worker", ""},
                  {"autoplay", "needs one positive number, SECONDS"},
                  {"autoplay 0", "needs one positive number, SECONDS"},
                  {"autoplay -1", "needs one positive number, SECONDS"},
                  {"autoplay forever", "needs one positive number, SECONDS"},
                  {"autoplay 60 90", "\"90\" is not a stage to stop at (upgrade or worker)"},
                  {"autoplay 60 worker upgrade", "needs one positive number, SECONDS"}});
}

}  // namespace
