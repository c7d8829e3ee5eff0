// The art program: draws the game's pictures and writes the image pack, the program icon and
// a contact sheet for reviewing any pack.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/packart/PackArt.h"

namespace {

// Prints the three command forms and returns 2, which sets bad usage apart from 1 for a command
// that failed.
int Usage() {
  std::fputs(
      "usage: mabeluta-packart pack OUT.MBD        draw the pictures and write the image pack\n"
      "       mabeluta-packart sheet PACK OUT.png  load a pack as the game does; write a "
      "contact sheet\n"
      "       mabeluta-packart icons DIR           write the program icon as PNG and raw "
      "files\n",
      stderr);
  return 2;
}

void WriteFile(const std::filesystem::path& path, const QByteArray& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.constData(), bytes.size());
  out.close();
  // Checking the stream after close catches a failed open, a failed write and a failed final flush
  // alike.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "pack" && argc == 3) {
      // BuildPack finishes before WriteFile opens the file, so a pack that fails its length checks
      // leaves no file behind.
      WriteFile(argv[2], mabeluta::packart::BuildPack());
    } else if (command == "sheet" && argc == 4) {
      mabeluta::packart::WriteContactSheet(argv[2], argv[3]);
    } else if (command == "icons" && argc == 3) {
      std::filesystem::create_directories(argv[2]);
      mabeluta::packart::WriteIcons(argv[2]);
    } else {
      return Usage();
    }
  } catch (const std::exception& e) {
    // Each failure is reported together with the command that caused it.
    std::fprintf(stderr, "mabeluta-packart %s: %s\n", command.c_str(), e.what());
    return 1;
  }
  return 0;
}
