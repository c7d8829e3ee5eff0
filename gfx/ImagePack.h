#pragma once

#include <QImage>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace mabeluta::gfx {

inline constexpr int kPackImages = 42;
inline constexpr int kTableEntries = 45;
inline constexpr int kPackBytes = 86812;
inline constexpr const char* kPackFileName = "Mabeluta.MBD";
inline constexpr const char* kScratchFileName = "TP.MBD";
// Record lengths: the 4-bit background picture, then 41 8-bit pictures.
inline constexpr int kBackgroundBytes = 630;
inline constexpr int kDieBytes = 2102;
inline constexpr int kPictureSize = 32;
static_assert(kBackgroundBytes + (kPackImages - 1) * kDieBytes == kPackBytes);

// The picture table entry that pack image k goes to.
int TableEntryOf(int packImage);
// Where pack image k lies in the pack, and its length in bytes.
int PackOffsetOf(int packImage);
int PackLengthOf(int packImage);

// The 45 pictures of the game; all exist from the start, empty until the pack is unpacked.
class PictureTable {
 public:
  const QImage& entry(int index) const { return entries_.at(static_cast<size_t>(index)); }
  QImage& entry(int index) { return entries_.at(static_cast<size_t>(index)); }
  const QImage& picture(int packImage) const { return entry(TableEntryOf(packImage)); }

 private:
  std::array<QImage, kTableEntries> entries_;
};

// Decodes one picture in a format that Qt reads itself ("BMP", "PNG") from `device`: a null
// image when it cannot. The format is named, never guessed: guessing makes Qt load every image
// plugin of the machine on the first picture and ask each one.
QImage ReadPicture(QIODevice& device, const char* format);

// A record that the bitmap loader cannot decode.
struct PackDecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reading phase: the first 86,812 bytes of Mabeluta.MBD in dir; nothing on a load failure.
std::optional<std::vector<unsigned char>> ReadImagePack(const std::filesystem::path& dir);

// Unpacking phase: each picture through the scratch file TP.MBD in dir into its table entry.
// False on a load failure (scratch file not created or not fully written, or a buffer shorter
// than the pack); throws PackDecodeError for a record that cannot be decoded. Entries already
// unpacked keep their pictures when it stops early.
bool UnpackImagePack(const std::filesystem::path& dir, const std::vector<unsigned char>& pack,
                     PictureTable& table);

}  // namespace mabeluta::gfx
