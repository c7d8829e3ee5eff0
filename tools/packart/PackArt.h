#pragma once

#include <QByteArray>
#include <filesystem>

namespace mabeluta::packart {

// The whole image pack: the 42 pictures drawn, reduced to their colour tables and written by
// Qt's BMP writer, one after the other. Throws std::runtime_error if a record has the wrong
// length.
QByteArray BuildPack();

// Loads the pack file through the game's loader in a scratch directory of its own and writes
// a PNG with every picture at true size and four times enlarged, with its pack number.
// Throws std::runtime_error when the pack does not load.
void WriteContactSheet(const std::filesystem::path& packFile, const std::filesystem::path& png);

// The program icon as PNG files of 32 to 256 pixels, the same pixels raw for the program's
// windows (mabeluta-SIZE.argb, see SaveRaw), and the 16-colour 32 x 32 picture of the main
// window and start menu.
void WriteIcons(const std::filesystem::path& dir);

}  // namespace mabeluta::packart
