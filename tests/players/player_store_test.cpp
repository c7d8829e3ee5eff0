/*
 * Tests PlayerStore against player files written and read in a test directory, using the fixture's
 * helpers add, bytesOf, setBytes, pathOf and everything to make, inspect and snapshot files. A
 * written file interleaves the 42 record bytes, each shifted by format::kOffsets, with random
 * filler bytes. Two check bytes follow, derived from the signed byte sum of those 84 bytes plus
 * the file name, and then a zero byte. Reads report -1 for a file that fails the check or is
 * missing, short, not a regular file or a link. Writes return 1 for refused names and leave every
 * path as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "player_dir.h"
#include "players/PlayerStore.h"
#include "tests/FileSizeLimit.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace mabeluta::players {
namespace {

namespace fs = std::filesystem;
using testing::PlayerDirTest;

using PlayerStoreTest = PlayerDirTest;

// "まべるた": twelve bytes of 0xE3.. and 0x82.., all negative as signed bytes.
const std::string kJapaneseName = "まべるた";
// 26 bytes: eight three-byte characters and two letters.
const std::string kJapanesePassword = "パスワードです秘aZ";

// Adds the bytes as signed 8-bit values, the way the check value counts them: "ami.MBP" gives
// 97+109+105+46+77+66+80 = 580, while each 0xE3 lead byte of a Japanese character counts as -29.
int32_t signedSum(std::string_view bytes) {
  int32_t sum = 0;
  for (char c : bytes) sum += static_cast<int8_t>(c);
  return sum;
}

// One write-then-read case: the name picks the file name, and the score and password must come
// back unchanged.
struct RoundTrip {
  std::string name;
  int32_t score;
  std::string password;
};

// Covers the edges of each field: score 0 and INT32_MAX, one-letter and 26-byte passwords, a dot
// inside the name, multibyte text and a name of exactly kMaxNameBytes.
TEST_F(PlayerStoreTest, ReadsBackWhatWasWritten) {
  const RoundTrip cases[] = {
      {"ami", 0, "a"},
      {"ken", 1234, "Secret"},
      {"a.b", 2147483647, "x"},
      {"yui", 99, "abcdefghijklmnopqrstuvwxyz"},
      {kJapaneseName, 500, kJapanesePassword},
      {std::string(kMaxNameBytes, 'n'), 7, "pw"},
  };
  for (const RoundTrip& c : cases) {
    // WritePlayerFile returns 0 on success and 1 otherwise; ASSERT ends the test so a failed write
    // is not followed by a misleading read.
    ASSERT_EQ(store.WritePlayerFile(c.name + ".MBP", c.score, c.password), 0) << c.name;
    const PlayerData read = store.ReadPlayerFile(c.name + ".MBP");
    EXPECT_EQ(read.bestScore, c.score) << c.name;
    EXPECT_EQ(read.password, c.password) << c.name;
    EXPECT_TRUE(store.CanOpen(c.name + ".MBP")) << c.name;
  }
}

// Expected decoded content: the score as eleven characters of decimal text with a point and
// trailing zeros, a zero byte, the password zero-padded to 26 bytes, and "0000", so 12 + 26 + 4 =
// 42 bytes.
struct Layout {
  int32_t score;
  std::string password;
  std::string record;  // the 42 bytes before encoding
};

TEST_F(PlayerStoreTest, FileHoldsTheEncodedRecordFillersAndCheckBytes) {
  using namespace std::string_literals;
  const Layout cases[] = {
      {1234, "pw",
       "1234.000000\0"s
       "pw" +
           std::string(24, '\0') + "0000"},
      {0, "a",
       "0.000000000\0"s
       "a" +
           std::string(25, '\0') + "0000"},
      {2147483647, "abcdefghijklmnopqrstuvwxyz",
       "2147483647.\0"s
       "abcdefghijklmnopqrstuvwxyz0000"},
  };
  for (const Layout& c : cases) {
    // Guards the hand-written record, since a miscounted padding would make the byte checks below
    // meaningless.
    ASSERT_EQ(c.record.size(), format::kRecordBytes);
    ASSERT_EQ(store.WritePlayerFile("ami.MBP", c.score, c.password), 0);
    const std::string bytes = bytesOf("ami.MBP");
    ASSERT_EQ(bytes.size(), kPlayerFileBytes);
    for (size_t k = 0; k < format::kRecordBytes; ++k) {
      // Byte 2k holds record[k] plus kOffsets[k] modulo 256, so subtracting the offset in uint8_t
      // arithmetic recovers the record byte.
      EXPECT_EQ(static_cast<uint8_t>(bytes[2 * k] - format::kOffsets[k]),
                static_cast<uint8_t>(c.record[k]))
          << "record byte " << k << " of score " << c.score;
      // Odd positions 1, 3, ..., 83 are fillers; only their range is fixed, as their values are
      // drawn on each write.
      const auto filler = static_cast<uint8_t>(bytes[2 * k + 1]);
      EXPECT_TRUE(filler >= format::kFillerFirst && filler <= format::kFillerLast) << filler;
    }
    // The check value V is the signed sum of all 84 stored bytes, fillers included, plus the
    // signed sum of the file name, so the name is part of what is checked.
    const int32_t v = signedSum(bytes.substr(0, 84)) + signedSum("ami.MBP");
    const auto check = format::CheckBytes(v);
    EXPECT_EQ(static_cast<uint8_t>(bytes[84]), check[0]);
    EXPECT_EQ(static_cast<uint8_t>(bytes[85]), check[1]);
    // Byte 86 is written as zero, though a later test shows reads do not examine it.
    EXPECT_EQ(bytes[86], '\0');
  }
}

// Walks all 65536 values from -32768 to 32767; the bitset has exactly 65536 slots and no key
// repeats, so every pair of check bytes is used once and any two V closer than 65536 get different
// pairs.
TEST(CheckBytes, DifferForEveryTwoValuesOfVLessThan65536Apart) {
  // Covers every V a file can have (|V| < 30000) and every move of one byte (1..255).
  std::bitset<65536> seen;
  for (int32_t v = -32768; v <= 32767; ++v) {
    const auto check = format::CheckBytes(v);
    const size_t key = size_t{check[0]} << 8 | check[1];
    EXPECT_FALSE(seen[key]) << "V " << v;
    seen[key] = true;
  }
  // CheckBytes depends on V modulo 65536, so -1 and 65535 map to the same pair.
  EXPECT_EQ(format::CheckBytes(-1), format::CheckBytes(65535));  // defined for negative V
}

// Adding a nonzero delta modulo 256 to one byte moves its signed value by between -255 and 255 but
// never by zero, so V changes and the stored check bytes stop matching; changing byte 84 or 85
// breaks the match directly.
TEST_F(PlayerStoreTest, EveryChangedByteOfStoredAndCheckBytesIsCaught) {
  for (const std::string& name : {std::string("ami"), kJapaneseName}) {
    const std::string fileName = name + ".MBP";
    ASSERT_EQ(store.WritePlayerFile(fileName, 123456, kJapanesePassword), 0);
    const std::string good = bytesOf(fileName);
    for (size_t position = 0; position < 86; ++position) {
      for (int delta : {1, 2, 0x55, 0x7F, 0x80, 0xAB, 0xFE, 0xFF}) {
        std::string bad = good;
        bad[position] = static_cast<char>(static_cast<uint8_t>(bad[position]) + delta);
        setBytes(fileName, bad);
        ASSERT_EQ(store.ReadPlayerFile(fileName).bestScore, -1)
            << name << " byte " << position << " + " << delta;
      }
    }
    // Restoring the original bytes shows the failures came from the changes and not from rewriting
    // the file.
    setBytes(fileName, good);
    EXPECT_EQ(store.ReadPlayerFile(fileName).bestScore, 123456);
  }
}

TEST_F(PlayerStoreTest, NegativeCheckValueRoundTrips) {
  // Appends the three-byte character while another still fits, so the name stays within
  // kMaxNameBytes and its signed sum is large and negative.
  std::string name;
  while (name.size() + 3 <= kMaxNameBytes) name += "ま";  // 0xE3 0x81 0xBE: all negative
  const std::string fileName = name + ".MBP";
  ASSERT_EQ(store.WritePlayerFile(fileName, 42, kJapanesePassword), 0);
  const std::string bytes = bytesOf(fileName);
  const auto stored = reinterpret_cast<const uint8_t*>(bytes.data());
  // CheckValue takes the 84 stored bytes and the file name; a negative V must still give check
  // bytes the read accepts.
  EXPECT_LT(format::CheckValue(std::span<const uint8_t, 84>(stored, 84), fileName), 0);
  EXPECT_EQ(store.ReadPlayerFile(fileName).bestScore, 42);
}

TEST_F(PlayerStoreTest, OnlyTheFirst87BytesCountAndByte86IsNotExamined) {
  add("ami", 800, "pw");
  const std::string good = bytesOf("ami.MBP");
  struct Case {
    std::string bytes;
    int32_t expected;
  };
  std::string changed86 = good;
  changed86[86] = 'X';
  // Bytes after the 87th are ignored and byte 86 may hold anything, but any file shorter than 87
  // bytes, an empty one included, reads as invalid.
  const Case cases[] = {
      {good + "trailing bytes", 800}, {changed86, 800}, {good.substr(0, 86), -1},
      {good.substr(0, 1), -1},        {"", -1},
  };
  for (const Case& c : cases) {
    setBytes("ami.MBP", c.bytes);
    EXPECT_EQ(store.ReadPlayerFile("ami.MBP").bestScore, c.expected) << c.bytes.size() << " bytes";
  }
  // A missing file also gives -1, and CanOpen reports false.
  EXPECT_EQ(store.ReadPlayerFile("nobody.MBP").bestScore, -1);
  EXPECT_FALSE(store.CanOpen("nobody.MBP"));
}

// Because the file name enters V, the same bytes under ken.MBP, yui.MBP or AMI.MBP fail the check,
// and case matters as 'A' counts 65 and 'a' 97; renaming back to ami.MBP makes the file valid
// again.
TEST_F(PlayerStoreTest, FileMovedOrCopiedToAnotherNameIsInvalid) {
  add("ami", 500, "pw");
  fs::copy_file(pathOf("ami.MBP"), pathOf("ken.MBP"));
  fs::rename(pathOf("ami.MBP"), pathOf("yui.MBP"));
  fs::copy_file(pathOf("yui.MBP"), pathOf("AMI.MBP"));
  EXPECT_EQ(store.ReadPlayerFile("ken.MBP").bestScore, -1);
  EXPECT_EQ(store.ReadPlayerFile("yui.MBP").bestScore, -1);
  EXPECT_EQ(store.ReadPlayerFile("AMI.MBP").bestScore, -1);
  fs::rename(pathOf("yui.MBP"), pathOf("ami.MBP"));
  EXPECT_EQ(store.ReadPlayerFile("ami.MBP").bestScore, 500);
}

// Fillers are drawn again on each write, so a second write of the same player differs somewhere
// while every even, record-carrying byte stays the same.
TEST_F(PlayerStoreTest, EachWriteDrawsNewFillersForTheSameContent) {
  add("ami", 300, "pw");
  const std::string first = bytesOf("ami.MBP");
  add("ami", 300, "pw");
  const std::string second = bytesOf("ami.MBP");
  EXPECT_NE(first, second);
  for (size_t k = 0; k < format::kRecordBytes; ++k) EXPECT_EQ(first[2 * k], second[2 * k]);
  EXPECT_EQ(store.ReadPlayerFile("ami.MBP").bestScore, 300);
}

TEST_F(PlayerStoreTest, UnsafeNamesAreRefusedBeforeAnythingIsOpened) {
  using namespace std::string_literals;
  // Valid player files where the unsafe names would lead, so a missing refusal shows.
  fs::create_directory(dir / "a");
  platform::Random otherRandom(1);
  // inA sits in dir/a, where "a/b.MBP" would lead, and outside writes x.MBP in outer, where
  // "../x.MBP" would lead, so following either name would read a valid file.
  PlayerStore inA(dir / "a", otherRandom);
  ASSERT_EQ(inA.WritePlayerFile("b.MBP", 10, "pw"), 0);
  PlayerStore outside(outer, otherRandom);
  ASSERT_EQ(outside.WritePlayerFile("x.MBP", 10, "pw"), 0);
  // Snapshot of every path, compared after the loop to show no refused call created or removed
  // anything.
  const auto before = everything();

  // The s suffix on "a\0b.MBP" keeps the embedded zero byte; without it the string would end after
  // "a".
  const std::string unsafe[] = {
      "a/b.MBP",
      "../x.MBP",
      "..\\x.MBP",
      "c:x.MBP",
      "a\nb.MBP",
      "a\0b.MBP"s,
      "tab\t.MBP",
      "\x7f.MBP",
      "\xff\xfe.MBP",                                // not UTF-8
      std::string(kMaxNameBytes + 1, 'n') + ".MBP",  // name over 115 bytes
      "",
      ".",
      "..",
  };
  for (const std::string& fileName : unsafe) {
    EXPECT_EQ(store.WritePlayerFile(fileName, 99, "pw"), 1) << fileName;
    EXPECT_EQ(store.ReadPlayerFile(fileName).bestScore, -1) << fileName;
    EXPECT_FALSE(store.CanOpen(fileName)) << fileName;
  }
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(inA.ReadPlayerFile("b.MBP").bestScore, 10);
  EXPECT_EQ(outside.ReadPlayerFile("x.MBP").bestScore, 10);

  // Dots alone do not get a name refused: "...MBP", "a.b.MBP" and ".x.MBP" are written and read
  // back.
  for (const char* allowed : {"...MBP", "a.b.MBP", ".x.MBP"}) {
    EXPECT_EQ(store.WritePlayerFile(allowed, 5, "pw"), 0) << allowed;
    EXPECT_EQ(store.ReadPlayerFile(allowed).bestScore, 5) << allowed;
  }
  // A password one byte over kMaxPasswordBytes is refused with 1 as well.
  EXPECT_EQ(store.WritePlayerFile("ami.MBP", 5, std::string(kMaxPasswordBytes + 1, 'p')), 1);
}

#ifndef _WIN32
// A directory, a named pipe and a link to a directory under .MBP names are refused by all three
// calls, and the refused write leaves the directory and the pipe in place.
TEST_F(PlayerStoreTest, DirectoriesAndPipesAreNeitherOpenedNorReplaced) {
  fs::create_directory(pathOf("dir.MBP"));
  ASSERT_EQ(mkfifo(pathOf("fifo.MBP").c_str(), 0644), 0);
  fs::create_directory_symlink(dir / "dir.MBP", pathOf("link.MBP"));
  for (const char* fileName : {"dir.MBP", "fifo.MBP", "link.MBP"}) {
    EXPECT_FALSE(store.CanOpen(fileName)) << fileName;
    EXPECT_EQ(store.ReadPlayerFile(fileName).bestScore, -1) << fileName;
    EXPECT_EQ(store.WritePlayerFile(fileName, 1, "pw"), 1) << fileName;
  }
  EXPECT_TRUE(fs::is_directory(pathOf("dir.MBP")));
  EXPECT_TRUE(fs::is_fifo(pathOf("fifo.MBP")));
}

// A link is never a player file, wherever it points: not listed, not found at login, read as
// invalid, and a save to its name is refused. Neither the link nor what it points to changes,
// and a link that points nowhere gets nothing made at its end.
TEST_F(PlayerStoreTest, LinksAreNeverFollowed) {
  // Through a link named after the player, both would read as valid files of that player.
  PlayerStore outside(outer, random);
  ASSERT_EQ(outside.WritePlayerFile("ken.MBP", 500, "pw"), 0);
  add("yui", 300);
  // yui's valid file is kept inside the directory under a name without .MBP, so only the link
  // yui.MBP could make it count.
  fs::rename(pathOf("yui.MBP"), pathOf("yui-data"));
  std::ofstream(outer / "notes.txt") << "someone's notes";

  // The "yui-data" target is relative, so it resolves inside dir next to the link.
  const std::pair<std::string, fs::path> links[] = {
      {"ken.MBP", outer / "ken.MBP"},      // a player file outside the directory
      {"yui.MBP", "yui-data"},             // a file of the directory itself
      {"notes.MBP", outer / "notes.txt"},  // any file the player may write
      {"gone.MBP", outer / "made-by-a-save"},
  };
  for (const auto& [name, target] : links) fs::create_symlink(target, pathOf(name));
  const auto before = everything();
  // bytesOf takes paths relative to dir, so "../ken.MBP" reaches the file that outside wrote in
  // outer.
  const std::string kenBytes = bytesOf("../ken.MBP"), yuiBytes = bytesOf("yui-data");

  EXPECT_TRUE(store.ListPlayerFiles().empty());
  for (const auto& [name, target] : links) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store.CanOpen(name));
    EXPECT_EQ(store.ReadPlayerFile(name).bestScore, -1);
    EXPECT_EQ(store.WritePlayerFile(name, 900, "pw"), 1);
    // SaveKeepingBest returns the given 900 while writing nothing, as the checks after the loop
    // confirm.
    EXPECT_EQ(store.SaveKeepingBest(name, 900, "pw"), 900);
    EXPECT_TRUE(fs::is_symlink(pathOf(name)));
    EXPECT_EQ(fs::read_symlink(pathOf(name)), target);
  }
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(bytesOf("../ken.MBP"), kenBytes);
  EXPECT_EQ(bytesOf("yui-data"), yuiBytes);
  EXPECT_EQ(bytesOf("../notes.txt"), "someone's notes");
}

using mabeluta::testing::FileSizeLimit;

// The 40-byte limit is below the 87 bytes a file needs, so both the replacing write and the
// creating write fail; the old file must keep its bytes, and the path snapshot shows no partial or
// extra file remains.
TEST_F(PlayerStoreTest, FailedWriteLeavesThePreviousFileWhole) {
  add("ami", 700, "secret");
  const std::string before = bytesOf("ami.MBP");
  {
    // The limit lasts until the end of this block, so the reads below run without it.
    FileSizeLimit limit(40);
    EXPECT_EQ(store.WritePlayerFile("ami.MBP", 900, "secret"), 1);
    EXPECT_EQ(store.WritePlayerFile("new.MBP", 0, "pw"), 1);
  }
  EXPECT_EQ(bytesOf("ami.MBP"), before);
  EXPECT_EQ(store.ReadPlayerFile("ami.MBP").bestScore, 700);
  EXPECT_EQ(everything(), (std::set<std::string>{"players", "players/ami.MBP"}));
}
#endif

// The name is cut at the first dot, then to at most 255 bytes without splitting a character: 254
// 'x' plus the two-byte é would need 256 bytes, so é is dropped and 254 bytes remain.
TEST(NameOfFile, IsThePartBeforeTheFirstDotWithinTheFirst255Bytes) {
  const std::string longName(300, 'x');
  const std::string split = std::string(254, 'x') + "é";  // é takes bytes 254 and 255
  const std::pair<std::string, std::string> cases[] = {
      {"ami.MBP", "ami"},
      {"a.b.MBP", "a"},
      {".MBP", ""},
      {"まべるた.mbp", "まべるた"},
      {"noext", "noext"},
      {longName, std::string(255, 'x')},
      {longName + ".MBP", std::string(255, 'x')},
      {split, std::string(254, 'x')},
  };
  for (const auto& [fileName, name] : cases) EXPECT_EQ(NameOfFile(fileName), name) << fileName;
}

// FitToBytes drops a character that would cross the limit: "aé" with limit 2 keeps "a" because é
// needs bytes 2 and 3, and "まべ" with 5 keeps only the first three-byte character.
TEST(FitToBytes, KeepsWholeCharactersOnly) {
  const std::tuple<std::string, size_t, std::string> cases[] = {
      {"abc", 2, "ab"},  {"abc", 3, "abc"},   {"aé", 2, "a"},
      {"まべ", 5, "ま"}, {"まべ", 6, "まべ"}, {"", 0, ""},
  };
  for (const auto& [text, limit, kept] : cases) EXPECT_EQ(FitToBytes(text, limit), kept) << text;
}

#ifndef _WIN32
// The listing leaves out other extensions, the two names that are empty before the first dot, a
// name over kMaxNameBytes, the colon, the non-UTF-8 name, the directory, the pipe and every link,
// while the extension matches in any case.
TEST_F(PlayerStoreTest, ListsPlainPlayerFilesSortedIgnoringCase) {
  const std::string longest = std::string(kMaxNameBytes, 'L') + ".MBP";
  const std::string tooLong = std::string(kMaxNameBytes + 1, 'T') + ".MBP";
  for (const std::string& name : {std::string("ken.MBP"),
                                  std::string("Ami.mbp"),
                                  std::string("bob.Mbp"),
                                  std::string("BOB.MBP"),
                                  std::string("a.b.MBP"),
                                  std::string("_x.MBP"),
                                  std::string("Zed.MBP"),
                                  std::string("Émile.MBP"),
                                  std::string("ébène.MBP"),
                                  std::string("まべるた.MBP"),
                                  std::string(".MBP"),
                                  longest,
                                  tooLong,
                                  std::string("x.MBPX"),
                                  std::string("y.MB"),
                                  std::string("z.txt"),
                                  std::string("MBP"),
                                  std::string(".hidden.MBP"),
                                  std::string("a:b.MBP"),
                                  std::string("\xff\xfe.MBP"),
                                  std::string("target.txt")}) {
    setBytes(name, "junk");  // listing never opens the files: junk is listed like any other
  }
  fs::create_directory(pathOf("dir.MBP"));
  ASSERT_EQ(mkfifo(pathOf("fifo.MBP").c_str(), 0644), 0);
  fs::create_directory_symlink(dir / "dir.MBP", pathOf("dirlink.MBP"));
  fs::create_symlink(dir / "missing", pathOf("broken.MBP"));
  fs::create_symlink(dir / "target.txt", pathOf("filelink.MBP"));  // a link is no player file

  // The order matches comparing ASCII letters in lowercase and other bytes as they are: '_' (0x5F)
  // sorts before 'a' (0x61), and Émile (0xC3 0x89) before ébène (0xC3 0xA9), both after every
  // ASCII name.
  const std::vector<std::string> expected = {
      "_x.MBP", "a.b.MBP", "Ami.mbp",   "BOB.MBP",   "bob.Mbp",      "ken.MBP",
      longest,  "Zed.MBP", "Émile.MBP", "ébène.MBP", "まべるた.MBP",
  };
  EXPECT_EQ(store.ListPlayerFiles(), expected);
}
#endif

// A store whose directory does not exist lists nothing rather than failing, just like an empty
// one.
TEST_F(PlayerStoreTest, ListingAMissingDirectoryGivesNothing) {
  PlayerStore gone(dir / "missing", random);
  EXPECT_TRUE(gone.ListPlayerFiles().empty());
  EXPECT_TRUE(store.ListPlayerFiles().empty());
}

}  // namespace
}  // namespace mabeluta::players
