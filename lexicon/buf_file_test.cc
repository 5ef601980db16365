// Tests of BufFile and the file layer under it: line splitting, buffer
// boundaries, seeking, and failures of the layer reported to the caller.
#include "lexicon/buf_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/file_test_fixtures.h"

namespace velt {
namespace {

// Checks BufFile and the file functions against real files in a scratch directory. Most tests
// write a file with one set of helpers and read it with the other, so an error shared by BufFile's
// reading and writing cannot cancel out. Pattern supplies letters that repeat every 23 bytes; 1024
// is no multiple of 23, so a block shifted by one buffer length does not match. The failure tests
// create a DamagingFileLayer and set its damage before opening the file, and the last tests call
// the File_ functions directly.
std::string Pattern(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 23));
  return s;
}

// What one read call must give: its return value and the text left in dst. With -1 the text is the
// unfinished tail of the file.
struct Line {
  int16_t result;
  std::string text;
};

TEST(BufFileReadLine, LinesEndOnlyAtCrLf) {
  const std::string long_line(100, 'w');
  // Exactly size - 1 bytes for a size of 80: the buffer is full before the CR LF is looked at, so
  // the next call finds the pair alone and returns an empty line.
  const std::string exact(79, 'x');
  struct Case {
    std::string bytes;
    int16_t size;
    std::vector<Line> lines;  // the final entry is the -1 at end of file
  } cases[] = {
      {"ab\r\ncd\r\n", 80, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
      {"\r\n\r\n", 80, {{0, ""}, {0, ""}, {-1, ""}}},
      {"", 80, {{-1, ""}}},
      // A last line without CR LF is not a line.
      {"ab\r\ncd", 80, {{2, "ab"}, {-1, "cd"}}},
      // A lone LF ends nothing; neither does CR CR LF.
      {"x\ny\n", 80, {{-1, "x\ny\n"}}},
      {"a\r\r\nb\r\n", 80, {{5, "a\r\r\nb"}, {-1, ""}}},
      {"a\rb\r\n", 80, {{3, "a\rb"}, {-1, ""}}},
      // Long lines are cut at size - 1 and the rest is the next line.
      {long_line + "\r\n",
       80,
       {{79, long_line.substr(0, 79)}, {21, long_line.substr(79)}, {-1, ""}}},
      {exact + "\r\n", 80, {{79, exact}, {0, ""}, {-1, ""}}},
      // A cut can fall between CR and LF; the pair then ends no line.
      {"abc\r\n", 3, {{2, "ab"}, {2, "c\r"}, {-1, "\n"}}},
      {"abc\r\n", 1, {{0, ""}}},
      {"\xff\x80\r\n", 80, {{2, "\xff\x80"}, {-1, ""}}},
  };
  ScratchDir scratch;
  const std::string path = scratch.Path("lines.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    WriteFileBytes(path, c.bytes);
    BufFile* file = BufFile_Open(path.c_str(), kBufFileRead);
    ASSERT_NE(file, nullptr);
    for (const Line& want : c.lines) {
      char line[128];
      // The filler makes a missing terminating NUL show up in the text comparison below.
      memset(line, '#', sizeof(line));
      int16_t got = BufFile_ReadLine(file, line, c.size);
      EXPECT_EQ(got, want.result);
      EXPECT_EQ(std::string(line), want.text);
    }
    BufFile_Close(file);
  }
}

// The last case cuts "abcdef" into two pieces of size - 1 = 3 bytes. The LF is still unread then,
// so a third call returns an empty line before the end of the file is reported.
TEST(BufFileReadTextLine, UnixLineEndsAndAnUnendedLastLineCount) {
  struct Case {
    std::string bytes;
    int16_t size;
    std::vector<Line> lines;  // the final entry is the -1 at end of file
  } cases[] = {
      {"ab\r\ncd\r\n", 80, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
      {"ab\ncd\n", 80, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
      {"ab\r\ncd", 80, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
      {"ab\n\ncd", 80, {{2, "ab"}, {0, ""}, {2, "cd"}, {-1, ""}}},
      {"a\r\r\nb", 80, {{2, "a\r"}, {1, "b"}, {-1, ""}}},
      {"", 80, {{-1, ""}}},
      {"abcdef\n", 4, {{3, "abc"}, {3, "def"}, {0, ""}, {-1, ""}}},
  };
  ScratchDir scratch;
  const std::string path = scratch.Path("text.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFileBytes(path, c.bytes);
    BufFile* file = BufFile_Open(path.c_str(), kBufFileRead);
    ASSERT_NE(file, nullptr);
    for (const Line& want : c.lines) {
      char line[128];
      memset(line, '#', sizeof(line));
      EXPECT_EQ(BufFile_ReadTextLine(file, line, c.size), want.result);
      EXPECT_EQ(std::string(line), want.text);
    }
    BufFile_Close(file);
  }
}

TEST(BufFileReadLine, RefusesBufferWithoutRoomForNul) {
  ScratchDir scratch;
  WriteFileBytes(scratch.Path("f"), "abc\r\n");
  BufFile* file = BufFile_Open(scratch.Path("f").c_str(), kBufFileRead);
  ASSERT_NE(file, nullptr);
  char line[4] = {'z', 'z', 'z', 'z'};
  EXPECT_EQ(BufFile_ReadLine(file, line, 0), -1);
  // With size 0 not even the NUL may be written, so the caller's byte has to survive.
  EXPECT_EQ(line[0], 'z');
  BufFile_Close(file);
}

TEST(BufFileRead, ChunksAcrossBufferBoundariesMatchTheFile) {
  ScratchDir scratch;
  // 3 * 1024 + 17 = 3089 bytes, so the last refill brings a short block of 17.
  const std::string bytes = Pattern(3 * kBufFileSize + 17);
  WriteFileBytes(scratch.Path("f"), bytes);
  // The sizes lie just below, at and just above the buffer's 1024 bytes. Chunks of 7 straddle its
  // edge, as 146 of them end at 1022, and 5000 asks for more than the whole file in one call.
  for (int chunk : {1, 7, 1023, 1024, 1025, 5000}) {
    SCOPED_TRACE(chunk);
    BufFile* file = BufFile_Open(scratch.Path("f").c_str(), kBufFileRead);
    ASSERT_NE(file, nullptr);
    std::string got;
    std::vector<char> part(static_cast<size_t>(chunk));
    int32_t n;
    while ((n = BufFile_Read(file, part.data(), chunk)) > 0) {
      got.append(part.data(), static_cast<size_t>(n));
      EXPECT_EQ(BufFile_Tell(file), static_cast<int32_t>(got.size()));
    }
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(BufFile_ReadByte(file), -1);
    EXPECT_EQ(BufFile_Read(file, part.data(), 0), 0);
    // Reaching the end of the file must not count as a failure.
    EXPECT_FALSE(file->failed);
    BufFile_Close(file);
  }
}

TEST(BufFileSeek, ReadingSeeksFromStartLogicalPositionAndEnd) {
  ScratchDir scratch;
  const std::string bytes = Pattern(2500);
  WriteFileBytes(scratch.Path("f"), bytes);
  BufFile* file = BufFile_Open(scratch.Path("f").c_str(), kBufFileRead);
  ASSERT_NE(file, nullptr);
  // The one-byte read after each move shifts the origin 1 steps: 1500 + 1 - 10 = 1491, and 0 + 1 +
  // 1030 = 1031. The last target also lies beyond the 1024 bytes loaded at position 0, so it needs
  // a new block.
  struct Step {
    int32_t offset;
    int16_t origin;
    int32_t expected_pos;
  } steps[] = {{1500, 0, 1500},
               {-10, 1, 1491},
               {-1, 2, 2499},
               {0, 0, 0},
               {1030, 1, 1031}};
  // Each step reads one byte after the move, so origin 1 counts from there.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.expected_pos);
    ASSERT_EQ(BufFile_Seek(file, s.offset, s.origin), 0);
    EXPECT_EQ(BufFile_Tell(file), s.expected_pos);
    EXPECT_EQ(BufFile_ReadByte(file),
              static_cast<uint8_t>(bytes[static_cast<size_t>(s.expected_pos)]));
  }
  EXPECT_EQ(BufFile_Seek(file, -5, 0), -1);
  // An origin outside 0 to 2 is turned away before any seek of the handle.
  EXPECT_EQ(BufFile_Seek(file, 0, 3), -1);
  BufFile_Close(file);
}

TEST(BufFileWrite, MixedWritesAndSeekLandInTheFile) {
  ScratchDir scratch;
  const std::string path = scratch.Path("out");
  BufFile* file = BufFile_Open(path.c_str(), kBufFileWrite);
  ASSERT_NE(file, nullptr);
  const std::string body = Pattern(2100);
  EXPECT_EQ(BufFile_Write(file, body.data(), 2100), 2100);
  // 2100 is two full blocks plus 52 bytes still waiting, and the position has to include both
  // parts.
  EXPECT_EQ(BufFile_Tell(file), 2100);
  EXPECT_EQ(BufFile_WriteByte(file, 'Z'), 1);
  EXPECT_EQ(BufFile_WriteLine(file, "line"), 6);
  EXPECT_EQ(BufFile_WriteLine(file, ""), 2);
  EXPECT_EQ(BufFile_Write(file, "x", 0), 0);
  // 2100 + 1 + 6 + 2 = 2109; the write of zero bytes adds nothing.
  EXPECT_EQ(BufFile_Tell(file), 2109);
  // Overwrite the first byte, then go on at the end.
  EXPECT_EQ(BufFile_Seek(file, 0, 0), 0);
  EXPECT_EQ(BufFile_WriteByte(file, '!'), 1);
  // The '!' is still in the buffer here. The seek has to send it to position 0 first and only then
  // move to the end, or it would land in the wrong place.
  EXPECT_EQ(BufFile_Seek(file, 0, 2), 0);
  EXPECT_EQ(BufFile_Tell(file), 2109);
  EXPECT_EQ(BufFile_Write(file, "end", 3), 3);
  EXPECT_EQ(BufFile_Flush(file), 0);
  EXPECT_EQ(BufFile_Close(file), 0);
  std::string expected = body + "Zline\r\n\r\nend";
  expected[0] = '!';
  EXPECT_EQ(ReadFileBytes(path), expected);

  // Opening for writing truncates.
  file = BufFile_Open(path.c_str(), kBufFileWrite);
  ASSERT_NE(file, nullptr);
  BufFile_Close(file);
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(BufFileOpen, MissingFilesAndBadModesGiveNoObject) {
  ScratchDir scratch;
  EXPECT_EQ(BufFile_Open(scratch.Path("missing").c_str(), kBufFileRead),
            nullptr);
  EXPECT_EQ(BufFile_Open(scratch.Path("no/such/dir").c_str(), kBufFileWrite),
            nullptr);
  // A directory is not a readable file, even though the path exists.
  EXPECT_EQ(BufFile_Open(scratch.dir().c_str(), kBufFileRead), nullptr);
  EXPECT_EQ(BufFile_Open(nullptr, kBufFileRead), nullptr);
  // An unknown mode is refused before the layer is called, so no file is created.
  EXPECT_EQ(BufFile_Open(scratch.Path("f").c_str(), 7), nullptr);
  EXPECT_EQ(BufFile_ModTime(scratch.Path("missing").c_str()), 0);
  WriteFileBytes(scratch.Path("f"), "x");
  EXPECT_GT(BufFile_ModTime(scratch.Path("f").c_str()), 1600000000);
}

// A write that comes up short must be reported, also for the bytes that only
// leave the buffer at the end.
TEST(BufFileWrite, ShortWritesAreReported) {
  // The 1100-byte write sends one block of 1024 and leaves 76 bytes; the line adds 4, so the flush
  // has 80 to send. Budgets 0 and 1000 fail within the first block, so the write itself returns 0.
  // Budget 1050 lets that block through with 26 bytes to spare, so the write and the line succeed
  // and only the flush can report the loss. In the last case the bytes go out but the sync fails.
  struct Case {
    int64_t budget;
    bool fail_sync;
    int32_t write_result;  // of the 1100-byte write
    int16_t line_result;   // of a following line
    int16_t flush_result;
  } cases[] = {
      {-1, false, 1100, 4, 0},  {0, false, 0, -1, -1},
      {1000, false, 0, -1, -1}, {1050, false, 1100, 4, -1},
      {-1, true, 1100, 4, -1},
  };
  ScratchDir scratch;
  DamagingFileLayer layer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    // The layer is shared by all cases, so both settings are assigned anew before each open.
    layer.damage().writeBudget = c.budget;
    layer.damage().failSync = c.fail_sync;
    BufFile* file = BufFile_Open(scratch.Path("f").c_str(), kBufFileWrite);
    ASSERT_NE(file, nullptr);
    const std::string body = Pattern(1100);
    EXPECT_EQ(BufFile_Write(file, body.data(), 1100), c.write_result);
    EXPECT_EQ(BufFile_WriteLine(file, "ab"), c.line_result);
    EXPECT_EQ(BufFile_Flush(file), c.flush_result);
    // Closing returns 0 even after a failure, which is why the flush result is checked first.
    EXPECT_EQ(BufFile_Close(file), 0);
  }
}

TEST(BufFileRead, ReadFailureEndsReadingAndIsMarked) {
  ScratchDir scratch;
  WriteFileBytes(scratch.Path("f"), Pattern(3000));
  DamagingFileLayer layer;
  layer.damage().readBudget = 1500;
  BufFile* file = BufFile_Open(scratch.Path("f").c_str(), kBufFileRead);
  ASSERT_NE(file, nullptr);
  char part[4000];
  // The first block brings 1024 bytes and the other 476 still arrive before a read fails. Bytes
  // already delivered are counted, so the failure shows in failed and not in the result.
  EXPECT_EQ(BufFile_Read(file, part, 4000), 1500);
  EXPECT_TRUE(file->failed);
  EXPECT_EQ(BufFile_ReadByte(file), -1);
  char line[80];
  // The failure is lasting: a refill on a failed file returns at once, so the line reader gets no
  // byte.
  EXPECT_EQ(BufFile_ReadLine(file, line, 80), -1);
  BufFile_Close(file);
}

TEST(FileLayer, TemporaryFilesAreNewAndUnpredictable) {
  ScratchDir scratch;
  char first[600];
  char second[600];
  BufFile* a = BufFile_CreateTemp(scratch.dir().c_str(), first, 600);
  BufFile* b = BufFile_CreateTemp(scratch.dir().c_str(), second, 600);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STRNE(first, second);
  // Searching backwards from position 0 can only match at the start, so this checks that the name
  // begins with the directory.
  EXPECT_EQ(std::string(first).rfind(scratch.dir(), 0), 0u);
  EXPECT_TRUE(File_Exists(first));
  EXPECT_EQ(BufFile_WriteLine(a, "kept"), 6);
  EXPECT_EQ(BufFile_Flush(a), 0);
  BufFile_Close(a);
  BufFile_Close(b);
  EXPECT_EQ(ReadFileBytes(first), "kept\r\n");

  // A name that does not fit, and a directory that is not there.
  char small[20];
  EXPECT_EQ(BufFile_CreateTemp(scratch.dir().c_str(), small, 20), nullptr);
  EXPECT_EQ(BufFile_CreateTemp(scratch.Path("none").c_str(), first, 600),
            nullptr);
  // Still only the two files from above: neither refused creation left one behind.
  EXPECT_EQ(scratch.FileCount(), 2);
}

TEST(FileLayer, ReplacePutsTheNewFileInPlace) {
  ScratchDir scratch;
  const std::string target = scratch.Path("dict.tlx");
  const std::string source = scratch.Path("new");
  WriteFileBytes(target, "old");
  WriteFileBytes(source, "new contents");
  FileStamp before;
  ASSERT_EQ(File_GetStamp(target.c_str(), &before), 0);
  EXPECT_EQ(before.size, 3);
  EXPECT_EQ(File_Replace(source.c_str(), target.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(target), "new contents");
  // The source has been moved, not copied.
  EXPECT_FALSE(File_Exists(source.c_str()));
  FileStamp after;
  ASSERT_EQ(File_GetStamp(target.c_str(), &after), 0);
  EXPECT_EQ(after.size, 12);
  // A missing target is simply created; a missing source fails.
  WriteFileBytes(source, "again");
  EXPECT_EQ(File_Replace(source.c_str(), scratch.Path("fresh").c_str()), 0);
  // The call before this one used up the source, so it is now missing; the target must keep its
  // contents.
  EXPECT_EQ(File_Replace(source.c_str(), target.c_str()), -1);
  EXPECT_EQ(ReadFileBytes(target), "new contents");
  EXPECT_EQ(File_Remove(target.c_str()), 0);
  EXPECT_EQ(File_Remove(target.c_str()), -1);
  // The directory does exist, but File_Exists answers true for files only.
  EXPECT_FALSE(File_Exists(scratch.dir().c_str()));
}

TEST(FileLayer, CreateNewRefusesAnExistingFile) {
  ScratchDir scratch;
  const std::string path = scratch.Path("f");
  FileHandle file = File_CreateNew(path.c_str());
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(File_Write(file, "abc", 3), 3);
  EXPECT_EQ(File_Close(file), 0);
  // An existing file gives kNoFile, and the check after it shows that the refusal did not truncate
  // the contents.
  EXPECT_EQ(File_CreateNew(path.c_str()), kNoFile);
  EXPECT_EQ(ReadFileBytes(path), "abc");
}

TEST(FileLayer, TempDirEndsInASeparator) {
  char dir[600];
  ASSERT_EQ(File_TempDir(dir, sizeof(dir)), 0);
  std::string s(dir);
  ASSERT_FALSE(s.empty());
  // The separator at the end lets a file name be appended directly.
  EXPECT_TRUE(IsPathSeparator(s.back()));
  char tiny[2];
  // A buffer too small for the path has to give an error, not a shortened directory.
  EXPECT_EQ(File_TempDir(tiny, sizeof(tiny)), -1);
}

}  // namespace
}  // namespace velt
