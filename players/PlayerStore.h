#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Random.h"

namespace mabeluta::players {

inline constexpr size_t kMaxNameBytes = 115;     // player names: 1..115 bytes of UTF-8
inline constexpr size_t kMaxPasswordBytes = 26;  // passwords: 1..26 bytes of UTF-8
inline constexpr size_t kPlayerFileBytes = 87;
inline constexpr const char* kPlayerExtension = ".MBP";
inline constexpr size_t kMaxFileNameBytes = kMaxNameBytes + 4;  // name and ".MBP"

struct PlayerData {
  int32_t bestScore = -1;  // -1: missing, short or failing its check
  std::string password;    // meaningful only when bestScore is not -1
};

// A player file as the listing found it, and what it reads as.
struct ListedPlayer {
  std::string fileName;
  PlayerData data;
};

// The lock file beside the player files that game-over saves take turns on (see
// SaveKeepingBest). It exists only while a save holds it.
inline constexpr const char* kSaveLockFileName = "players.lock";
inline constexpr int kSaveLockWaitMs = 5000;

// The player files of one directory (the game's working directory). Text is UTF-8 bytes.
//
// A file name is used only when it names a plain file of that directory: one holding '/',
// '\', ':' or a control byte, one that is not UTF-8, or one longer than a name and its
// extension may be, never reaches the file system (reads fail, writes return 1). A symbolic
// link is never a player file, wherever it points: it is not listed, reads as invalid and is
// never written through. The directory may be shared by several accounts and machines (see
// platform/Files.h for how files are made there).
class PlayerStore {
 public:
  PlayerStore(std::filesystem::path directory, platform::Random& random);

  const std::filesystem::path& directory() const { return directory_; }

  PlayerData ReadPlayerFile(const std::string& fileName) const;
  // 0 when written, 1 when the file cannot be created or written, or when the name is taken by
  // something else than a plain file (a link, a directory, a pipe). The file is replaced as a
  // whole: after a failure the previous file, if any, is still there unchanged.
  int WritePlayerFile(const std::string& fileName, int32_t bestScore, const std::string& password);
  // The game-over save: writes the file with the larger of bestScore and the best score that
  // a valid file of that name holds at this moment, so that a save never lowers a best score
  // that another game of the same player stored meanwhile. Reading and writing happen under
  // the lock file kSaveLockFileName, waited for at most kSaveLockWaitMs. Returns that larger
  // score, whether or not the write succeeded (a failed save is ignored by the game).
  int32_t SaveKeepingBest(const std::string& fileName, int32_t bestScore,
                          const std::string& password);
  // File names of the player files, sorted ignoring letter case, as found on disk.
  // Plain files (never links) matching "*.MBP" in any letter case; hidden files, names that
  // are not UTF-8 and names longer than kMaxFileNameBytes are left out.
  // Order: ASCII letters folded to lower case, then byte order (UTF-8 byte order is code point
  // order, so other scripts sort by code point); names equal but for case sort by their bytes.
  std::vector<std::string> ListPlayerFiles() const;
  // Every file of ListPlayerFiles with what ReadPlayerFile gives for it, in the same order:
  // what the ranking works from. The directory stays open from the listing to the last read,
  // so each file read is one the listing found in that very directory.
  std::vector<ListedPlayer> ReadPlayerFiles() const;
  // Whether the file opens for reading (the login's first look). Never opens anything but a
  // plain file, so a pipe of that name cannot stall the game and a link is not found.
  bool CanOpen(const std::string& fileName) const;

 private:
  std::filesystem::path directory_;
  platform::Random& random_;
};

// The player name shown for a file name: everything before its first '.', looked for within
// the first 255 bytes (a name without one there is cut after 255 bytes, at a whole character).
std::string NameOfFile(const std::string& fileName);

// Whether fileName may be handed to the file system as a player file of the store's directory.
bool IsUsableFileName(std::string_view fileName);

// The longest head of text that fits maxBytes without cutting a UTF-8 character in two: what
// a text box limited to maxBytes keeps of a typed text.
std::string FitToBytes(std::string_view text, size_t maxBytes);

bool IsValidUtf8(std::string_view text);

// The fixed parts of the file format, the same in every build: files outlive the program.
namespace format {

inline constexpr size_t kRecordBytes = 42;
inline constexpr size_t kStoredBytes = 2 * kRecordBytes;  // record and filler bytes, 0..83

// Table D: the offset added to record byte k (mod 256) when it is stored at byte 2k.
inline constexpr std::array<uint8_t, kRecordBytes> kOffsets = {
    0x5B, 0x1E, 0xC7, 0x72, 0x09, 0xA4, 0x3D,  //
    0xE8, 0x61, 0x96, 0x2F, 0xD3, 0x48, 0x8C,  //
    0xF1, 0x15, 0xBA, 0x67, 0x0E, 0xDD, 0x34,  //
    0x79, 0xA2, 0x53, 0xC8, 0x1B, 0x86, 0xEF,  //
    0x40, 0x9D, 0x27, 0x6A, 0xB5, 0x02, 0xDE,  //
    0x71, 0x4C, 0x93, 0xE6, 0x38, 0xAF, 0x5D,
};

// Filler bytes (odd offsets 1..83) are drawn from 'A'..'Z'.
inline constexpr uint8_t kFillerFirst = 'A';
inline constexpr uint8_t kFillerLast = 'Z';

// V: the stored bytes 0..83 and the bytes of the file name, each read as a signed byte, summed.
int32_t CheckValue(std::span<const uint8_t, kStoredBytes> stored, std::string_view fileName);

// The two check bytes (offsets 84 and 85) for V. V is taken modulo 65536 and scrambled by a
// bijection of 16-bit numbers, so two values of V give different check bytes whenever they
// differ by less than 65536. One changed byte moves V by 1..255, so it is always caught; and
// V never leaves -30000..30000 for a file name the store accepts.
std::array<uint8_t, 2> CheckBytes(int32_t v);

}  // namespace format

}  // namespace mabeluta::players
