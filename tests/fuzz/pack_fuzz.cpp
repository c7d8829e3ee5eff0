// Any bytes in the image pack: loading must end in success, a load failure or a decode error,
// never a crash, a hang or a read out of bounds. Most inputs overwrite part of a good pack
// (first two bytes: where), so that the decoder sees damaged records rather than only noise;
// an input as long as a whole pack is the pack.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/ImagePack.h"

namespace fs = std::filesystem;
using namespace mabeluta::gfx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("mabeluta-fuzz-pack-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  static const std::vector<unsigned char> good = [] {
    std::ifstream in(MABELUTA_BUILT_PACK, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }();

  std::vector<unsigned char> pack;
  if (size >= static_cast<size_t>(kPackBytes) || size < 2) {
    pack.assign(data, data + size);
  } else {
    pack = good;
    const size_t at = (static_cast<size_t>(data[0]) << 8 | data[1]) * 2 % pack.size();
    for (size_t i = 2; i < size && at + i - 2 < pack.size(); ++i) pack[at + i - 2] = data[i];
  }
  {
    std::ofstream out(dir / kPackFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pack.data()),
              static_cast<std::streamsize>(pack.size()));
  }
  const auto read = ReadImagePack(dir);
  if (!read) return 0;
  PictureTable table;
  try {
    UnpackImagePack(dir, *read, table);
  } catch (const PackDecodeError&) {
  }
  return 0;
}
