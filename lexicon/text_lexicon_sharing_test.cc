// Text lexicons shared with other writers: changes are one critical section
// under the file lock (none is lost, a lock that cannot be had is an error),
// look-ups see other processes' changes, temporary files of killed saves are
// cleared, and a save keeps the file's identity (link, owner, read-only).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lexicon/file_test_fixtures.h"
#include "lexicon/text_lexicon.h"
#include "velt.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velt {
namespace {

class TextLexSharingTest : public ::testing::Test {
 protected:
  TextLexSharingTest() : path_(scratch_.Path("u.tlx")) {}
  ~TextLexSharingTest() override {
    for (TextLex* lex : open_) kTextLexOps.close(lex);
    TextLex_SetLockTimeoutForTesting(kTextLexLockTimeoutMs);
    TextLex_SetCheckIntervalForTesting(kTextLexCheckIntervalMs);
  }
  TextLex* Open(const std::string& path) {
    TextLex* lex = nullptr;
    EXPECT_EQ(TextLex_Open(path.c_str(), &lex), 0) << path;
    if (lex != nullptr) open_.push_back(lex);
    return lex;
  }
  int16_t Add(TextLex* lex, const char* word) {
    return kTextLexOps.add(lex, word, 'i', nullptr);
  }
  int16_t Find(TextLex* lex, const char* word) {
    return kTextLexOps.find(lex, word, true, nullptr, 0);
  }

  ScratchDir scratch_;
  std::string path_;
  std::vector<TextLex*> open_;
};

TEST_F(TextLexSharingTest, ChangeWhileAnotherWriterHoldsTheLockIsRefused) {
  const std::string original = "#LID 24941\r\nold\ti\r\n";
  WriteFileBytes(path_, original);
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  TextLex_SetLockTimeoutForTesting(50);
  FileHandle other = File_Lock(path_.c_str(), 1000);
  ASSERT_NE(other, kNoFile);
  // Before, a change that lost the race returned 0 and its word was gone.
  EXPECT_EQ(Add(lex, "new"), VELT_ERR_FILE_LOCKED);
  EXPECT_EQ(kTextLexOps.del(lex, "old"), VELT_ERR_FILE_LOCKED);
  EXPECT_EQ(kTextLexOps.clear(lex), VELT_ERR_FILE_LOCKED);
  EXPECT_EQ(ReadFileBytes(path_), original);
  EXPECT_EQ(Find(lex, "new"), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(Find(lex, "old"), 'i');
  File_Unlock(other);
  EXPECT_EQ(Add(lex, "new"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\nnew\ti\r\nold\ti\r\n");
}

// Threads of one process on separate lexicons of one file: the lock keeps
// their read-modify-write cycles apart just as it does for processes.
TEST_F(TextLexSharingTest, WritersOnSeparateLexiconsOfOneFileLoseNothing) {
  constexpr int kWriters = 8;
  constexpr int kWords = 40;
  WriteFileBytes(path_, "#LID 24941\r\n");
  std::vector<TextLex*> lexicons;
  for (int w = 0; w < kWriters; ++w) lexicons.push_back(Open(path_));
  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kWords; ++i) {
        std::string word = "w" + std::to_string(w) + "x" + std::to_string(i);
        if (Add(lexicons[w], word.c_str()) != 0) ++failures[w];
      }
    });
  }
  for (auto& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failures[w], 0) << w;
  TextLex* check = Open(path_);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(TempLex_Count(check->entries), kWriters * kWords);
}

// File systems stamp with a coarse clock and hand a freed inode to the
// next file: a save of the same size can carry the very stamp of the file it
// replaced. A stamp that says "unchanged" about a file changed moments ago
// is not believed, or the other writer's word would be saved away.
FileStamp g_fixed_stamp;
int16_t FixedStamp(const char*, FileStamp* stamp) {
  *stamp = g_fixed_stamp;
  return 0;
}

TEST_F(TextLexSharingTest, EqualStampOfARecentlyChangedFileIsNotBelieved) {
  WriteFileBytes(path_, "#LID 24941\r\nbase\ti\r\n");
  ASSERT_EQ(File_GetStamp(path_.c_str(), &g_fixed_stamp), 0);
  g_fixed_stamp.modTime =
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count();
  FileLayer same_stamp = kPlatformFileLayer;
  same_stamp.getStamp = FixedStamp;
  SetFileLayer(&same_stamp);
  TextLex* a = Open(path_);
  TextLex* b = Open(path_);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Add(b, "other"), 0);
  EXPECT_EQ(Add(a, "mine"), 0);
  SetFileLayer(nullptr);
  EXPECT_EQ(ReadFileBytes(path_),
            "#LID 24941\r\nbase\ti\r\nmine\ti\r\nother\ti\r\n");
}

TEST_F(TextLexSharingTest, LookUpsSeeAWordAnotherWriterAdded) {
  WriteFileBytes(path_, "#LID 24941\r\nold\ti\r\n");
  TextLex_SetCheckIntervalForTesting(0);
  TextLex* reader = Open(path_);
  TextLex* writer = Open(path_);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(Find(reader, "fresh"), VELT_ERR_WORD_NOT_FOUND);
  ASSERT_EQ(Add(writer, "fresh"), 0);
  // Before, the reader saw it only after a change of its own.
  EXPECT_EQ(Find(reader, "fresh"), 'i');
  ASSERT_EQ(kTextLexOps.del(writer, "old"), 0);
  EXPECT_EQ(Find(reader, "old"), VELT_ERR_WORD_NOT_FOUND);
  // An editor that rewrites the file in place is seen too.
  WriteFileBytes(path_, "plain\r\n");
  EXPECT_EQ(Find(reader, "plain"), 'i');
  EXPECT_EQ(kTextLexOps.language(reader), kLanguageUnspecified);
}

// Look-ups on one lexicon from several threads while another writer keeps
// changing the file: each look-up sees a whole copy, old or new.
TEST_F(TextLexSharingTest, ConcurrentLookUpsSurviveReloads) {
  WriteFileBytes(path_, "#LID 24941\r\nstay\ti\r\n");
#if defined(_WIN32)
  // Readers that open the file without pause keep Wine's MoveFileEx from
  // ever finding it closed; a few milliseconds between checks suffice.
  TextLex_SetCheckIntervalForTesting(20);
#else
  TextLex_SetCheckIntervalForTesting(0);
#endif
  TextLex* reader = Open(path_);
  TextLex* writer = Open(path_);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(writer, nullptr);
  std::atomic<bool> done{false};
  std::atomic<int> missing{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        if (Find(reader, "stay") != 'i') ++missing;
      }
    });
  }
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(Add(writer, ("n" + std::to_string(i)).c_str()), 0);
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(missing.load(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // next check
  EXPECT_EQ(Find(reader, "n59"), 'i');
}

TEST_F(TextLexSharingTest, TemporaryFilesOfKilledSavesAreRemovedByTheNextSave) {
  WriteFileBytes(path_, "#LID 24941\r\nold\ti\r\n");
  // What killed saves leave: named after the dictionary, 16 hex digits.
  const std::string stale[] = {path_ + "~0123456789abcdef.tmp",
                               path_ + "~fedcba9876543210.tmp"};
  for (const std::string& name : stale) WriteFileBytes(name, "half a save");
  // Look-alikes that are not ours stay.
  const std::string keep[] = {path_ + "~notours.tmp",
                              scratch_.Path("other.tlx~0123456789abcdef.tmp")};
  for (const std::string& name : keep) WriteFileBytes(name, "keep");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(Add(lex, "new"), 0);
  for (const std::string& name : stale) EXPECT_FALSE(File_Exists(name.c_str()));
  for (const std::string& name : keep) EXPECT_TRUE(File_Exists(name.c_str()));
  EXPECT_EQ(scratch_.FileCount(), 3);
}

TEST_F(TextLexSharingTest, LargeUnsortedFileLoadsInOrder) {
  // Descending order was the worst case of the insert-per-line load.
  std::string text = "#LID 24941\r\n";
  constexpr int kWords = 20000;
  for (int i = kWords - 1; i >= 0; --i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%05d", i);
    text += word;
    text += "\r\n";
  }
  text += "w00007\tathe\r\n";  // a second entry for a word: newest first
  WriteFileBytes(path_, text);
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(TempLex_Count(lex->entries), kWords + 1);
  for (int32_t i = 1; i < TempLex_Count(lex->entries); ++i) {
    ASSERT_LE(std::string(TempLex_Entry(lex->entries, i - 1)->word),
              std::string(TempLex_Entry(lex->entries, i)->word));
  }
  char other[64];
  EXPECT_EQ(kTextLexOps.find(lex, "w00007", true, other, 64), 'a');
  EXPECT_STREQ(other, "the");
  EXPECT_EQ(kTextLexOps.find(lex, "W19999", false, nullptr, 0), 'i');
}

#if !defined(_WIN32)
TEST_F(TextLexSharingTest, SaveThroughASymbolicLinkReplacesTheTarget) {
  ScratchDir elsewhere;
  const std::string target = elsewhere.Path("real.tlx");
  WriteFileBytes(target, "#LID 24941\r\nold\ti\r\n");
  ASSERT_EQ(symlink(target.c_str(), path_.c_str()), 0);
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(Add(lex, "new"), 0);
  struct stat info;
  ASSERT_EQ(lstat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));  // before: replaced by a plain file
  EXPECT_EQ(ReadFileBytes(target), "#LID 24941\r\nnew\ti\r\nold\ti\r\n");
  EXPECT_EQ(elsewhere.FileCount(), 1);
  EXPECT_EQ(scratch_.FileCount(), 1);
}

TEST_F(TextLexSharingTest, ReadOnlyDictionaryIsNotChanged) {
  const std::string original = "#LID 24941\r\nold\ti\r\n";
  WriteFileBytes(path_, original);
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  // Even for the superuser, whom the permission bits do not stop.
  EXPECT_EQ(Add(lex, "new"), VELT_ERR_WRITE);
  EXPECT_EQ(kTextLexOps.del(lex, "old"), VELT_ERR_WRITE);
  EXPECT_EQ(ReadFileBytes(path_), original);
  EXPECT_EQ(Find(lex, "new"), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(Find(lex, "old"), 'i');
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(TextLexSharingTest, SaveKeepsOwnerGroupAndMode) {
  WriteFileBytes(path_, "#LID 24941\r\nold\ti\r\n");
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  // As root, the file of another user: before, it became root's and its
  // owner was locked out of it.
  const uid_t owner = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  if (root) {
    ASSERT_EQ(chown(path_.c_str(), owner, group), 0);
  }
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(Add(lex, "new"), 0);
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Processes adding different words to one file at the same time: before
// the file lock, 8 writers of 200 words kept 243 to 819 of the 1,600.
TEST_F(TextLexSharingTest, ProcessesAddingAtOnceLoseNoWord) {
  constexpr int kWriters = 8;
  constexpr int kWords = 200;
  WriteFileBytes(path_, "#LID 24941\r\n");
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TextLex* lex = nullptr;
      if (TextLex_Open(path_.c_str(), &lex) != 0) _exit(2);
      int failed = 0;
      for (int i = 0; i < kWords; ++i) {
        std::string word = "p" + std::to_string(w) + "w" + std::to_string(i);
        if (kTextLexOps.add(lex, word.c_str(), 'i', nullptr) != 0) ++failed;
      }
      kTextLexOps.close(lex);
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(TempLex_Count(lex->entries), kWriters * kWords);
  EXPECT_EQ(scratch_.FileCount(), 1);
}
#endif

}  // namespace
}  // namespace velt
