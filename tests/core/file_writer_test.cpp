// The file writer off the main thread: what reaches the disk, in what order, and how it reports a
// write that failed. Every check waits with Flush(), never with a sleep.
#include "core/file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services.h"

namespace {

namespace fs = std::filesystem;
using App::FileWriter;
using App::ThreadFileWriter;

// Reads in binary so that the bytes compare exactly, with no line ending translated. A file that
// cannot be opened gives "<missing>", which keeps it apart from an empty one in a failed
// comparison.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Members are destroyed in reverse order, so the writer goes before the folder it writes into. dir
// is built from folder and has to stay declared after it.
class Writer : public ::testing::Test {
 protected:
  platform::TemporaryDataFolder folder;
  const fs::path dir = folder.Path();
  ThreadFileWriter writer;
};

TEST_F(Writer, TheFileEndsAsTheLastTextHandedOverAndNothingElseIsLeft) {
  for (int i = 0; i < 500; ++i)
    writer.Write(dir, "match_in_progress.json", "move " + std::to_string(i));
  // A second file name shows that replacing a waiting text is done per file: the 500 moves must
  // not push this one out.
  writer.Write(dir, "statistics.json", "counted");
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Read(dir / "match_in_progress.json"), "move 499");
  EXPECT_EQ(Read(dir / "statistics.json"), "counted");
  // Every text is written or replaced by a newer one before its turn came.
  EXPECT_EQ(writer.Done() + writer.Replaced(), 501u);
  // How many moves are skipped depends on timing, so only a lower bound holds: the last text of
  // each of the two files has to be written.
  EXPECT_GE(writer.Done(), 2u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
    ++entries;
  EXPECT_EQ(entries, 2u) << "no temporary file is left";
}

TEST_F(Writer, ARemovalIsOrderedWithTheWritesOfItsFile) {
  writer.Write(dir, "a.json", "1");
  writer.Remove(dir, "a.json");
  // The opposite order to a.json. A writer that ran all removals last would lose b.json, and one
  // that ran them first would leave a.json behind.
  writer.Remove(dir, "b.json");
  writer.Write(dir, "b.json", "2");
  ASSERT_TRUE(writer.Flush());
  EXPECT_FALSE(fs::exists(dir / "a.json"));
  EXPECT_EQ(Read(dir / "b.json"), "2");
  // Removing what is not there is no failure.
  writer.Remove(dir, "never.json");
  EXPECT_TRUE(writer.Flush());
}

TEST_F(Writer, AWriteThatFailsIsReportedByTheNextFlushOnlyAndKeepsTheOldFile) {
  std::ofstream(dir / "kept.json") << "old";
  // The write fails because its folder does not exist and the writer does not create it.
  writer.Write(dir / "no such folder", "kept.json", "new");
  EXPECT_FALSE(writer.Flush());
  EXPECT_TRUE(writer.Flush()) << "the failure was reported once";
  writer.Write(dir, "kept.json", "new");
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(Read(dir / "kept.json"), "new");
}

TEST_F(Writer, TheFolderIsTheOneInForceWhenTheTextIsHandedOver) {
  platform::TemporaryDataFolder other;
  // The static WriteFile now goes to this test's writer, so Install(nullptr) has to follow before
  // the fixture destroys it.
  FileWriter::Install(&writer);
  {
    platform::ScopedService<platform::DataFolder> first(folder);
    FileWriter::WriteFile("statistics.json", "first");
  }
  {
    platform::ScopedService<platform::DataFolder> second(other);
    FileWriter::WriteFile("statistics.json", "second");
  }
  FileWriter::Install(nullptr);
  // Both folder scopes have ended by now. A writer that looked up the folder at the time of
  // writing would put the texts in the wrong place.
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Read(dir / "statistics.json"), "first");
  EXPECT_EQ(Read(other.Path() / "statistics.json"), "second");
}

TEST_F(Writer, ShutdownWritesWhatIsPendingAndALaterWriteStartsTheThreadAgain) {
  writer.Write(dir, "a.json", "before");
  writer.Shutdown();
  // There is no Flush before this read: Shutdown itself has to wait for the pending text.
  EXPECT_EQ(Read(dir / "a.json"), "before");
  writer.Write(dir, "a.json", "after");
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(Read(dir / "a.json"), "after");
}

TEST(InlineWriter, WritesAtOnceOnTheCallingThread) {
  platform::TemporaryDataFolder folder;
  App::InlineFileWriter writer;
  writer.Write(folder.Path(), "a.json", "now");
  EXPECT_EQ(Read(folder.Path() / "a.json"), "now");
  writer.Remove(folder.Path(), "a.json");
  EXPECT_FALSE(fs::exists(folder.Path() / "a.json"));
  writer.Write(folder.Path() / "missing", "a.json", "x");
  EXPECT_FALSE(writer.Flush());
  EXPECT_TRUE(writer.Flush());
  // The count of 3 is the write, the removal and the write that failed.
  EXPECT_EQ(writer.Writes(), 3u);
}

}  // namespace
