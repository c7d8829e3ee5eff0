#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace mabeluta::packart {

// An 8-bit indexed copy of an opaque picture whose colour table has exactly tableSize entries.
// The reserved colours come first and keep their pixels exact; the other colours are reduced
// by median cut when there are too many. The same input gives the same output.
QImage ToIndexed(const QImage& picture, int tableSize, const QList<QRgb>& reserved = {});

// The picture as a BMP file, by Qt's own BMP writer. Throws std::runtime_error on failure.
QByteArray EncodeBmp(const QImage& picture);

}  // namespace mabeluta::packart
