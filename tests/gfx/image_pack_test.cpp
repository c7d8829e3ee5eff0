/*
 * Tests the reading and unpacking of the image pack: a file Mabeluta.MBD of 42 BMP records laid
 * end to end, a 16-colour one first and 256-colour ones after it. ReadImagePack reads the file
 * from a directory and gives nothing when it is absent or short. UnpackImagePack then places each
 * record into its entry of a PictureTable, by way of a scratch file TP.MBD in the same directory
 * that is left holding the last record. The tests cover the bytes of the built pack, where each
 * record lands, the scratch file in hostile or unwritable directories, damaged records, starts
 * running at the same time, and a pack assembled from bitmaps written by ImageMagick.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/ImagePack.h"
#include "tests/FileSizeLimit.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using mabeluta::gfx::kPackBytes;
using mabeluta::gfx::kPackImages;
using mabeluta::gfx::kTableEntries;
using mabeluta::gfx::PackDecodeError;
using mabeluta::gfx::PackLengthOf;
using mabeluta::gfx::PackOffsetOf;
using mabeluta::gfx::PictureTable;
using mabeluta::gfx::ReadImagePack;
using mabeluta::gfx::TableEntryOf;
using mabeluta::gfx::UnpackImagePack;

namespace {

using Bytes = std::vector<unsigned char>;

// A missing or unreadable file gives an empty vector.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so a shorter write fully replaces an older, longer file.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Read once per test process from the path the build defines, then shared by every test.
const Bytes& BuiltPack() {
  static const Bytes pack = ReadFile(MABELUTA_BUILT_PACK);
  return pack;
}

// Record bounds come from the library's own PackOffsetOf and PackLengthOf; the built-pack test
// pins two of the offsets independently.
Bytes Record(const Bytes& pack, int k) {
  const auto begin = pack.begin() + PackOffsetOf(k);
  return Bytes(begin, begin + PackLengthOf(k));
}

// Little-endian, as in BMP headers. The top byte is widened before the shift, because a byte of
// 0x80 or more shifted 24 places as an int would overflow.
uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// Little-endian write in place; the caller keeps at + 4 within the buffer.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Where each pack image must land in the picture table, written out by hand from the format.
constexpr std::array<int, kPackImages> kDocumentedEntry = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 23,
    25, 26, 27, 28, 29, 30, 31, 32, 34, 36, 37, 38, 39, 40, 41, 42, 43, 11, 22, 33, 44};

// The three entries no pack image fills; they must stay empty after unpacking.
bool IsUnusedEntry(int entry) {
  return entry == 13 || entry == 24 || entry == 35;
}

// A working directory of its own for each test.
class PackDir : public ::testing::Test {
 protected:
  // Goes through UTF-16, so a temporary path with non-ASCII characters survives.
  fs::path dir() const { return fs::path(temp_.path().toStdU16String()); }
  fs::path scratch() const { return dir() / "TP.MBD"; }
  // Writes under the file name the reader looks for.
  void PutPack(const Bytes& pack) const { WriteFile(dir() / "Mabeluta.MBD", pack); }

  // A fresh directory per test, removed with the fixture.
  QTemporaryDir temp_;
};

// ---- The pack our build draws --------------------------------------------------------------

TEST(BuiltPack, EveryRecordIsAnUncompressedBottomUpBmpOfItsExactLength) {
  // The built pack must be exactly kPackBytes: one 630-byte record and 41 of 2102 bytes each.
  const Bytes& pack = BuiltPack();
  ASSERT_EQ(pack.size(), static_cast<size_t>(kPackBytes));
  // 630 = 14 + 40 + 16 * 4 header bytes plus 32 rows of 16 bytes. Record 41 starts at 630 + 40 *
  // 2102 = 84710.
  EXPECT_EQ(PackOffsetOf(1), 630);
  EXPECT_EQ(PackOffsetOf(41), 84710);
  for (int k = 0; k < kPackImages; ++k) {
    SCOPED_TRACE("pack image " + std::to_string(k));
    const Bytes r = Record(pack, k);
    // Record 0, the background, is 4 bits per pixel; all others are 8.
    const uint16_t bits = k == 0 ? 4 : 8;
    const uint32_t colours = k == 0 ? 16 : 256;
    EXPECT_EQ(r[0], 'B');
    EXPECT_EQ(r[1], 'M');
    EXPECT_EQ(U32(r, 2), r.size());                // file size
    // The header offsets read here are BMP's: 2 file size, 10 pixel offset, 14 info header size,
    // 18 width, 22 height, 26 planes, 28 bits, 30 compression and 46 colours used.
    EXPECT_EQ(U32(r, 10), 14 + 40 + 4 * colours);  // pixel data right after the colour table
    EXPECT_EQ(U32(r, 14), 40u);                    // BITMAPINFOHEADER
    EXPECT_EQ(static_cast<int32_t>(U32(r, 18)), 32);
    EXPECT_EQ(static_cast<int32_t>(U32(r, 22)), 32);  // positive: bottom-up rows
    EXPECT_EQ(U16(r, 26), 1);
    EXPECT_EQ(U16(r, 28), bits);
    EXPECT_EQ(U32(r, 30), 0u);  // BI_RGB, no compression
    // A colours-used count of 0 means a full palette for the bit depth.
    EXPECT_TRUE(U32(r, 46) == colours || U32(r, 46) == 0u);
    // Rows have no padding because 32 pixels at 4 or 8 bits are already a multiple of 4 bytes:
    // 1078 + 32 * 32 = 2102.
    EXPECT_EQ(U32(r, 10) + 32u * (32u * bits / 8u), r.size());
  }
}

TEST_F(PackDir, BuiltPackLoadsEveryPictureIntoItsEntry) {
  PutPack(BuiltPack());
  const auto pack = ReadImagePack(dir());
  ASSERT_TRUE(pack);
  PictureTable table;
  ASSERT_TRUE(UnpackImagePack(dir(), *pack, table));
  for (int k = 0; k < kPackImages; ++k) {
    SCOPED_TRACE("pack image " + std::to_string(k));
    const Bytes r = Record(BuiltPack(), k);
    // Qt decoding the same bytes on its own is the reference for what each entry must hold.
    const QImage direct = QImage::fromData(r.data(), static_cast<int>(r.size()), "BMP");
    const QImage& loaded = table.entry(kDocumentedEntry[static_cast<size_t>(k)]);
    EXPECT_EQ(loaded.size(), QSize(32, 32));
    // Compared after converting to RGB32, so a different stored format or palette order does not
    // count as a difference.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32),
              direct.convertToFormat(QImage::Format_RGB32));
  }
  for (int entry : {13, 24, 35}) EXPECT_TRUE(table.entry(entry).isNull()) << entry;
}

// ---- The picture table ---------------------------------------------------------------------

TEST(PictureTable, PackImagesFillEveryEntryButThreeOnceEach) {
  // Counts how often each entry is a target; each entry except the three unused ones must be hit
  // exactly once, so no two images share an entry.
  std::array<int, kTableEntries> uses{};
  for (int k = 0; k < kPackImages; ++k) {
    EXPECT_EQ(TableEntryOf(k), kDocumentedEntry[static_cast<size_t>(k)]) << "pack image " << k;
    ++uses[static_cast<size_t>(TableEntryOf(k))];
  }
  for (int e = 0; e < kTableEntries; ++e)
    EXPECT_EQ(uses[static_cast<size_t>(e)], IsUnusedEntry(e) ? 0 : 1) << e;
  // Image numbers outside 0..41 throw instead of mapping anywhere.
  EXPECT_THROW(TableEntryOf(-1), std::out_of_range);
  EXPECT_THROW(TableEntryOf(42), std::out_of_range);
}

// A pack whose record k is a picture of one colour of its own, so that every entry tells which
// record it came from.
QRgb ColourOf(int k) {
  // The red channel 40 + 5k differs for every k from 0 to 41 and stays within 45..245, so each
  // colour names one record.
  return qRgb(40 + 5 * k, 250 - 5 * k, (k * 67) % 256);
}

// Palettes are sized like the built records, 16 colours for record 0 and 256 for the rest, and
// each BMP Qt writes is checked against the expected record length so the pack keeps its layout.
Bytes ColourCodedPack() {
  Bytes pack;
  for (int k = 0; k < kPackImages; ++k) {
    QImage picture(32, 32, QImage::Format_Indexed8);
    QList<QRgb> table(k == 0 ? 16 : 256, qRgb(0, 0, 0));
    table[3] = ColourOf(k);
    picture.setColorTable(table);
    // Every pixel takes palette index 3, the record's own colour.
    picture.fill(3);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(picture);
    EXPECT_EQ(bmp.size(), PackLengthOf(k));
    pack.insert(pack.end(), bmp.begin(), bmp.end());
  }
  return pack;
}

TEST_F(PackDir, EachRecordLandsInItsDocumentedEntryWithTheStageTwoSixesExchanged) {
  PutPack(ColourCodedPack());
  PictureTable table;
  ASSERT_TRUE(UnpackImagePack(dir(), *ReadImagePack(dir()), table));
  for (int k = 0; k < kPackImages; ++k) {
    const QImage& picture = table.entry(kDocumentedEntry[static_cast<size_t>(k)]);
    ASSERT_FALSE(picture.isNull()) << k;
    EXPECT_EQ(picture.pixel(5, 5), ColourOf(k)) << "pack image " << k;
  }
  // Face 6 at clearing stage 2: variant 2 (record 27) in entry 31, variant 1 (28) in 32.
  EXPECT_EQ(table.entry(31).pixel(0, 0), ColourOf(27));
  // Entry 32 holds record 28 after the exchange.
  EXPECT_EQ(table.entry(32).pixel(0, 0), ColourOf(28));
  // picture() looks up by pack image number, not by entry, so record 28 is found through the
  // exchange.
  EXPECT_EQ(table.picture(28).pixel(0, 0), ColourOf(28));
  for (int entry : {13, 24, 35}) EXPECT_TRUE(table.entry(entry).isNull()) << entry;
}

// ---- Reading: pack length ------------------------------------------------------------------

TEST_F(PackDir, OnlyAPackOfAtLeastTheFullLengthIsRead) {
  struct Case {
    const char* name;
    // -1 means no pack file at all.
    long length;  // -1: no pack file
    bool loads;
  };
  const Case cases[] = {
      {"exact", kPackBytes, true},
      {"longer", kPackBytes + 500, true},
      {"one byte short", kPackBytes - 1, false},
      {"empty", 0, false},
      {"none", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's file so that cases stay independent.
    fs::remove(dir() / "Mabeluta.MBD");
    if (c.length >= 0) {
      Bytes pack = BuiltPack();
      // Pads with 0xAB when lengthening, or truncates when shortening.
      pack.resize(static_cast<size_t>(c.length), 0xAB);
      PutPack(pack);
    }
    const auto read = ReadImagePack(dir());
    ASSERT_EQ(read.has_value(), c.loads);
    if (!c.loads) continue;
    // The read stops at kPackBytes, so the padding is not part of the result.
    EXPECT_EQ(*read, BuiltPack());  // the extra bytes are never read
    PictureTable table;
    EXPECT_TRUE(UnpackImagePack(dir(), *read, table));
  }
}

TEST_F(PackDir, ScratchFileIsLeftHoldingTheLastPictureOverAnOlderFile) {
  // 5000 bytes is longer than any record; an old tail left behind would show up as extra length.
  WriteFile(scratch(), Bytes(5000, 'x'));
  PutPack(BuiltPack());
  PictureTable table;
  ASSERT_TRUE(UnpackImagePack(dir(), *ReadImagePack(dir()), table));
  EXPECT_EQ(ReadFile(scratch()), Record(BuiltPack(), 41));
  // Exactly the last record's 2102 bytes, so the old file was truncated, not written over in
  // place.
  EXPECT_EQ(ReadFile(scratch()).size(), 2102u);
}

#ifndef _WIN32
// A link in the scratch file's place is replaced by the scratch file itself: nothing is written
// where it points, outside the directory or inside it, and nothing is made at its end.
TEST_F(PackDir, LinkInThePlaceOfTheScratchFileIsReplacedNotWrittenThrough) {
  PutPack(BuiltPack());
  QTemporaryDir elsewhere;
  const fs::path outside = fs::path(elsewhere.path().toStdU16String()) / "notes.txt";
  WriteFile(outside, Bytes(7, 'n'));
  WriteFile(dir() / "inside.txt", Bytes(9, 'i'));
  // Three link targets: a file outside the directory, a file inside it, and a path that does not
  // exist.
  for (const fs::path& target : {outside, dir() / "inside.txt", dir() / "nothing-here"}) {
    SCOPED_TRACE(target.string());
    fs::remove(scratch());
    fs::create_symlink(target, scratch());
    PictureTable table;
    ASSERT_TRUE(UnpackImagePack(dir(), *ReadImagePack(dir()), table));
    // The link itself has been replaced by a regular file.
    EXPECT_FALSE(fs::is_symlink(scratch()));
    EXPECT_EQ(ReadFile(scratch()), Record(BuiltPack(), 41));
  }
  // Both targets keep their contents, and the dangling one is never created.
  EXPECT_EQ(ReadFile(outside), Bytes(7, 'n'));
  EXPECT_EQ(ReadFile(dir() / "inside.txt"), Bytes(9, 'i'));
  EXPECT_FALSE(fs::exists(dir() / "nothing-here"));
}

// Whether a start in dir loads every picture of ColourCodedPack() whole into its entry.
bool LoadsColourCodedPackIntact(const fs::path& dir) {
  // Returns false on any failure, a thrown PackDecodeError included, so a child process can report
  // its outcome with an exit code alone.
  const auto pack = ReadImagePack(dir);
  PictureTable table;
  try {
    if (!pack || !UnpackImagePack(dir, *pack, table)) return false;
  } catch (const PackDecodeError&) {
    return false;
  }
  for (int k = 0; k < kPackImages; ++k) {
    const QImage& picture = table.picture(k);
    if (picture.size() != QSize(32, 32)) return false;
    // Every pixel is checked, so a picture taken from a half-written scratch file or from another
    // record is caught.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (picture.pixel(x, y) != ColourOf(k)) return false;
  }
  return true;
}

// Ten games starting at the same moment in one directory, again and again: every one of them
// loads every picture whole and in its place, none gets another's picture or a half-written
// one, and the directory is left with the pack and the scratch file only.
TEST_F(PackDir, TenStartsAtOnceInOneDirectoryAllLoadEveryPictureIntact) {
  PutPack(ColourCodedPack());
  constexpr int kStarts = 10;
  constexpr int kRounds = 5;
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    int start[2];
    // A start gate for this round's children.
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> games;
    for (int g = 0; g < kStarts; ++g) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // Each child closes its copy of the write end; otherwise its read would never see end of
        // file when the parent closes.
        close(start[1]);
        char c;
        (void)!read(start[0], &c, 1);  // all go when the pipe closes
        // _exit leaves at once, without running the test framework's or the process's exit
        // handlers in the child.
        _exit(LoadsColourCodedPackIntact(dir()) ? 0 : 1);
      }
      games.push_back(pid);
    }
    // Closing the last write end ends every child's read together.
    close(start[0]);
    close(start[1]);
    for (const pid_t pid : games) {
      int status = 0;
      // A child that was killed or exited nonzero counts as a failure.
      if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ++failures;
    }
  }
  EXPECT_EQ(failures, 0) << "of " << kStarts * kRounds << " starts";
  std::vector<std::string> left;
  // The listing must show that no stray scratch or temporary file was left by any start.
  for (const auto& entry : fs::directory_iterator(dir())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Mabeluta.MBD", "TP.MBD"}));
}
#endif

TEST_F(PackDir, BufferShorterThanThePackIsRefusedUnread) {
  PictureTable table;
  // A buffer one byte short is refused before any scratch file is made.
  EXPECT_FALSE(UnpackImagePack(dir(), Bytes(kPackBytes - 1), table));
  EXPECT_FALSE(fs::exists(scratch()));
}

// ---- Unpacking: a working directory that cannot take the scratch file ----------------------

struct Unwritable {
  const char* name;
  // Prepares the directory; returns the directory to unpack in, or empty to skip the case.
  std::function<fs::path(const fs::path&)> prepare;
  // 600 is less than even the first record's 630 bytes, so no record can be written whole.
  size_t diskBytes = 0;  // when not 0, no file can grow beyond this many bytes
};

void PrintTo(const Unwritable& u, std::ostream* os) {
  *os << u.name;
}

// Each case gets its own fresh PackDir directory.
class UnwritableDir : public PackDir, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableDir, UnpackingFailsAndLeavesTheTableEmpty) {
  const fs::path target = GetParam().prepare(dir());
  // An empty path from prepare skips the case.
  if (target.empty()) GTEST_SKIP() << "not possible for this user or system";
  PictureTable table;
  bool ok = false;
  if (GetParam().diskBytes == 0) {
    ok = UnpackImagePack(target, BuiltPack(), table);
  } else {
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit";
#else
    // The file size limit holds only while full lives, which covers just the unpacking.
    mabeluta::testing::FileSizeLimit full(GetParam().diskBytes);
    ok = UnpackImagePack(target, BuiltPack(), table);
#endif
  }
  // Gives the owner full rights back so the directory can be removed afterwards.
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_FALSE(ok);
  // A failed unpack must leave every entry empty, not partly filled.
  for (int e = 0; e < kTableEntries; ++e) EXPECT_TRUE(table.entry(e).isNull()) << e;
}

INSTANTIATE_TEST_SUITE_P(ScratchFile, UnwritableDir,
                         ::testing::Values(Unwritable{"PathThroughARegularFile",
                                                      [](const fs::path& d) {
                                                        // A regular file used as the directory, so no
                                                        // scratch file can be made under it.
                                                        WriteFile(d / "file", Bytes(3, 'x'));
                                                        return d / "file";
                                                      }},
                                           Unwritable{"ScratchNameTakenByADirectory",
                                                      [](const fs::path& d) {
                                                        // A directory already holds the scratch file's name.
                                                        fs::create_directory(d / "TP.MBD");
                                                        return d;
                                                      }},
                                           Unwritable{"ScratchFileOnAFullDisk",
                                                      [](const fs::path& d) { return d; }, 600}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PackDir, PackReadableInAReadOnlyDirectoryStillFailsToLoad) {
#ifdef _WIN32
  GTEST_SKIP() << "permission bits";
#else
  // Permission bits do not stop root, so the case would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  PutPack(BuiltPack());
  // Read and search rights only: the pack can be read, but no scratch file can be made.
  fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec);
  const auto pack = ReadImagePack(dir());
  PictureTable table;
  const bool ok = pack && UnpackImagePack(dir(), *pack, table);
  // Restored before the asserts, because a failing ASSERT returns at once and would leave a
  // directory that cannot be removed.
  fs::permissions(dir(), fs::perms::owner_all);
  ASSERT_TRUE(pack);
  EXPECT_FALSE(ok);
#endif
}

// ---- Records that are not good bitmaps -----------------------------------------------------

struct BadRecord {
  const char* name;
  std::function<void(Bytes&)> spoil;  // spoils the record in place, keeping its length
  bool mustThrow;
};

void PrintTo(const BadRecord& r, std::ostream* os) {
  *os << r.name;
}

class BadRecords : public PackDir, public ::testing::WithParamInterface<BadRecord> {};

// The decoder either refuses the record with PackDecodeError or loads something; it never
// crashes, hangs or reads beyond the record. A refusal stops the unpacking at once.
TEST_P(BadRecords, AreRefusedOrLoadedNeverTrusted) {
  // One 16-colour record and one 256-colour record.
  for (int k : {0, 5}) {
    SCOPED_TRACE("pack image " + std::to_string(k));
    Bytes pack = BuiltPack();
    Bytes record = Record(pack, k);
    GetParam().spoil(record);
    // Put back at the same offset with the same length, so all other records stay intact.
    std::copy(record.begin(), record.end(), pack.begin() + PackOffsetOf(k));
    PictureTable table;
    try {
      EXPECT_TRUE(UnpackImagePack(dir(), pack, table));
      EXPECT_FALSE(GetParam().mustThrow)
          << "loaded as " << table.picture(k).width() << " x " << table.picture(k).height();
    } catch (const PackDecodeError&) {
      // On refusal, records are loaded in order up to the bad one, which stays empty along with
      // every record after it.
      for (int before = 0; before < k; ++before) EXPECT_FALSE(table.picture(before).isNull());
      for (int after = k; after < kPackImages; ++after) EXPECT_TRUE(table.picture(after).isNull());
    }
  }
}

void SetHeader(Bytes& r, size_t at, uint32_t value) {
  PutU32(r, at, value);
}

INSTANTIATE_TEST_SUITE_P(
    Unpacking, BadRecords,
    ::testing::Values(
        BadRecord{"AllZero", [](Bytes& r) { std::fill(r.begin(), r.end(), 0); }, true},
        BadRecord{"NotABitmapAtAll",
                  [](Bytes& r) {
                    // A fixed seed gives the same bytes on every run.
                    uint32_t x = 12345;
                    for (auto& b : r) {
                      x = x * 1103515245u + 12345u;
                      b = static_cast<unsigned char>(x >> 16);
                    }
                  },
                  true},
        BadRecord{"HeaderCutShort", [](Bytes& r) { std::fill(r.begin() + 20, r.end(), 0xFF); },
                  false},
        BadRecord{"ZeroBitsPerPixel",
                  [](Bytes& r) {
                    // Zeroes the 16-bit bits-per-pixel field.
                    r[28] = 0;
                    r[29] = 0;
                  },
                  true},
        BadRecord{"AbsurdSize",
                  [](Bytes& r) {
                    // The largest positive width and height.
                    SetHeader(r, 18, 0x7FFFFFFF);
                    SetHeader(r, 22, 0x7FFFFFFF);
                  },
                  true},
        BadRecord{"MostNegativeHeight", [](Bytes& r) { SetHeader(r, 22, 0x80000000u); }, false},
        BadRecord{"LargeButAllowedSize",
                  [](Bytes& r) {
                    // The header declares 4000 x 4000, but the record still holds only its
                    // original pixel bytes.
                    SetHeader(r, 18, 4000);
                    SetHeader(r, 22, 4000);
                  },
                  false},
        BadRecord{"AbsurdPalette", [](Bytes& r) { SetHeader(r, 46, 0xFFFFFFFF); }, false},
        BadRecord{"PixelsFarBeyondTheEnd", [](Bytes& r) { SetHeader(r, 10, 0xFFFFFFF0); }, false},
        BadRecord{"RunLengthGarbage",
                  [](Bytes& r) {
                    // Switches to the run-length compression matching the bit depth, with a large
                    // size and pixel bytes that follow a pattern.
                    SetHeader(r, 30, r[28] == 4 ? 2 : 1);  // BI_RLE4 / BI_RLE8
                    SetHeader(r, 18, 3000);
                    SetHeader(r, 22, 3000);
                    for (size_t i = U32(r, 10); i < r.size(); ++i) r[i] = (i % 3) ? 0 : 0xFF;
                  },
                  false},
        BadRecord{"TopDown", [](Bytes& r) { SetHeader(r, 22, static_cast<uint32_t>(-32)); },
                  false}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- A pack written by another program -----------------------------------------------------

bool HaveImageMagick() {
  // The output must name ImageMagick, not just any program called convert; the 30-second wait
  // keeps a stuck process from hanging the test.
  QProcess convert;
  convert.start("convert", {"-version"});
  return convert.waitForFinished(30000) && convert.exitStatus() == QProcess::NormalExit &&
         convert.exitCode() == 0 && convert.readAllStandardOutput().contains("ImageMagick");
}

// 16 colours in squares of 8 pixels for the background, 256 colours in squares of 2 pixels
// for the others, different in every picture. Saved as palette PNGs, which ImageMagick turns
// into palette bitmaps without a slow colour reduction.
QImage SourcePicture(int k) {
  // Every palette index is used: (y/8)*4 + x/8 gives the 16 values 0..15 in 8-pixel squares, and
  // (y/2)*16 + x/2 gives the 256 values 0..255 in 2-pixel squares.
  const int colours = k == 0 ? 16 : 256;
  QList<QRgb> table;
  for (int i = 0; i < colours; ++i) {
    table.push_back(k == 0 ? qRgb(i * 16, 255 - i * 16, 128)
                           : qRgb(i, (i * 37 + k * 11) % 256, (k * 29) % 256));
  }
  QImage picture(32, 32, QImage::Format_Indexed8);
  picture.setColorTable(table);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      picture.setPixel(x, y, k == 0 ? (y / 8) * 4 + x / 8 : (y / 2) * 16 + x / 2);
    }
  }
  return picture;
}

TEST_F(PackDir, PackAssembledFromImageMagickBitmapsLoadsItsPictures) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const fs::path work = dir() / "sources";
  fs::create_directory(work);
  const QString w = QString::fromStdU16String(work.u16string());
  // Names run src00 to src41, two digits with leading zeros.
  auto source = [&w](int k) { return w + QString("/src%1.png").arg(k, 2, 10, QChar('0')); };
  for (int k = 0; k < kPackImages; ++k) ASSERT_TRUE(SourcePicture(k).save(source(k)));
  // One call for the 16-colour background and one for the 41 others.
  ASSERT_EQ(QProcess::execute("convert", {source(0), "-type", "palette", "-compress", "none",
                                          "BMP3:" + w + "/bg.bmp"}),
            0);
  QStringList args;
  for (int k = 1; k < kPackImages; ++k) args << source(k);
  args << "-type"
       << "palette"
       << "-compress"
       << "none"
       << "BMP3:" + w + "/die-%02d.bmp";
  // The numbered outputs start at die-00, which is pack image 1.
  ASSERT_EQ(QProcess::execute("convert", args), 0);

  Bytes pack = ReadFile(work / "bg.bmp");
  // 630 and 2102 are the record lengths the built pack uses, so this pack has the same offsets.
  ASSERT_EQ(pack.size(), 630u);
  for (int k = 1; k < kPackImages; ++k) {
    char name[16];
    // k - 1 because output numbering starts at 0 while these records start at pack image 1.
    std::snprintf(name, sizeof name, "die-%02d.bmp", k - 1);
    const Bytes record = ReadFile(work / name);
    ASSERT_EQ(record.size(), 2102u) << name;
    pack.insert(pack.end(), record.begin(), record.end());
  }
  PutPack(pack);
  PictureTable table;
  ASSERT_TRUE(UnpackImagePack(dir(), *ReadImagePack(dir()), table));
  for (int k = 0; k < kPackImages; ++k) {
    // Compared as RGB32 pixels, since the palette may come back in a different order.
    EXPECT_EQ(table.picture(k).convertToFormat(QImage::Format_RGB32),
              SourcePicture(k).convertToFormat(QImage::Format_RGB32))
        << "pack image " << k;
  }
}

}  // namespace
