#include "tools/packart/Art.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace mabeluta::packart {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- The well cell -------------------------------------------------------------------------

// A dark blue-grey tile with a faint inset edge: cells read as a calm grid on the black window.
void PaintWellCell(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(0, 0, 32, 32, QColor(5, 7, 11));
  const std::array<QColor, 4> bands = {QColor(20, 25, 37), QColor(18, 23, 34), QColor(16, 21, 31),
                                       QColor(15, 19, 28)};
  for (int band = 0; band < 4; ++band) {
    p.fillRect(1, 1 + band * 8, 31, band == 3 ? 7 : 8, bands[static_cast<size_t>(band)]);
  }
  p.fillRect(1, 1, 30, 1, QColor(29, 36, 52));   // top edge catches the light
  p.fillRect(1, 2, 1, 29, QColor(24, 30, 44));   // left edge
  p.fillRect(1, 31, 31, 1, QColor(10, 13, 19));  // bottom edge in shade
  p.fillRect(31, 1, 1, 30, QColor(10, 13, 19));  // right edge
  p.restore();
}

// ---- Dice ----------------------------------------------------------------------------------

struct DieLook {
  QColor faceLight, faceDark;  // top-left and bottom-right of the face's gradient
  QColor side;                 // the thicker lower edge that gives the die its depth
  QColor outline;
  QColor pip;
  QColor onePipLight, onePipDark;
  QColor glow;  // a halo around the die; transparent for none
};

DieLook RestLook() {
  return {QColor(255, 253, 246), QColor(222, 215, 200), QColor(150, 141, 124), QColor(70, 64, 56),
          QColor(30, 30, 38),    QColor(236, 64, 70),   QColor(168, 18, 28),   QColor(0, 0, 0, 0)};
}

// Lit up and glowing: a die picked for clearing, and every die once the game is over.
DieLook MarkedLook() {
  return {QColor(255, 250, 214), QColor(250, 214, 96),     QColor(196, 140, 30),
          QColor(255, 236, 150), QColor(60, 40, 14),       QColor(246, 70, 60),
          QColor(180, 20, 24),   QColor(255, 214, 80, 170)};
}

const QRectF kBody(1.0, 1.0, 30.0, 30.0);
const QRectF kFace(1.0, 1.0, 30.0, 28.0);
constexpr double kRadius = 6.0;
const QPointF kFaceCentre(16.0, 15.0);
constexpr double kPipStep = 7.2;

// Pips as (column, row) on a 3 x 3 grid, -1 to 1, y down. Variant 2 is variant 1 turned a
// quarter turn, so faces 2, 3 and 6 are drawn from one list.
std::vector<QPoint> PipsOf(int face, int variant) {
  std::vector<QPoint> pips;
  switch (face) {
    case 1:
      pips = {{0, 0}};
      break;
    case 2:
      pips = {{-1, -1}, {1, 1}};
      break;
    case 3:
      pips = {{-1, -1}, {0, 0}, {1, 1}};
      break;
    case 4:
      pips = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      break;
    case 5:
      pips = {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
      break;
    case 6:
      pips = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}};
      break;
    default:
      throw std::invalid_argument("no such face");
  }
  if (variant == 2) {
    for (QPoint& pip : pips) pip = QPoint(-pip.y(), pip.x());
  }
  return pips;
}

void PaintGlow(QPainter& p, const QColor& glow) {
  if (glow.alpha() == 0) return;
  QColor faint = glow;
  faint.setAlpha(glow.alpha() / 3);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(faint, 3.0));
  p.drawRoundedRect(kBody.adjusted(-0.5, -0.5, 0.5, 0.5), kRadius + 1, kRadius + 1);
  p.setPen(QPen(glow, 1.2));
  p.drawRoundedRect(kBody.adjusted(-0.2, -0.2, 0.2, 0.2), kRadius, kRadius);
}

void PaintDieBody(QPainter& p, const DieLook& look) {
  PaintGlow(p, look.glow);
  p.setPen(QPen(look.outline, 1.0));
  p.setBrush(look.side);
  p.drawRoundedRect(kBody.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);

  QLinearGradient shade(kFace.topLeft(), kFace.bottomRight());
  shade.setColorAt(0.0, look.faceLight);
  shade.setColorAt(0.55, look.faceLight.toRgb().darker(104));
  shade.setColorAt(1.0, look.faceDark);
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawRoundedRect(kFace.adjusted(1.0, 1.0, -1.0, -1.0), kRadius - 1, kRadius - 1);

  // A soft sheen along the upper edge.
  QLinearGradient sheen(QPointF(0, 2), QPointF(0, 8));
  sheen.setColorAt(0.0, QColor(255, 255, 255, 150));
  sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(sheen), 1.0));
  p.drawRoundedRect(kFace.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
}

void PaintPips(QPainter& p, const DieLook& look, int face, int variant) {
  p.setPen(Qt::NoPen);
  if (face == 1) {
    QRadialGradient red(kFaceCentre + QPointF(-1.5, -1.5), 6.0);
    red.setColorAt(0.0, look.onePipLight);
    red.setColorAt(1.0, look.onePipDark);
    p.setBrush(red);
    p.drawEllipse(kFaceCentre, 5.0, 5.0);
    return;
  }
  for (const QPoint& pip : PipsOf(face, variant)) {
    const QPointF c = kFaceCentre + QPointF(pip) * kPipStep;
    // A light rim below each pip makes it look sunk into the face.
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(c + QPointF(0.3, 0.5), 2.7, 2.7);
    p.setBrush(look.pip);
    p.drawEllipse(c, 2.6, 2.6);
  }
}

// ---- The special die -----------------------------------------------------------------------

QPainterPath StarPath(QPointF centre, double outer, double inner, int points, double turn) {
  QPainterPath star;
  for (int i = 0; i < points * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    const double a = turn + kPi * i / points - kPi / 2;
    const QPointF at = centre + QPointF(std::cos(a) * r, std::sin(a) * r);
    if (i == 0) {
      star.moveTo(at);
    } else {
      star.lineTo(at);
    }
  }
  star.closeSubpath();
  return star;
}

void PaintRainbow(QPainter& p, const QRectF& rect, double radius, int alpha) {
  QConicalGradient rainbow(rect.center(), 90);
  const std::array<QColor, 7> colours = {
      QColor(255, 70, 80),  QColor(255, 170, 40), QColor(250, 240, 60), QColor(70, 220, 110),
      QColor(60, 170, 255), QColor(170, 90, 255), QColor(255, 70, 80)};
  for (size_t i = 0; i < colours.size(); ++i) {
    QColor c = colours[i];
    c.setAlpha(alpha);
    rainbow.setColorAt(static_cast<double>(i) / 6.0, c);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(rainbow);
  p.drawRoundedRect(rect, radius, radius);
}

// A rainbow-rimmed night-blue die with a golden star: unlike any numbered face. Lit, it turns
// violet with a white-hot star.
void PaintSpecialDie(QPainter& p, bool lit) {
  if (lit) PaintGlow(p, QColor(255, 250, 230, 190));
  PaintRainbow(p, kBody.adjusted(0.2, 0.2, -0.2, -0.2), kRadius, 255);

  const QRectF inner = kBody.adjusted(2.6, 2.6, -2.6, -2.6);
  QRadialGradient night(inner.center() + QPointF(-3, -4), 18);
  night.setColorAt(0.0, lit ? QColor(150, 100, 245) : QColor(70, 50, 160));
  night.setColorAt(1.0, lit ? QColor(70, 30, 150) : QColor(18, 10, 52));
  p.setBrush(night);
  p.drawRoundedRect(inner, kRadius - 2.5, kRadius - 2.5);

  const QPointF centre = kBody.center();
  QRadialGradient gold(centre + QPointF(-1.5, -2), 9);
  gold.setColorAt(0.0, lit ? QColor(255, 255, 255) : QColor(255, 248, 200));
  gold.setColorAt(0.6, lit ? QColor(255, 240, 150) : QColor(255, 210, 60));
  gold.setColorAt(1.0, lit ? QColor(255, 200, 60) : QColor(220, 140, 20));
  p.setBrush(gold);
  p.setPen(QPen(lit ? QColor(255, 255, 255) : QColor(120, 60, 10), 0.8));
  p.drawPath(StarPath(centre + QPointF(0, 0.5), 9.0, 3.9, 5, 0));

  // Four little sparks where the corner pips of a face would be.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, lit ? 255 : 220));
  for (const QPointF off : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
    p.drawPath(StarPath(centre + off * 8.4, 2.4, 0.7, 4, 0));
  }
}

// ---- Clearing: breaking apart --------------------------------------------------------------

// Cracks run from a point near the middle to the four edges; each piece lies between two
// cracks. Shared corner points keep the pieces fitting together.
std::vector<QPolygonF> Pieces() {
  const QPointF hub(15.2, 16.2);
  const std::array<std::array<QPointF, 2>, 4> cracks = {{
      {QPointF(13.8, 8.0), QPointF(11.0, -2.0)},   // up
      {QPointF(23.5, 13.4), QPointF(34.0, 11.5)},  // right
      {QPointF(17.5, 24.0), QPointF(20.5, 34.0)},  // down
      {QPointF(7.5, 18.8), QPointF(-2.0, 21.5)},   // left
  }};
  // Border corners passed going clockwise from the end of crack i to the end of crack i+1.
  const std::array<std::vector<QPointF>, 4> corners = {{
      {QPointF(34, -2)},
      {QPointF(34, 34)},
      {QPointF(-2, 34)},
      {QPointF(-2, -2)},
  }};
  std::vector<QPolygonF> pieces;
  for (size_t i = 0; i < 4; ++i) {
    const size_t next = (i + 1) % 4;
    QPolygonF piece;
    piece << hub << cracks[i][0] << cracks[i][1];
    for (const QPointF& c : corners[i]) piece << c;
    piece << cracks[next][1] << cracks[next][0];
    pieces.push_back(piece);
  }
  return pieces;
}

QPointF Centroid(const QPolygonF& polygon) {
  QPointF sum;
  for (const QPointF& pt : polygon) sum += pt;
  return sum / static_cast<double>(polygon.size());
}

// Draws the die layer cut into pieces that have flown apart by `spread` pixels, shrunk to
// `scale` and turned by up to `turn` degrees.
void PaintPieces(QPainter& p, const QImage& layer, double spread, double scale, double turn,
                 double opacity) {
  const QPointF hub(15.2, 16.2);
  const std::array<double, 4> spin = {1.0, -0.7, 0.8, -1.0};
  const std::vector<QPolygonF> pieces = Pieces();
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Where the piece's visible part lies: its corner area clipped to the die.
    const QPointF mid = (Centroid(pieces[i]) + hub) / 2;
    QPointF away = mid - hub;
    away /= std::hypot(away.x(), away.y());
    p.save();
    p.setOpacity(opacity);
    p.translate(mid + away * spread);
    p.rotate(turn * spin[i]);
    p.scale(scale, scale);
    p.translate(-mid);
    QPainterPath clip;
    clip.addPolygon(pieces[i]);
    p.setClipPath(clip);
    p.drawImage(0, 0, layer);
    p.restore();
  }
}

void PaintBurst(QPainter& p, QColor colour, double radius) {
  QRadialGradient burst(QPointF(15.2, 16.2), radius);
  burst.setColorAt(0.0, colour);
  colour.setAlpha(0);
  burst.setColorAt(1.0, colour);
  p.setPen(Qt::NoPen);
  p.setBrush(burst);
  p.drawEllipse(QPointF(15.2, 16.2), radius, radius);
}

void PaintSparkles(QPainter& p, const std::vector<QColor>& colours) {
  const std::array<QPointF, 5> at = {QPointF(6.5, 6.0), QPointF(26.0, 8.5), QPointF(16.0, 15.5),
                                     QPointF(8.0, 26.0), QPointF(25.5, 25.0)};
  const std::array<double, 5> size = {3.2, 2.6, 4.2, 2.4, 3.0};
  p.setPen(Qt::NoPen);
  for (size_t i = 0; i < at.size(); ++i) {
    p.setBrush(colours[i % colours.size()]);
    p.drawPath(StarPath(at[i], size[i], size[i] * 0.28, 4, 0));
  }
}

QImage Layer() {
  QImage layer(32, 32, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  return layer;
}

void SetUp(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void PaintDie(QPainter& p, const PictureRole& role) {
  const bool special = role.kind == PictureRole::kSpecial;
  const DieLook look = role.stage == 0 ? RestLook() : MarkedLook();
  auto paintWhole = [&](QPainter& q) {
    if (special) {
      PaintSpecialDie(q, role.stage > 0);
      return;
    }
    PaintDieBody(q, look);
    if (role.kind == PictureRole::kFace) PaintPips(q, look, role.face, role.variant);
  };
  if (role.stage <= 1) {
    paintWhole(p);
    return;
  }
  QImage layer = Layer();
  {
    QPainter q(&layer);
    SetUp(q);
    paintWhole(q);
  }
  const QColor light = special ? QColor(255, 255, 255, 230) : QColor(255, 246, 200, 230);
  if (role.stage == 2) {
    // Breaking: light shines through the cracks.
    PaintBurst(p, light, 13.0);
    PaintPieces(p, layer, 1.7, 0.97, 6.0, 1.0);
  } else {
    // Almost gone: small faded shards and a few sparkles.
    PaintBurst(p, QColor(light.red(), light.green(), light.blue(), 80), 12.0);
    PaintPieces(p, layer, 5.5, 0.5, 18.0, 0.6);
    if (special) {
      PaintSparkles(p, {QColor(255, 120, 130), QColor(120, 230, 140), QColor(255, 255, 255),
                        QColor(110, 180, 255), QColor(255, 230, 90)});
    } else {
      PaintSparkles(p, {QColor(255, 244, 190), QColor(255, 255, 255)});
    }
  }
}

}  // namespace

PictureRole RoleOf(int packImage) {
  if (packImage < 0 || packImage > 41) throw std::out_of_range("no such pack image");
  if (packImage == 0) return {PictureRole::kBackground, 0, 1, 0};
  if (packImage == 2) return {PictureRole::kBlank, 0, 1, 0};
  if (packImage >= 38) return {PictureRole::kSpecial, 0, 1, packImage - 38};
  // The nine dice of a bank, in file order; the stage-2 bank has the two face-6 pictures
  // the other way round.
  struct FaceVariant {
    int face, variant;
  };
  constexpr std::array<FaceVariant, 9> bank = {
      {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 1}, {6, 2}}};
  int stage = 0;
  int place = 0;
  if (packImage == 1) {
    place = 0;
  } else if (packImage <= 10) {
    place = packImage - 2;
  } else {
    stage = 1 + (packImage - 11) / 9;
    place = (packImage - 11) % 9;
    if (stage == 2 && place >= 7) place = 15 - place;
  }
  const FaceVariant fv = bank[static_cast<size_t>(place)];
  return {PictureRole::kFace, fv.face, fv.variant, stage};
}

QImage DrawPackImage(int packImage) {
  const PictureRole role = RoleOf(packImage);
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&image);
    PaintWellCell(p);
    if (role.kind != PictureRole::kBackground) {
      SetUp(p);
      PaintDie(p, role);
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage DrawIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  SetUp(p);
  p.scale(size / 32.0, size / 32.0);

  // A die seen from above one corner: face 1 on top, 2 and 3 on the sides.
  const QPointF top(16, 1.5), right(30, 8.8), front(16, 16.1), left(2, 8.8);
  const QPointF down(0, 14.4);
  struct Side {
    QPointF origin, u, v;
    QColor light, dark;
    int face;
  };
  const std::array<Side, 3> sides = {{
      {left, top - left, front - left, QColor(255, 254, 250), QColor(232, 226, 212), 1},
      {left, front - left, down, QColor(228, 221, 206), QColor(196, 187, 168), 2},
      {front, right - front, down, QColor(200, 191, 172), QColor(166, 156, 136), 3},
  }};
  const DieLook look = RestLook();
  for (const Side& side : sides) {
    const QTransform onSide(side.u.x(), side.u.y(), side.v.x(), side.v.y(), side.origin.x(),
                            side.origin.y());
    p.save();
    p.setTransform(onSide, true);
    QLinearGradient shade(QPointF(0, 0), QPointF(1, 1));
    shade.setColorAt(0, side.light);
    shade.setColorAt(1, side.dark);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(0, 0, 1, 1), 0.12, 0.12);
    if (side.face == 1) {
      QRadialGradient red(QPointF(0.45, 0.45), 0.22);
      red.setColorAt(0, look.onePipLight);
      red.setColorAt(1, look.onePipDark);
      p.setBrush(red);
      p.drawEllipse(QPointF(0.5, 0.5), 0.2, 0.2);
    } else {
      p.setBrush(look.pip);
      for (const QPoint& pip : PipsOf(side.face, 1)) {
        p.drawEllipse(QPointF(0.5, 0.5) + QPointF(pip) * 0.26, 0.095, 0.095);
      }
    }
    p.restore();
  }
  // Outline of the whole cube and its front edges.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(look.outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPolygonF hull;
  hull << top << right << right + down << front + down << left + down << left;
  p.drawPolygon(hull);
  p.setPen(QPen(QColor(look.outline.red(), look.outline.green(), look.outline.blue(), 140), 0.7,
                Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF() << left << front << right);
  p.drawLine(front, front + down);
  p.end();
  return icon;
}

}  // namespace mabeluta::packart
