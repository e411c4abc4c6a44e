/*
 * Turns script text into steps, refuses text that breaks the rules, and opens script and output
 * files, checking each result or error message. ParseScript takes the source and a name used only
 * in its messages, LoadScript reads a file and parses it, OpenOutput yields a writable handle or a
 * reason, and Printable makes untrusted bytes fit to print. Each test builds its own Script and
 * error string, so no state passes between tests. Success is asserted before steps are indexed,
 * since a failed parse may leave none. The file tests need a POSIX system with mkfifo, /dev and
 * /proc.
 */
#include "platform/sdl/script.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services.h"

namespace platform::sdl {
namespace {

using Kind = ScriptStep::Kind;

// The source mixes the cases that could upset line counting or word splitting: a comment line, a
// trailing comment, a blank line, leading blanks, a CRLF ending and a last line with no newline.
TEST(Script, ParsesEveryActionWithCommentsAndBlankLines) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# a run\n"
                  "tap MainMenu/Play   # the big button\n"
                  "\n"
                  "   tap-at 120.5 300\n"
                  "wait 0.25\r\n"
                  "key Return\n"
                  "screenshot out/menu.png\n"
                  "quit",
                  "run.txt", script, error))
      << error;
  // Eight source lines give six steps, as the comment line and the blank one make none. The count
  // is asserted because the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(script.steps.size(), 6u);
  EXPECT_EQ(script.steps[0].kind, Kind::Tap);
  EXPECT_EQ(script.steps[0].arg, "MainMenu/Play");
  EXPECT_EQ(script.steps[0].line, 2);
  // The text is the line as written, without its trailing comment and the blanks before it, while
  // arg holds just the word after the action.
  EXPECT_EQ(script.steps[0].text, "tap MainMenu/Play");
  EXPECT_EQ(script.steps[1].kind, Kind::TapAt);
  EXPECT_FLOAT_EQ(script.steps[1].x, 120.5f);
  EXPECT_FLOAT_EQ(script.steps[1].y, 300.0f);
  EXPECT_EQ(script.steps[1].line, 4);
  EXPECT_EQ(script.steps[2].kind, Kind::Wait);
  // The carriage return of the CRLF ending must go before the number is read. Left on, it would be
  // trailing junk, which is refused as in "20px" below.
  EXPECT_DOUBLE_EQ(script.steps[2].seconds, 0.25);
  EXPECT_EQ(script.steps[3].kind, Kind::Key);
  EXPECT_EQ(script.steps[3].arg, "Return");
  EXPECT_EQ(script.steps[4].kind, Kind::Screenshot);
  EXPECT_EQ(script.steps[4].arg, "out/menu.png");
  EXPECT_EQ(script.steps[5].kind, Kind::Quit);
  EXPECT_EQ(script.steps[5].line, 8);
}

TEST(Script, MalformedLinesFailNamingTheFileAndLine) {
  struct Case {
    const char* source;
    const char* message_part;
  };
  // Numbers must use up their whole word and lie in range. A NaN compares false with both bounds,
  // so a range test has to be written to reject it. Columns count from 1: in tap "Demo/Row 5 the
  // quote is the fifth character.
  const Case cases[] = {
      {"quit\njump 3\n", "run.txt:2: unknown action \"jump\""},
      {"tap\n", "run.txt:1: \"tap\" takes one path"},
      {"tap A B\n", "run.txt:1: \"tap\" takes one path"},
      {"tap-at 10\n", "run.txt:1: \"tap-at\" takes two numbers"},
      {"tap-at ten 20\n", "run.txt:1: \"tap-at\" takes two numbers"},
      {"tap-at 10 20px\n", "run.txt:1: \"tap-at\" takes two numbers"},
      {"wait\n", "run.txt:1: \"wait\" takes one number"},
      {"wait -1\n", "run.txt:1: \"wait\" takes one number"},
      {"wait nan\n", "run.txt:1: \"wait\" takes one number"},
      {"key\n", "run.txt:1: \"key\" takes one key name"},
      {"tap \"\"\n", "run.txt:1: \"tap\" takes one path"},  // an empty path names nothing
      {"key \"\"\n", "run.txt:1: \"key\" takes one key name"},
      {"# only a comment\n\nscreenshot shot.bmp\n", "run.txt:3: the screenshot file \"shot.bmp\""},
      {"quit now\n", "run.txt:1: \"quit\" takes nothing"},
      {"tap \"Demo/Row 5\n", "run.txt:1: the quote opened at column 5 is not closed"},
      {"wait 1000001\n", "run.txt:1: \"wait\" takes one number of seconds, from 0 to 1000000"},
      {"wait 71582789\n", "run.txt:1: \"wait\" takes one number of seconds"},  // * 60 > INT_MAX
      {"wait 1e300\n", "run.txt:1: \"wait\" takes one number of seconds"},
      {"idle\n", "run.txt:1: \"idle\" takes one number of seconds"},
      {"idle -2\n", "run.txt:1: \"idle\" takes one number of seconds"},
      {"dump tree.txt\n", "run.txt:1: the dump file \"tree.txt\" does not end in .json"},
      {"dump\n", "run.txt:1: \"dump\" takes one file name ending in .json"},
      {"drag 1 2 3\n", "run.txt:1: \"drag\" takes the window pixels X1 Y1"},
      {"drag 1 2 3 4 5 6\n", "run.txt:1: \"drag\" takes the window pixels X1 Y1"},
      {"drag a 2 3 4\n", "run.txt:1: \"drag\" takes the window pixels X1 Y1"},
      {"drag 1 2 3 4 -1\n", "run.txt:1: \"drag\" takes the window pixels X1 Y1"},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.source, "run.txt", script, error)) << c.source;
    // Only a part of the message is matched, so the wording after it may change, but the file,
    // line and opening words may not.
    EXPECT_NE(error.find(c.message_part), std::string::npos)
        << "for \"" << c.source << "\" got: " << error;
  }
}

// The system ends a name at its first NUL: "a\0b.png" would write "a" and report success.
TEST(Script, AFileNameWithANulByteIsRefusedWhenTheScriptIsRead) {
  using namespace std::string_literals;
  struct Case {
    std::string source;
    std::string message;
  };
  // The s suffix keeps the bytes after the NUL; a plain literal turned into a std::string would
  // end there. The count in the message is the NUL's offset within the name, so "out/" gives 4,
  // and the NUL itself is shown as \x00.
  const Case cases[] = {
      {"screenshot a\0b.png\n"s,
       "run.txt:1: the screenshot file \"a\\x00b.png\" holds a NUL byte (after 1 bytes)"},
      {"wait 1\ndump \"out/\0tree.json\"\n"s,
       "run.txt:2: the dump file \"out/\\x00tree.json\" holds a NUL byte (after 4 bytes)"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.source, "run.txt", script, error)) << c.message;
    EXPECT_EQ(error.find(c.message), 0u) << error;
  }
}

// Screenshots and dumps: a new file, or a regular one (through a link too) that is replaced;
// nothing else, and never a wait on a FIFO that no one reads.
TEST(Script, OutputGoesToANewOrARegularFileOnly) {
  const TemporaryDataFolder folder;
  const std::filesystem::path dir = folder.Path();
  // The old content is longer than the "new" written below, so a file opened without truncation
  // would keep a tail and fail the comparison.
  std::ofstream(dir / "old.png") << "an older screenshot, longer than the new one";
  std::ofstream(dir / "target.png") << "old";
  std::filesystem::create_symlink(dir / "target.png", dir / "link.png");
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.png");
  struct Case {
    std::string name;
    std::string refusal;        // empty: written
    std::filesystem::path got;  // where the text then is
  };
  const Case cases[] = {
      {(dir / "new.png").string(), "", dir / "new.png"},
      {(dir / "old.png").string(), "", dir / "old.png"},
      {(dir / "link.png").string(), "", dir / "target.png"},
      {(dir / "fifo.png").string(), "it is a FIFO, not a file.", {}},
      {(dir / "folder.png").string(), "it is a folder, not a file.", {}},
      {"/dev/null", "it is a device, not a file.", {}},
      {(dir / "a").string() + std::string(1, '\0') + "b.png", "the name holds a NUL byte.", {}},
  };
  for (const Case& c : cases) {
    // The name goes through Printable because the last case holds a raw NUL, which would garble
    // the trace.
    SCOPED_TRACE(Printable(c.name));
    std::string why;
    std::FILE* out = OpenOutput(c.name, why);
    if (!c.refusal.empty()) {
      EXPECT_EQ(out, nullptr);
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
      // The reason may quote the name, so it too has to be free of raw NUL bytes.
      EXPECT_EQ(why.find('\0'), std::string::npos);
      // EXPECT_EQ does not stop the test, so a handle that was wrongly given out is still closed
      // here.
      if (out) std::fclose(out);
      continue;
    }
    ASSERT_NE(out, nullptr) << why;
    std::fputs("new", out);
    // Closing flushes the buffered text, so it must come before the file is read back; a failed
    // flush shows up in the result.
    EXPECT_EQ(std::fclose(out), 0);
    // The text is read from where it should have landed. For the link that is target.png, which
    // shows that the write went through the link.
    std::ifstream in(c.got);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png")) << "the link stays a link";
  EXPECT_FALSE(std::filesystem::exists(dir / "a")) << "no file named by the part before the NUL";
}

TEST(Script, QuotedWordsKeepTheirBlanksAndHashes) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("tap \"Demo/Board/Row 5/Cell 3\"  # a cell\n"
                  "key \"Left Shift\"\n"
                  "screenshot \"out/the #1 shot.png\"\n"
                  "tap \"say \\\"hi\\\" \\\\ bye\"\n"
                  "tap Demo/\"Row 5\"/Cell\n",
                  "run.txt", script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 5u);
  EXPECT_EQ(script.steps[0].arg, "Demo/Board/Row 5/Cell 3");
  EXPECT_EQ(script.steps[0].text, "tap \"Demo/Board/Row 5/Cell 3\"");
  EXPECT_EQ(script.steps[1].arg, "Left Shift");
  EXPECT_EQ(script.steps[2].arg, "out/the #1 shot.png");
  EXPECT_EQ(script.steps[3].arg, "say \"hi\" \\ bye");
  EXPECT_EQ(script.steps[4].arg, "Demo/Row 5/Cell");  // quotes may sit inside a word
}

// The three bytes EF BB BF are the UTF-8 byte order mark. Were they left in place, they would join
// the first word and make tap an unknown action.
TEST(Script, AByteOrderMarkIsSkippedAndIdleAndDumpParse) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("\xEF\xBB\xBFtap Demo/Button\nidle 2.5\ndump out/tree.json\nwait 1000000\n",
                  "bom.txt", script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 4u);
  EXPECT_EQ(script.steps[0].kind, Kind::Tap);
  EXPECT_EQ(script.steps[0].arg, "Demo/Button");
  EXPECT_EQ(script.steps[0].line, 1);
  EXPECT_EQ(script.steps[1].kind, Kind::Idle);
  EXPECT_DOUBLE_EQ(script.steps[1].seconds, 2.5);
  EXPECT_EQ(script.steps[2].kind, Kind::Dump);
  EXPECT_EQ(script.steps[2].arg, "out/tree.json");
  // The largest wait accepted is 1000000 seconds, and times 60 that is 60000000 frames, well
  // inside a 32-bit int.
  EXPECT_EQ(FramesFor(script.steps[3].seconds), 60'000'000);  // the longest wait fits
}

// Both the file name and the unknown word come from outside, and an escape byte in either could
// drive the terminal that shows the error. The whole message is compared, so a new action must be
// added to the list here too.
TEST(Script, ControlBytesInAScriptNeverReachTheTerminal) {
  Script script;
  std::string error;
  EXPECT_FALSE(ParseScript("\x1b[2J\x1b]0;owned\x07 now\n", "run\x1b[31m.txt", script, error));
  EXPECT_EQ(error,
            "run\\x1b[31m.txt:1: unknown action \"\\x1b[2J\\x1b]0;owned\\x07\"; the actions are "
            "tap, tap-at, drag, wait, idle, key, screenshot, dump and quit.");
}

TEST(Script, PrintableEscapesControlsAndBrokenUtf8AndKeepsTheRest) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"Row 5/Cell 3", "Row 5/Cell 3"},
      {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
      {"\x7f", "\\x7f"},
      {"Grüße, 盤, 🎲", "Grüße, 盤, 🎲"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},  // C1 CSI, as UTF-8
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc3", "\\xc3"},                             // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
  };
  for (const auto& c : cases)
    EXPECT_EQ(Printable(c.in), c.out) << c.out;
}

// Four numbers give the start and end points, and an optional fifth gives the seconds. Without it
// the drag lasts 0.25 seconds.
TEST(Script, DragsTakeTwoPointsAndMaybeTheirSeconds) {
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("drag 10 20.5 300 40\ndrag 1 2 3 4 1.5\n", "run.txt", script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].kind, Kind::Drag);
  EXPECT_FLOAT_EQ(script.steps[0].x, 10);
  EXPECT_FLOAT_EQ(script.steps[0].y, 20.5f);
  EXPECT_FLOAT_EQ(script.steps[0].x2, 300);
  EXPECT_FLOAT_EQ(script.steps[0].y2, 40);
  EXPECT_DOUBLE_EQ(script.steps[0].seconds, 0.25);  // as the headless driver's drags
  EXPECT_DOUBLE_EQ(script.steps[1].seconds, 1.5);
}

// An empty source is a valid script that does nothing, not an error.
TEST(Script, EmptyScriptHasNoSteps) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript("", "empty.txt", script, error));
  EXPECT_TRUE(script.steps.empty());
}

TEST(Script, AFileThatCannotBeReadIsRefusedWithTheReason) {
  const TemporaryDataFolder folder;
  const std::filesystem::path dir = folder.Path();
  const std::string missing = (dir / "no_such_script.txt").string();
  // A FIFO no one writes to would keep a reader waiting for ever.
  const std::string fifo = (dir / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Longer than any script, without taking the room: a sparse file.
  const std::string huge = (dir / "huge.txt").string();
  // resize_file works on a file that exists, so an empty one is created first. One byte over the
  // limit is the smallest size that must be refused.
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, platform::sdl::MAX_SCRIPT_BYTES + 1);
  struct Case {
    std::string path;
    std::string message_part;
  };
  // The cases fail at different stages: the missing file has nothing to open, the folder, device
  // and FIFO are refused by type, the huge file by size, and /proc/self/mem only once bytes are
  // read from it.
  const Case cases[] = {
      {missing, "\"" + missing + "\": No such file or directory."},
      {dir.string(), "\"" + dir.string() + "\": it is a folder, not a file."},
      {"/proc/self/mem", "\"/proc/self/mem\": Input/output error."},  // opens, then fails to read
      {"/dev/zero", "\"/dev/zero\": it is a device, not a file."},
      {fifo, "\"" + fifo + "\": it is a FIFO, not a file."},
      {huge, "\"" + huge + "\": it is longer than 16 MB."},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(LoadScript(c.path, script, error)) << c.path;
    EXPECT_NE(error.find("cannot read the script file " + c.message_part), std::string::npos)
        << c.path << ": " << error;
  }
}

TEST(Script, LoadingAFileParsesIt) {
  const auto path = std::filesystem::temp_directory_path() / "kolumo_script_test.txt";
  {
    // The inner block ends the stream's life, which flushes and closes the file before LoadScript
    // opens it.
    std::ofstream out(path);
    out << "wait 1\nquit\n";
  }
  Script script;
  std::string error;
  ASSERT_TRUE(LoadScript(path.string(), script, error)) << error;
  EXPECT_EQ(script.steps.size(), 2u);
  std::filesystem::remove(path);
}

// Negative times give no frames and very long ones stop at the cap. Unclamped, 71582789 * 60 is
// 4294967340, which wrapped to 32 bits would leave just 44 frames.
TEST(Script, WaitsBecomeWholeFramesAtSixtyASecond) {
  EXPECT_EQ(FramesFor(0), 0);
  EXPECT_EQ(FramesFor(1), 60);
  EXPECT_EQ(FramesFor(0.2), 12);
  EXPECT_EQ(FramesFor(0.001), 0);
  EXPECT_EQ(FramesFor(-3), 0);
  EXPECT_EQ(FramesFor(71582789), 60'000'000);  // clamped, never wrapped
}

}  // namespace
}  // namespace platform::sdl
