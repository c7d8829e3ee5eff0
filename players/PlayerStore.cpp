#include "players/PlayerStore.h"

#include <QLockFile>
#include <QString>
#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/Files.h"

namespace mabeluta::players {

namespace fs = std::filesystem;

namespace {

constexpr size_t kScoreField = 0;
constexpr size_t kScoreTextBytes = 11;  // digits, '.', '0' padding; then one 0x00
constexpr size_t kPasswordField = 12;
constexpr size_t kReservedField = 38;
constexpr size_t kMaxScoreDigits = 10;
constexpr size_t kNameCutLimit = 255;

int32_t signedByte(uint8_t b) {
  return b < 0x80 ? b : b - 256;
}

fs::path pathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiFolded(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), asciiLower);
  return folded;
}

bool hasPlayerExtension(std::string_view name) {
  constexpr std::string_view kExtension = ".mbp";
  return name.size() >= kExtension.size() &&
         asciiFolded(name.substr(name.size() - kExtension.size())) == kExtension;
}

#ifdef _WIN32
// CON.MBP, NUL.MBP and the like open devices on Windows, not files of the directory.
bool isWindowsDeviceName(std::string_view fileName) {
  std::string stem = asciiFolded(fileName.substr(0, fileName.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '0' && stem[3] <= '9';
}
#endif

std::array<uint8_t, format::kRecordBytes> encodeRecord(int32_t bestScore,
                                                       std::string_view password) {
  std::array<uint8_t, format::kRecordBytes> record{};
  std::string score = std::to_string(std::max(bestScore, 0)) + ".";
  score.resize(kScoreTextBytes, '0');  // a 10-digit score already fills it with its '.'
  std::copy(score.begin(), score.end(), record.begin() + kScoreField);
  record[kScoreField + kScoreTextBytes] = 0x00;
  std::copy(password.begin(), password.end(), record.begin() + kPasswordField);
  std::fill(record.begin() + kReservedField, record.end(), uint8_t{'0'});
  return record;
}

// What the 87 bytes of a player file read as under fileName: nothing (-1) unless the check
// bytes fit.
PlayerData decodePlayerFile(std::span<const uint8_t, kPlayerFileBytes> bytes,
                            std::string_view fileName) {
  PlayerData result;
  const std::span<const uint8_t, format::kStoredBytes> stored(bytes.data(), format::kStoredBytes);
  const std::array<uint8_t, 2> check = format::CheckBytes(format::CheckValue(stored, fileName));
  if (check[0] != bytes[84] || check[1] != bytes[85]) return result;

  std::array<uint8_t, format::kRecordBytes> record{};
  for (size_t k = 0; k < record.size(); ++k) {
    record[k] = static_cast<uint8_t>(stored[2 * k] - format::kOffsets[k]);
  }

  const auto passwordBegin = record.begin() + kPasswordField;
  const auto passwordEnd =
      std::find(passwordBegin, passwordBegin + kMaxPasswordBytes, uint8_t{0x00});
  result.password.assign(passwordBegin, passwordEnd);

  // Only the check guards the digits; unsigned arithmetic keeps odd bytes from overflowing.
  uint32_t value = 0;
  for (size_t i = 0; i < kMaxScoreDigits; ++i) {
    const uint8_t b = record[kScoreField + i];
    if (b == '.') break;
    value = value * 10u + static_cast<uint32_t>(b) - uint32_t{'0'};
  }
  result.bestScore = static_cast<int32_t>(value);
  return result;
}

// The player files of an open directory, sorted as ListPlayerFiles says.
std::vector<std::string> sortedPlayerFiles(const platform::OpenDirectory& directory) {
  struct Listed {
    std::string key;
    std::string name;
  };
  std::vector<Listed> listed;
  directory.ForEachPlainFile([&listed](std::string_view name) {
    if (!hasPlayerExtension(name) || !IsUsableFileName(name)) return;
    listed.push_back({asciiFolded(name), std::string(name)});
  });
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  std::vector<std::string> names;
  names.reserve(listed.size());
  for (Listed& entry : listed) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace

namespace format {

int32_t CheckValue(std::span<const uint8_t, kStoredBytes> stored, std::string_view fileName) {
  int32_t v = 0;
  for (uint8_t b : stored) v += signedByte(b);
  for (char c : fileName) v += signedByte(static_cast<uint8_t>(c));
  return v;
}

std::array<uint8_t, 2> CheckBytes(int32_t v) {
  const uint32_t low16 = static_cast<uint32_t>(v) & 0xFFFFu;     // two's complement for V < 0
  const uint32_t mixed = (low16 * 0x9E37u + 0x5A3Cu) & 0xFFFFu;  // odd factor: a bijection
  return {static_cast<uint8_t>(mixed & 0xFFu), static_cast<uint8_t>((mixed >> 8) ^ 0xA5u)};
}

}  // namespace format

PlayerStore::PlayerStore(fs::path directory, platform::Random& random)
    : directory_(std::move(directory)), random_(random) {}

bool PlayerStore::CanOpen(const std::string& fileName) const {
  return IsUsableFileName(fileName) && platform::IsPlainFile(directory_ / pathFromUtf8(fileName)) &&
         platform::ReadWithoutFollowing(directory_, fileName, {}).has_value();
}

PlayerData PlayerStore::ReadPlayerFile(const std::string& fileName) const {
  if (!IsUsableFileName(fileName)) return {};
  std::array<uint8_t, kPlayerFileBytes> bytes{};
  // A link is refused by the open itself, and anything else that is not a plain file (a
  // directory, a pipe) reads short: no separate look at the file's type.
  if (platform::ReadWithoutFollowing(directory_, fileName, bytes) != bytes.size()) return {};
  return decodePlayerFile(bytes, fileName);
}

int PlayerStore::WritePlayerFile(const std::string& fileName, int32_t bestScore,
                                 const std::string& password) {
  if (!IsUsableFileName(fileName) || password.size() > kMaxPasswordBytes) return 1;
  const fs::path path = directory_ / pathFromUtf8(fileName);
  // A link, a directory or a pipe of that name is refused, not replaced. Should one appear
  // after this look, the rename below replaces it and still writes nothing through it.
  if (!platform::IsAbsentOrPlainFile(path)) return 1;

  const std::array<uint8_t, format::kRecordBytes> record = encodeRecord(bestScore, password);
  std::array<uint8_t, kPlayerFileBytes> bytes{};
  constexpr int kFillerSpan = format::kFillerLast - format::kFillerFirst + 1;
  for (size_t k = 0; k < record.size(); ++k) {
    bytes[2 * k] = static_cast<uint8_t>(record[k] + format::kOffsets[k]);
    bytes[2 * k + 1] = static_cast<uint8_t>(format::kFillerFirst + random_.next() % kFillerSpan);
  }
  const std::span<const uint8_t, format::kStoredBytes> stored(bytes.data(), format::kStoredBytes);
  const std::array<uint8_t, 2> check = format::CheckBytes(format::CheckValue(stored, fileName));
  bytes[84] = check[0];
  bytes[85] = check[1];
  bytes[86] = 0x00;

  // Written whole beside the old file and renamed over it, so a failed write loses nothing.
  return platform::ReplaceFile(path, bytes) ? 0 : 1;
}

int32_t PlayerStore::SaveKeepingBest(const std::string& fileName, int32_t bestScore,
                                     const std::string& password) {
  // Another game of the same player (the program started twice, another machine on the same
  // folder) may have saved a better score since this one logged in. Read and write under the
  // lock, so that no save can come between the two.
  // Without the lock (a holder that hangs, a folder that refuses the lock file) the save
  // still goes on: reading again just before the write keeps almost every case right.
  QLockFile lock(platform::ToQString(directory_ / kSaveLockFileName));
  lock.tryLock(kSaveLockWaitMs);
  const int32_t best = std::max(ReadPlayerFile(fileName).bestScore, bestScore);
  WritePlayerFile(fileName, best, password);
  return best;
}

std::vector<std::string> PlayerStore::ListPlayerFiles() const {
  return sortedPlayerFiles(platform::OpenDirectory(directory_));
}

std::vector<ListedPlayer> PlayerStore::ReadPlayerFiles() const {
  const platform::OpenDirectory directory(directory_);
  std::vector<ListedPlayer> players;
  for (std::string& fileName : sortedPlayerFiles(directory)) {
    std::array<uint8_t, kPlayerFileBytes> bytes{};
    PlayerData data;
    if (directory.Read(fileName, bytes) == bytes.size()) data = decodePlayerFile(bytes, fileName);
    players.push_back({std::move(fileName), std::move(data)});
  }
  return players;
}

std::string NameOfFile(const std::string& fileName) {
  const std::string_view head = std::string_view(fileName).substr(0, kNameCutLimit);
  const size_t dot = head.find('.');
  if (dot != std::string_view::npos) return std::string(head.substr(0, dot));
  return FitToBytes(fileName, kNameCutLimit);
}

bool IsUsableFileName(std::string_view fileName) {
  if (fileName.empty() || fileName.size() > kMaxFileNameBytes) return false;
  if (fileName == "." || fileName == "..") return false;
  for (char c : fileName) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
#ifdef _WIN32
  if (isWindowsDeviceName(fileName)) return false;
#endif
  return IsValidUtf8(fileName);
}

std::string FitToBytes(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t end = maxBytes;
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    uint32_t codePoint = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      codePoint = lead & 0x07u;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace mabeluta::players
