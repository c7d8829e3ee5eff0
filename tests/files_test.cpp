// Files of a directory shared with other programs and accounts.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <QIODevice>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace mabeluta::platform {
namespace {

namespace fs = std::filesystem;

std::span<const unsigned char> bytesOf(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  fs::path dir{tmp.path().toStdString()};

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
};

// The two ways of putting a file in place, as the callers use them.
bool replaceWith(const fs::path& path, const std::string& text) {
  return ReplaceFile(path, bytesOf(text));
}
bool writeAndReadBack(const fs::path& path, const std::string& text) {
  return WriteAndReadBack(path, bytesOf(text), [](QIODevice&) {});
}
using Put = bool (*)(const fs::path&, const std::string&);

// In a shared directory the umask decides who may use a new file (the game's launcher sets
// 007 there): a new file gets 0666 less the umask, and so does one that replaces a file of
// other permissions, whoever made that one.
TEST_F(FilesTest, NewFilesGetTheirPermissionsFromTheUmaskOnly) {
  struct Case {
    mode_t umask;
    mode_t before;  // 0: no file before
    mode_t after;
  };
  const Case cases[] = {
      {007, 0, 0660}, {007, 0600, 0660}, {007, 0666, 0660},
      {022, 0, 0644}, {022, 0600, 0644}, {077, 0666, 0600},
  };
  const mode_t saved = ::umask(022);
  for (const Put put : {Put{replaceWith}, Put{writeAndReadBack}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("umask " + std::to_string(c.umask) + ", before " + std::to_string(c.before));
      const fs::path path = dir / "file";
      fs::remove(path);
      if (c.before != 0) {
        std::ofstream(path) << "old";
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
      }
      ::umask(c.umask);
      ASSERT_TRUE(put(path, "new"));
      ::umask(022);
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 07777, c.after);
      EXPECT_EQ(contentOf(path), "new");
    }
  }
  ::umask(saved);
  EXPECT_EQ(names(), (std::vector<std::string>{"file"}));  // no temporary file left
}

// A link that appears in the place of a file is replaced itself, wherever it points, and
// what it points to is left alone.
TEST_F(FilesTest, ALinkInThePlaceOfTheFileIsReplacedNotWrittenThrough) {
  std::ofstream(dir / "target") << "target";
  for (const Put put : {Put{replaceWith}, Put{writeAndReadBack}}) {
    for (const char* target : {"target", "missing"}) {
      SCOPED_TRACE(target);
      fs::remove(dir / "name");
      fs::create_symlink(dir / target, dir / "name");
      ASSERT_TRUE(put(dir / "name", "new"));
      EXPECT_FALSE(fs::is_symlink(dir / "name"));
      EXPECT_EQ(contentOf(dir / "name"), "new");
    }
  }
  EXPECT_EQ(contentOf(dir / "target"), "target");
  EXPECT_EQ(names(), (std::vector<std::string>{"name", "target"}));
}

// A directory under the name stays as it is: putting a file there fails, and nothing is left
// behind.
TEST_F(FilesTest, ADirectoryInThePlaceOfTheFileStaysAndThePutFails) {
  fs::create_directory(dir / "name");
  std::ofstream(dir / "name" / "inside") << "inside";
  for (const Put put : {Put{replaceWith}, Put{writeAndReadBack}}) {
    EXPECT_FALSE(put(dir / "name", "new"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / "name")));
    EXPECT_EQ(contentOf(dir / "name" / "inside"), "inside");
    EXPECT_EQ(names(), (std::vector<std::string>{"name"}));
  }
}

// Another program may put its own file under the name between the write and the read: the
// read still sees the bytes this one wrote.
TEST_F(FilesTest, ReadBackSeesItsOwnBytesWhateverIsPutUnderTheNameMeanwhile) {
  const fs::path path = dir / "TP.MBD";
  std::string readBack;
  ASSERT_TRUE(WriteAndReadBack(path, bytesOf("mine"), [&](QIODevice& file) {
    ASSERT_TRUE(ReplaceFile(path, bytesOf("theirs")));
    readBack = file.readAll().toStdString();
  }));
  EXPECT_EQ(readBack, "mine");
  EXPECT_EQ(contentOf(path), "theirs");
}

// A link is refused by the open itself; a directory and a pipe read nothing, and the pipe
// never makes the read wait for a writer.
TEST_F(FilesTest, ReadingNeverFollowsALinkNorWaitsOnAPipe) {
  std::ofstream(dir / "plain") << "abcdef";
  fs::create_symlink(dir / "plain", dir / "link");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::vector<unsigned char> buffer(4);
  EXPECT_EQ(ReadWithoutFollowing(dir, "plain", buffer), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abcd");
  std::vector<unsigned char> large(100);
  EXPECT_EQ(ReadWithoutFollowing(dir, "plain", large), 6u);
  EXPECT_EQ(ReadWithoutFollowing(dir, "folder", large), 0u);
  EXPECT_EQ(ReadWithoutFollowing(dir, "pipe", large), 0u);
  EXPECT_FALSE(ReadWithoutFollowing(dir, "link", large));
  EXPECT_FALSE(ReadWithoutFollowing(dir, "missing", large));

  EXPECT_TRUE(IsPlainFile(dir / "plain"));
  EXPECT_TRUE(IsAbsentOrPlainFile(dir / "plain"));
  EXPECT_TRUE(IsAbsentOrPlainFile(dir / "missing"));
  EXPECT_FALSE(IsPlainFile(dir / "missing"));
  for (const char* other : {"link", "folder", "pipe"}) {
    EXPECT_FALSE(IsPlainFile(dir / other)) << other;
    EXPECT_FALSE(IsAbsentOrPlainFile(dir / other)) << other;
  }
}

}  // namespace
}  // namespace mabeluta::platform

#endif
