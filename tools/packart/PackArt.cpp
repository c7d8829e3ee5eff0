#include "tools/packart/PackArt.h"

#include <QFile>
#include <QImageWriter>
#include <QString>
#include <stdexcept>
#include <string>

#include "gfx/ImagePack.h"
#include "tools/packart/Art.h"
#include "tools/packart/Encode.h"

namespace mabeluta::packart {

namespace {

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

void SavePng(const QImage& image, const std::filesystem::path& path) {
  QImageWriter writer(PathText(path), "png");
  if (!writer.write(image)) {
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             writer.errorString().toStdString());
  }
}

// The image's pixels as the program keeps them, 32-bit ARGB of this machine's byte order, row
// after row: the windows take them as they are, with nothing to decode at start.
void SaveRaw(const QImage& image, const std::filesystem::path& path) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QFile file(PathText(path));
  const auto bytes = static_cast<qint64>(argb.sizeInBytes());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(argb.constBits()), bytes) != bytes ||
      !file.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace

QByteArray BuildPack() {
  // The background's own colours are kept exact in every die picture, so the corners around a
  // die match the empty cells next to it.
  const QImage background = ToIndexed(DrawPackImage(0), 16);
  QList<QRgb> wellColours;
  for (QRgb c : background.colorTable()) {
    if (!wellColours.contains(c)) wellColours.push_back(c);
  }

  QByteArray pack;
  for (int k = 0; k < gfx::kPackImages; ++k) {
    const QImage picture = k == 0 ? background : ToIndexed(DrawPackImage(k), 256, wellColours);
    const QByteArray record = EncodeBmp(picture);
    if (record.size() != gfx::PackLengthOf(k) || pack.size() != gfx::PackOffsetOf(k)) {
      throw std::runtime_error("pack image " + std::to_string(k) + " came out as " +
                               std::to_string(record.size()) + " bytes at offset " +
                               std::to_string(pack.size()) + ", not " +
                               std::to_string(gfx::PackLengthOf(k)) + " bytes at " +
                               std::to_string(gfx::PackOffsetOf(k)));
    }
    pack += record;
  }
  if (pack.size() != gfx::kPackBytes) throw std::runtime_error("the pack has the wrong length");
  return pack;
}

void WriteIcons(const std::filesystem::path& dir) {
  for (int size : {32, 48, 64, 128, 256}) {
    const QImage icon = DrawIcon(size);
    const std::string name = "mabeluta-" + std::to_string(size);
    SavePng(icon, dir / (name + ".png"));
    SaveRaw(icon, dir / (name + ".argb"));
  }
  // The window's 32 x 32 picture in 16 colours: semi-transparent edges are laid on the light
  // grey of a dialog; the rest of the ground stays transparent.
  const QImage icon = DrawIcon(32);
  QImage flat(icon.size(), QImage::Format_RGB32);
  const QColor dialogGrey(240, 240, 240);
  auto clear = [&icon](int x, int y) { return icon.pixelColor(x, y).alpha() < 64; };
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QColor c = icon.pixelColor(x, y);
      const double a = clear(x, y) ? 0.0 : c.alphaF();
      flat.setPixel(x, y,
                    qRgb(qRound(c.red() * a + dialogGrey.red() * (1 - a)),
                         qRound(c.green() * a + dialogGrey.green() * (1 - a)),
                         qRound(c.blue() * a + dialogGrey.blue() * (1 - a))));
    }
  }
  QImage indexed = ToIndexed(flat, 15);
  // One more entry for the transparent ground.
  QList<QRgb> table = indexed.colorTable();
  table.push_back(qRgba(0, 0, 0, 0));
  indexed.setColorTable(table);
  for (int y = 0; y < flat.height(); ++y) {
    for (int x = 0; x < flat.width(); ++x) {
      if (clear(x, y)) indexed.setPixel(x, y, 15);
    }
  }
  SavePng(indexed, dir / "mabeluta-image1-16colours.png");
}

}  // namespace mabeluta::packart
