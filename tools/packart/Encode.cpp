/*
 * Turns a picture into an 8-bit indexed image with a colour table of a set size, and writes images
 * as BMP bytes. ToIndexed puts the reserved colours first and counts how often every other colour
 * occurs, in an ordered map. MedianCut then reduces those colours to as many means as there are
 * free entries, and the table is padded with black. Each pixel then takes its reserved index or
 * the nearest table entry by Distance. Each colour's index is cached, so the table is searched
 * once per distinct colour. Alpha is forced to opaque throughout, so colours act as keys by RGB
 * alone.
 */
#include "tools/packart/Encode.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace mabeluta::packart {

namespace {

// A distinct colour and how many pixels have it; the counts weight both the halving point and the
// mean colours.
struct ColourCount {
  QRgb rgb;
  int count;
};

// Channel 0 is red, 1 is green and any other value is blue.
int Channel(QRgb rgb, int channel) {
  return channel == 0 ? qRed(rgb) : channel == 1 ? qGreen(rgb) : qBlue(rgb);
}

// Splits the colours into at most `boxes` groups, each time halving (by pixel count) the group
// with the widest channel range along that channel, and returns each group's mean colour.
std::vector<QRgb> MedianCut(std::vector<ColourCount> colours, size_t boxes) {
  std::vector<std::vector<ColourCount>> groups;
  if (!colours.empty()) groups.push_back(std::move(colours));
  while (groups.size() < boxes) {
    size_t widest = groups.size();
    int widestRange = 0;
    int widestChannel = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      // A group holding one colour has nothing to split.
      if (groups[g].size() < 2) continue;
      for (int ch = 0; ch < 3; ++ch) {
        const auto [lo, hi] = std::minmax_element(groups[g].begin(), groups[g].end(),
                                                  [ch](const ColourCount& a, const ColourCount& b) {
                                                    return Channel(a.rgb, ch) < Channel(b.rgb, ch);
                                                  });
        const int range = Channel(hi->rgb, ch) - Channel(lo->rgb, ch);
        // Strict comparison keeps the first group and channel on a tie, so equal input always
        // splits the same way.
        if (range > widestRange) {
          widest = g;
          widestRange = range;
          widestChannel = ch;
        }
      }
    }
    if (widest == groups.size()) break;  // every group is a single colour
    std::vector<ColourCount>& group = groups[widest];
    std::sort(group.begin(), group.end(), [ch = widestChannel](const auto& a, const auto& b) {
      const int ca = Channel(a.rgb, ch), cb = Channel(b.rgb, ch);
      // Ties on the channel fall back to the whole colour value, so the sorted order, and with it
      // the cut, is fully determined.
      return ca != cb ? ca < cb : a.rgb < b.rgb;
    });
    int total = 0;
    for (const ColourCount& c : group) total += c.count;
    int seen = 0;
    // The bound keeps at least one colour on each side. Worked: counts 5, 1, 1, 1 give a total of
    // 8; at cut 1, seen is 5 and 10 >= 8, so the heavy colour goes alone and the other three stay
    // together.
    size_t cut = 1;
    for (; cut < group.size() - 1; ++cut) {
      seen += group[cut - 1].count;
      if (2 * seen >= total) break;
    }
    std::vector<ColourCount> upper(group.begin() + static_cast<std::ptrdiff_t>(cut), group.end());
    group.resize(cut);
    groups.push_back(std::move(upper));
  }
  std::vector<QRgb> means;
  for (const auto& group : groups) {
    long long r = 0, g = 0, b = 0, n = 0;
    for (const ColourCount& c : group) {
      r += qRed(c.rgb) * static_cast<long long>(c.count);
      g += qGreen(c.rgb) * static_cast<long long>(c.count);
      b += qBlue(c.rgb) * static_cast<long long>(c.count);
      n += c.count;
    }
    // Adding n / 2 rounds to the nearest value: one pixel of red 10 and one of red 11 give (21 +
    // 1) / 2 = 11.
    means.push_back(qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                         static_cast<int>((b + n / 2) / n)));
  }
  return means;
}

int Distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  // Squared channel differences weighted 3, 4 and 2, so green counts most: (10, 20, 30) against
  // black gives 300 + 1600 + 1800 = 3700. The largest possible value, 9 * 255 * 255, fits an int.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

QImage ToIndexed(const QImage& picture, int tableSize, const QList<QRgb>& reserved) {
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  // Duplicates are counted here, before they are merged below.
  if (reserved.size() > tableSize) throw std::invalid_argument("too many reserved colours");

  QList<QRgb> table;
  std::unordered_map<QRgb, int> exact;
  for (QRgb c : reserved) {
    // Forcing alpha to opaque matches the keys built from pixels below; a repeated reserved colour
    // keeps its first index.
    c |= 0xff000000u;
    if (exact.emplace(c, static_cast<int>(table.size())).second) table.push_back(c);
  }
  std::map<QRgb, int> others;  // ordered, so the result does not depend on hashing
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb c = source.pixel(x, y) | 0xff000000u;
      // Reserved colours are left out, so the median cut spends its entries only on the remaining
      // colours.
      if (!exact.contains(c)) ++others[c];
    }
  }
  std::vector<ColourCount> colours;
  for (const auto& [rgb, count] : others) colours.push_back({rgb, count});
  for (QRgb c : MedianCut(std::move(colours), static_cast<size_t>(tableSize - table.size()))) {
    table.push_back(c);  // may repeat a colour; harmless, the nearest search takes the first
  }
  while (table.size() < tableSize) table.push_back(qRgb(0, 0, 0));

  QImage indexed(source.size(), QImage::Format_Indexed8);
  indexed.setColorTable(table);
  indexed.setDotsPerMeterX(source.dotsPerMeterX());
  indexed.setDotsPerMeterY(source.dotsPerMeterY());
  // Starting from the reserved indices makes reserved colours map to themselves without any
  // search.
  std::unordered_map<QRgb, int> nearest = exact;
  for (int y = 0; y < source.height(); ++y) {
    uchar* line = indexed.scanLine(y);
    for (int x = 0; x < source.width(); ++x) {
      const QRgb c = source.pixel(x, y) | 0xff000000u;
      auto found = nearest.find(c);
      if (found == nearest.end()) {
        int best = 0, bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < table.size(); ++i) {
          const int d = Distance(c, table[i]);
          // Strict less-than keeps the lowest index on a tie, which favours the reserved entries
          // at the front of the table.
          if (d < bestDistance) {
            best = i;
            bestDistance = d;
          }
        }
        found = nearest.emplace(c, best).first;
      }
      line[x] = static_cast<uchar>(found->second);
    }
  }
  return indexed;
}

QByteArray EncodeBmp(const QImage& picture) {
  QByteArray bytes;
  // The writer fills the QByteArray through this in-memory device.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(picture)) {
    throw std::runtime_error("Qt's BMP writer failed: " + writer.errorString().toStdString());
  }
  return bytes;
}

}  // namespace mabeluta::packart
