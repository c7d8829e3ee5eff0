#include "gfx/ImagePack.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/Files.h"

namespace mabeluta::gfx {

namespace {

// Table entry of each pack image, in file order. The file follows the banks of the four
// clearing stages, but the stage 1 to 3 banks have no blank face (entries 13, 24, 35 stay
// empty) and the special die's four pictures come last. The stage-2 bank's face-6 places
// are swapped in the file itself, so the mapping stays a plain run of numbers.
constexpr std::array<int, kPackImages> kEntryOfPackImage = {
    0,                                       // background
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  // stage 0: face 1, blank, faces 2..6
    12, 14, 15, 16, 17, 18, 19, 20, 21,      // stage 1
    23, 25, 26, 27, 28, 29, 30, 31, 32,      // stage 2
    34, 36, 37, 38, 39, 40, 41, 42, 43,      // stage 3
    11, 22, 33, 44,                          // special die, stages 0..3
};

}  // namespace

int TableEntryOf(int packImage) {
  if (packImage < 0 || packImage >= kPackImages) {
    throw std::out_of_range("pack image " + std::to_string(packImage) + " does not exist");
  }
  return kEntryOfPackImage[static_cast<size_t>(packImage)];
}

int PackOffsetOf(int packImage) {
  if (packImage < 0 || packImage >= kPackImages) {
    throw std::out_of_range("pack image " + std::to_string(packImage) + " does not exist");
  }
  return packImage == 0 ? 0 : kBackgroundBytes + (packImage - 1) * kDieBytes;
}

int PackLengthOf(int packImage) {
  if (packImage < 0 || packImage >= kPackImages) {
    throw std::out_of_range("pack image " + std::to_string(packImage) + " does not exist");
  }
  return packImage == 0 ? kBackgroundBytes : kDieBytes;
}

QImage ReadPicture(QIODevice& device, const char* format) {
  QImageReader reader(&device, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

std::optional<std::vector<unsigned char>> ReadImagePack(const std::filesystem::path& dir) {
  // Qt's file rather than a C++ stream: a stream sets up the C++ locales on first use, which
  // costs more memory than the whole pack, and nothing else of the program needs them.
  QFile in(platform::ToQString(dir / kPackFileName));
  if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
  std::vector<unsigned char> pack(kPackBytes);
  // One read of the whole pack; anything after it is never looked at.
  if (in.read(reinterpret_cast<char*>(pack.data()), kPackBytes) != kPackBytes) return std::nullopt;
  return pack;
}

bool UnpackImagePack(const std::filesystem::path& dir, const std::vector<unsigned char>& pack,
                     PictureTable& table) {
  // A buffer that did not come from ReadImagePack may be short; never read past its end.
  if (pack.size() < static_cast<size_t>(kPackBytes)) return false;

  const std::filesystem::path scratch = dir / kScratchFileName;
  for (int k = 0; k < kPackImages; ++k) {
    const std::span<const unsigned char> record(pack.data() + PackOffsetOf(k),
                                                static_cast<size_t>(PackLengthOf(k)));
    // Each picture is a whole new scratch file put in place of the old one (a link of that
    // name is replaced, never written through) and read back from that very file, so two
    // games starting at once in one directory never see each other's pictures, whole or not.
    // Qt's own BMP reader is the decoder; it refuses oversized pictures by its allocation
    // limit, and nothing here looks inside the record.
    QImage picture;
    const bool written = platform::WriteAndReadBack(scratch, record, [&](QIODevice& file) {
      picture = ReadPicture(file, "BMP");
      if (picture.isNull()) {
        throw PackDecodeError("pack image " + std::to_string(k) + " of " + kPackFileName +
                              " is not a bitmap that can be read");
      }
    });
    if (!written) return false;
    table.entry(TableEntryOf(k)) = std::move(picture);
  }
  return true;
}

}  // namespace mabeluta::gfx
