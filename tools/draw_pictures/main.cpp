// draw_pictures: draws the program's 76 bundled pictures and writes them as
// PNG files into a folder.
//
//   draw_pictures <folder> [--sheet <contact-sheet.png>]
//
// Every picture is drawn on pure white (255,255,255), which the program treats
// as the see-through ground: picture buttons count white pixels as "no hit",
// and the logo is shown with its white made transparent. Nothing inside a
// subject is ever pure white (colours are capped at 250), and antialiased
// edges blend toward the white ground. The images carry no alpha channel.
//
// Three looks for the three built-in button sets:
//   "Aqua"   (names ending in "mac")    glossy rounded tiles, gradients and a
//                                        highlight,
//   "Sketch" (names ending in "sketch") pencil lines with a slight wobble and
//                                        a light hatch instead of a fill,
//   "WinXP"  (no suffix)                flat bold colours with a dark outline.
//
// The output is deterministic: the pencil wobble and the textures come from
// fixed seeds.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Colours

// A subject colour is never pure white: each channel is capped at 250.
QColor safe(QColor c)
{
    return QColor(std::min(c.red(), 250), std::min(c.green(), 250), std::min(c.blue(), 250), c.alpha());
}
QColor lighter(const QColor& c, int percent)
{
    return safe(c.lighter(percent));
}
QColor darker(const QColor& c, int percent)
{
    return safe(c.darker(percent));
}
QColor mix(const QColor& a, const QColor& b, double t)
{
    return safe(QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                                 float(a.blueF() * (1 - t) + b.blueF() * t)));
}
bool isLight(const QColor& c)
{
    return c.lightness() > 225;
}

const QColor kGraphite(58, 58, 66);
const QColor kPaper(250, 250, 248);

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    return img;
}

// Deterministic hashing for seeds and textures.
uint32_t fnv(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}
uint32_t mixBits(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
double hashUnit(int x, int y, uint32_t seed)
{
    uint32_t h = mixBits(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u);
    return (h & 0xffffff) / double(0xffffff);
}
double valueNoise(double x, double y, uint32_t seed)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double a = hashUnit(x0, y0, seed), b = hashUnit(x0 + 1, y0, seed);
    double c = hashUnit(x0, y0 + 1, seed), d = hashUnit(x0 + 1, y0 + 1, seed);
    double u = s(fx), v = s(fy);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}
double fbm(double x, double y, uint32_t seed, int octaves)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// ---------------------------------------------------------------------------
// Glyphs: a subject is a list of parts drawn in a 100 x 100 design square.

enum class Kind {
    Region,   // a closed shape: filled and outlined
    Stroke,   // a thick line that reads as a solid (a lock's shackle)
    Mark,     // a small solid detail, no outline (pupil, keyhole, pips)
    Hairline, // a thin plain line (text lines, globe grid)
};

struct Part {
    QPainterPath path;
    QColor color;
    Kind kind;
    double width = 0; // line width in design units (Stroke, Hairline)
};
using Glyph = std::vector<Part>;

Part region(const QPainterPath& p, QColor c)
{
    return { p, c, Kind::Region, 0 };
}
Part stroke(const QPainterPath& p, QColor c, double w)
{
    return { p, c, Kind::Stroke, w };
}
Part mark(const QPainterPath& p, QColor c)
{
    return { p, c, Kind::Mark, 0 };
}
Part hairline(const QPainterPath& p, QColor c, double w)
{
    return { p, c, Kind::Hairline, w };
}

QPainterPath circle(double cx, double cy, double r)
{
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}
QPainterPath ellipse(double cx, double cy, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}
QPainterPath rrect(double x, double y, double w, double h, double r)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}
QPainterPath poly(std::initializer_list<QPointF> pts)
{
    QPainterPath p;
    QPolygonF pg(pts);
    p.addPolygon(pg);
    p.closeSubpath();
    return p;
}
QPainterPath line(double x1, double y1, double x2, double y2)
{
    QPainterPath p(QPointF(x1, y1));
    p.lineTo(x2, y2);
    return p;
}
QPainterPath ring(double cx, double cy, double outer, double inner)
{
    return circle(cx, cy, outer).subtracted(circle(cx, cy, inner));
}
QPainterPath rotated(const QPainterPath& p, double degrees, QPointF about = { 50, 50 })
{
    QTransform t;
    t.translate(about.x(), about.y());
    t.rotate(degrees);
    t.translate(-about.x(), -about.y());
    return t.map(p);
}
QPainterPath scaled(const QPainterPath& p, double f, QPointF about = { 50, 50 })
{
    QTransform t;
    t.translate(about.x(), about.y());
    t.scale(f, f);
    t.translate(-about.x(), -about.y());
    return t.map(p);
}
QPainterPath mirroredX(const QPainterPath& p)
{
    QTransform t(-1, 0, 0, 1, 100, 0);
    return t.map(p);
}
// Scales a path (keeping its proportions) into a box, centred.
QPainterPath fitted(const QPainterPath& p, const QRectF& box)
{
    QRectF b = p.boundingRect();
    double f = std::min(box.width() / b.width(), box.height() / b.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(f, f);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(p);
}
QPainterPath textPath(const QString& text, const QString& family, bool bold, const QRectF& box)
{
    QFont f(family);
    f.setPixelSize(100);
    f.setBold(bold);
    QPainterPath p;
    p.addText(0, 0, f, text);
    return fitted(p, box);
}

QPainterPath folderShape(double x, double y, double w, double h)
{
    QPainterPath p;
    double tab = h * 0.22;
    p.moveTo(x, y + tab);
    p.lineTo(x, y + h);
    p.lineTo(x + w, y + h);
    p.lineTo(x + w, y + tab);
    p.lineTo(x + w * 0.48, y + tab);
    p.lineTo(x + w * 0.38, y);
    p.lineTo(x + w * 0.04, y);
    p.closeSubpath();
    return p;
}

// A key lying flat, bow on the left.
QPainterPath keyShape()
{
    QPainterPath k = circle(24, 50, 18);
    QPainterPath shaft;
    shaft.addRect(38, 44, 54, 12);
    k = k.united(shaft);
    QPainterPath t1, t2;
    t1.addRect(68, 55, 8, 11);
    t2.addRect(82, 55, 10, 16);
    k = k.united(t1).united(t2);
    return k.subtracted(circle(20, 50, 7));
}

// ---- the subjects of the button sets ----

Glyph lockGlyph()
{
    QPainterPath shackle(QPointF(32, 50));
    shackle.lineTo(32, 33);
    shackle.arcTo(QRectF(32, 15, 36, 36), 180, -180);
    shackle.lineTo(68, 50);
    QPainterPath hole = circle(50, 63, 6.5).united(poly({ { 46, 64 }, { 54, 64 }, { 57, 81 }, { 43, 81 } }));
    return { stroke(shackle, QColor(150, 156, 168), 11), region(rrect(18, 45, 64, 47, 9), QColor(232, 178, 36)),
             mark(hole, QColor(70, 45, 10)) };
}

Glyph eyeGlyph()
{
    QPainterPath almond(QPointF(4, 50));
    almond.quadTo(50, 2, 96, 50);
    almond.quadTo(50, 98, 4, 50);
    almond.closeSubpath();
    return { region(almond, QColor(246, 246, 242)), region(circle(50, 50, 19), QColor(52, 122, 205)),
             mark(circle(50, 50, 8.5), QColor(18, 18, 28)), mark(circle(56, 44, 3.5), QColor(240, 240, 240)) };
}

Glyph keysGlyph()
{
    QPainterPath k = scaled(keyShape(), 0.86);
    // Two keys crossed, bows up, bits down.
    QPainterPath back = rotated(mirroredX(k), -40, { 50, 50 });
    QPainterPath front = rotated(k, 40, { 50, 50 });
    return { region(back, QColor(168, 175, 188)), region(front, QColor(232, 180, 40)) };
}

Glyph plusGlyph()
{
    QPainterPath p = rrect(37, 10, 26, 80, 6).united(rrect(10, 37, 80, 26, 6));
    return { region(p, QColor(58, 168, 62)) };
}

Glyph minusGlyph()
{
    return { region(rrect(10, 37, 80, 26, 6), QColor(212, 50, 46)) };
}

Glyph pencilGlyph()
{
    auto r = [](const QPainterPath& p) { return rotated(p, -45); };
    QPainterPath body;
    body.addRect(26, 41, 46, 18);
    QPainterPath ferrule;
    ferrule.addRect(72, 41, 8, 18);
    QPainterPath eraser = rrect(78, 41, 16, 18, 5);
    QPainterPath wood = poly({ { 26, 41 }, { 26, 59 }, { 6, 50 } });
    QPainterPath lead = poly({ { 13, 46.8 }, { 13, 53.2 }, { 6, 50 } });
    QPainterPath stripe = line(30, 50, 70, 50);
    return { region(r(eraser), QColor(232, 120, 140)),  region(r(body), QColor(245, 192, 38)),
             region(r(ferrule), QColor(170, 172, 182)), region(r(wood), QColor(236, 204, 152)),
             mark(r(lead), QColor(40, 40, 44)),         hairline(r(stripe), QColor(200, 140, 20), 3) };
}

Glyph globeGlyph()
{
    QColor grid(214, 232, 250);
    QPainterPath land1;
    land1.moveTo(28, 24);
    land1.cubicTo(40, 16, 50, 26, 44, 36);
    land1.cubicTo(40, 44, 48, 52, 38, 60);
    land1.cubicTo(30, 66, 20, 54, 18, 44);
    land1.cubicTo(16, 36, 20, 28, 28, 24);
    QPainterPath land2;
    land2.moveTo(60, 50);
    land2.cubicTo(72, 46, 82, 54, 78, 66);
    land2.cubicTo(74, 78, 62, 82, 58, 72);
    land2.cubicTo(54, 62, 52, 54, 60, 50);
    QPainterPath disc = circle(50, 50, 43);
    return { region(disc, QColor(48, 118, 212)),
             mark(land1.intersected(disc), QColor(74, 170, 74)),
             mark(land2.intersected(disc), QColor(74, 170, 74)),
             hairline(ellipse(50, 50, 19, 43), grid, 4),
             hairline(line(50, 7, 50, 93), grid, 4),
             hairline(line(7, 50, 93, 50), grid, 4) };
}

Glyph userGlyph()
{
    QPainterPath body(QPointF(14, 96));
    body.lineTo(14, 78);
    body.cubicTo(14, 60, 30, 54, 50, 54);
    body.cubicTo(70, 54, 86, 60, 86, 78);
    body.lineTo(86, 96);
    body.closeSubpath();
    return { region(body, QColor(56, 108, 200)), region(circle(50, 29, 19), QColor(240, 196, 156)) };
}

QPainterPath asterisk(double cx, double cy, double r)
{
    QPainterPath p;
    for (int i = 0; i < 3; ++i) {
        double a = M_PI / 2 + i * M_PI / 3;
        p.moveTo(cx + r * std::cos(a), cy - r * std::sin(a));
        p.lineTo(cx - r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

Glyph passwordGlyph()
{
    Glyph g { region(rrect(3, 26, 94, 48, 8), QColor(232, 238, 248)) };
    for (double cx : { 23.0, 50.0, 77.0 })
        g.push_back(hairline(asterisk(cx, 50, 12), QColor(30, 34, 60), 7));
    return g;
}

Glyph textclipGlyph()
{
    QColor ink(96, 96, 130);
    Glyph g { region(poly({ { 16, 6 }, { 66, 6 }, { 84, 24 }, { 84, 94 }, { 16, 94 } }), QColor(250, 236, 150)),
              region(poly({ { 66, 6 }, { 66, 24 }, { 84, 24 } }), QColor(218, 198, 110)) };
    g.push_back(hairline(line(27, 38, 73, 38), ink, 6));
    g.push_back(hairline(line(27, 53, 73, 53), ink, 6));
    g.push_back(hairline(line(27, 68, 73, 68), ink, 6));
    g.push_back(hairline(line(27, 83, 56, 83), ink, 6));
    return g;
}

Glyph diceGlyph()
{
    QPainterPath die = rotated(rrect(10, 20, 66, 66, 13), -12, { 43, 53 });
    QPainterPath pips;
    for (QPointF c : { QPointF(27, 37), QPointF(59, 37), QPointF(43, 53), QPointF(27, 69), QPointF(59, 69) })
        pips.addPath(circle(c.x(), c.y(), 6.5));
    pips = rotated(pips, -12, { 43, 53 });
    QPainterPath spark;
    double cx = 80, cy = 18, R = 17, r = 4.5;
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 - M_PI / 2;
        double rad = (i % 2 == 0) ? R : r;
        QPointF pt(cx + rad * std::cos(a), cy + rad * std::sin(a));
        if (i == 0)
            spark.moveTo(pt);
        else
            spark.lineTo(pt);
    }
    spark.closeSubpath();
    return { region(die, QColor(206, 40, 40)), mark(pips, QColor(248, 248, 248)), region(spark, QColor(250, 204, 30)) };
}

Glyph helpGlyph()
{
    return { region(circle(50, 50, 44), QColor(40, 112, 212)),
             mark(textPath("?", "DejaVu Sans", true, QRectF(30, 18, 40, 64)), QColor(248, 248, 248)) };
}

Glyph organizeGlyph()
{
    QColor manila(240, 192, 72), branch(80, 80, 96);
    return { hairline(line(20, 36, 20, 82), branch, 6),   hairline(line(20, 58, 44, 58), branch, 6),
             hairline(line(20, 82, 44, 82), branch, 6),   region(folderShape(4, 4, 44, 32), manila),
             region(folderShape(44, 44, 50, 26), manila), region(folderShape(44, 70, 50, 26), manila) };
}

Glyph maximizeGlyph()
{
    QColor c(48, 118, 205);
    return { region(rrect(8, 44, 84, 12, 3), QColor(90, 96, 110)),
             region(poly({ { 50, 4 }, { 84, 36 }, { 16, 36 } }), c),
             region(poly({ { 50, 96 }, { 16, 64 }, { 84, 64 } }), c) };
}

Glyph minimizeGlyph()
{
    QColor c(48, 118, 205);
    return { region(rrect(8, 44, 84, 12, 3), QColor(90, 96, 110)),
             region(poly({ { 16, 6 }, { 84, 6 }, { 50, 38 } }), c),
             region(poly({ { 16, 94 }, { 84, 94 }, { 50, 62 } }), c) };
}

Glyph targetGlyph()
{
    QColor red(212, 38, 38);
    return { region(circle(50, 50, 46), QColor(246, 246, 240)), region(ring(50, 50, 46, 35), red),
             region(ring(50, 50, 24, 14), red), region(circle(50, 50, 5), red) };
}

QPainterPath trayShape()
{
    QPainterPath t(QPointF(12, 56));
    t.lineTo(12, 90);
    t.lineTo(88, 90);
    t.lineTo(88, 56);
    return t;
}

Glyph exportGlyph()
{
    return { stroke(trayShape(), QColor(96, 110, 140), 11),
             region(poly({ { 50, 2 }, { 84, 36 }, { 62, 36 }, { 62, 70 }, { 38, 70 }, { 38, 36 }, { 16, 36 } }),
                    QColor(232, 128, 28)) };
}

Glyph importGlyph()
{
    return { stroke(trayShape(), QColor(96, 110, 140), 11),
             region(poly({ { 50, 76 }, { 84, 42 }, { 62, 42 }, { 62, 4 }, { 38, 4 }, { 38, 42 }, { 16, 42 } }),
                    QColor(46, 160, 60)) };
}

// ---- other subjects ----

Glyph warningGlyph()
{
    QPainterPath tri = poly({ { 50, 5 }, { 97, 92 }, { 3, 92 } });
    QPainterPath bang = rrect(43, 30, 14, 38, 4).united(circle(50, 80, 7));
    return { region(tri, QColor(246, 196, 24)), mark(bang, QColor(30, 30, 30)) };
}

Glyph ribbonGlyph()
{
    return { region(poly({ { 24, 4 }, { 76, 4 }, { 76, 96 }, { 50, 72 }, { 24, 96 } }), QColor(52, 112, 214)) };
}

Glyph singleKeyGlyph()
{
    return { region(fitted(keyShape(), QRectF(2, 22, 96, 56)), QColor(228, 176, 36)) };
}

// ---------------------------------------------------------------------------
// The three looks

struct Box {
    QRectF rect; // pixel rectangle that the 100 x 100 design square maps onto
    double scale() const { return rect.width() / 100.0; }
    QTransform transform() const
    {
        QTransform t;
        t.translate(rect.x(), rect.y());
        t.scale(scale(), scale());
        return t;
    }
};

QPainterPath tube(const QPainterPath& centre, double width)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(centre).simplified();
}

void setupPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
}

QPen roundPen(const QColor& c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush, const QPen& pen = Qt::NoPen)
{
    p.setPen(pen);
    p.setBrush(brush);
    p.drawPath(path);
}

void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, double width)
{
    p.setPen(roundPen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A part's path in pixels; a thick stroke becomes a solid tube.
QPainterPath solidPath(const Part& part, const Box& box)
{
    QPainterPath path = box.transform().map(part.path);
    return part.kind == Kind::Stroke ? tube(path, part.width * box.scale()) : path;
}

// Highlight over the upper part of a shape: a soft white sheen, never opaque.
void gloss(QPainter& p, const QPainterPath& shape, double strength = 1.0)
{
    QRectF b = shape.boundingRect();
    QRectF sheen(b.left() - b.width() * 0.15, b.top() - b.height() * 0.45, b.width() * 1.3, b.height() * 0.95);
    QLinearGradient grad(sheen.topLeft(), QPointF(sheen.left(), sheen.bottom()));
    grad.setColorAt(0.0, QColor(255, 255, 255, int(200 * strength)));
    grad.setColorAt(1.0, QColor(255, 255, 255, int(25 * strength)));
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(grad);
    p.drawEllipse(sheen);
    p.restore();
}

// How one look paints the kinds of part; the walk over a glyph is shared.
struct PartPainter {
    std::function<void(QPainter&, const QPainterPath&, const Part&)> solid;  // Region, Stroke
    std::function<void(QPainter&, const QPainterPath&, const Part&)> detail; // Mark
    double thinnestLine;                                                     // Hairline, px
};

void drawGlyph(QPainter& p, const Glyph& g, const Box& box, const PartPainter& look)
{
    for (const Part& part : g) {
        QPainterPath path = solidPath(part, box);
        switch (part.kind) {
        case Kind::Stroke:
        case Kind::Region: look.solid(p, path, part); break;
        case Kind::Mark: look.detail(p, path, part); break;
        case Kind::Hairline:
            strokePath(p, path, safe(part.color), std::max(look.thinnestLine, part.width * box.scale()));
            break;
        }
    }
}

// "WinXP": flat bold colours, dark outline.
void drawFlat(QPainter& p, const Glyph& g, const Box& box)
{
    double outline = std::max(1.0, box.scale() * 3.2);
    drawGlyph(p, g, box,
              { [outline](QPainter& p, const QPainterPath& path, const Part& part) {
                   fillPath(p, path, safe(part.color), roundPen(darker(part.color, 260), outline));
               },
                [](QPainter& p, const QPainterPath& path, const Part& part) { fillPath(p, path, safe(part.color)); },
                1.0 });
}

QLinearGradient verticalGradient(const QRectF& b, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient grad(b.topLeft(), b.bottomLeft());
    for (const auto& [at, c] : stops)
        grad.setColorAt(at, safe(c));
    return grad;
}

// "Aqua": vertical gradients, a thin darker rim and a glossy highlight.
void drawGlossy(QPainter& p, const Glyph& g, const Box& box)
{
    double rim = std::max(0.8, box.scale() * 2.2);
    drawGlyph(p, g, box,
              { [rim](QPainter& p, const QPainterPath& path, const Part& part) {
                   QColor c = part.color;
                   fillPath(p, path,
                            verticalGradient(path.boundingRect(),
                                             { { 0.0, lighter(c, 150) }, { 0.55, c }, { 1.0, darker(c, 135) } }),
                            roundPen(darker(c, 190), rim));
                   gloss(p, path, isLight(c) ? 0.3 : 1.0);
               },
                [](QPainter& p, const QPainterPath& path, const Part& part) {
                    QColor c = part.color;
                    fillPath(p, path,
                             verticalGradient(path.boundingRect(),
                                              { { 0.0, lighter(c, 125) }, { 1.0, darker(c, 125) } }));
                },
                0.9 });
}

// The glossy rounded tile behind every "Aqua" button subject.
void drawAquaTile(QPainter& p, int w, int h)
{
    QRectF r(0.5, 0.5, w - 1.0, h - 1.0);
    double radius = w * 0.3;
    QPainterPath tile;
    tile.addRoundedRect(r, radius, radius);
    QLinearGradient grad(r.topLeft(), r.bottomLeft());
    grad.setColorAt(0.0, QColor(226, 238, 250));
    grad.setColorAt(0.5, QColor(184, 210, 238));
    grad.setColorAt(1.0, QColor(140, 178, 224));
    p.setPen(QPen(QColor(92, 124, 170), 1.0));
    p.setBrush(grad);
    p.drawPath(tile);
    QRectF top(r.left() + 2, r.top() + 1.5, r.width() - 4, r.height() * 0.45);
    QPainterPath sheen;
    sheen.addRoundedRect(top, radius * 0.8, radius * 0.8);
    QLinearGradient sg(top.topLeft(), top.bottomLeft());
    sg.setColorAt(0.0, QColor(255, 255, 255, 190));
    sg.setColorAt(1.0, QColor(255, 255, 255, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawPath(sheen);
}

// "Sketch": every line is redrawn as two slightly wobbling pencil passes.
class Pencil {
public:
    explicit Pencil(uint32_t seed)
        : seed_(seed)
    {
    }

    void stroke(QPainter& p, const QPainterPath& path, double width, double wobble, QColor color)
    {
        const auto polys = path.toSubpathPolygons();
        for (const QPolygonF& poly : polys) {
            if (poly.size() < 2)
                continue;
            bool closed = isClosedShape(poly);
            for (int pass = 0; pass < 2; ++pass) {
                QPolygonF pts = wobbled(poly, closed, wobble * (pass == 0 ? 1.0 : 0.8), pass);
                QColor c = color;
                c.setAlpha(pass == 0 ? 225 : 150);
                p.setPen(QPen(c, width * (pass == 0 ? 1.0 : 0.8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(pts);
            }
            ++seed_;
        }
    }

private:
    static bool isClosedShape(const QPolygonF& poly) { return QLineF(poly.first(), poly.last()).length() < 0.01; }

    double noise(double t, int pass) const
    {
        double a = (seed_ % 997) * 0.37 + pass * 5.1;
        return std::sin(t * 0.55 + a) * 0.6 + std::sin(t * 1.7 + a * 1.9) * 0.4;
    }

    QPolygonF wobbled(const QPolygonF& poly, bool closed, double amp, int pass) const
    {
        // Resample at about one point per 1.5 px so the wobble is even.
        QPolygonF dense;
        for (int i = 0; i + 1 < poly.size(); ++i) {
            QLineF seg(poly[i], poly[i + 1]);
            int n = std::max(1, int(std::ceil(seg.length() / 1.5)));
            for (int k = 0; k < n; ++k)
                dense << seg.pointAt(double(k) / n);
        }
        dense << poly.last();
        // The second pass starts a little further on and overshoots the
        // start, as a hand closing a shape does.
        if (closed && pass == 1 && dense.size() > 6) {
            int shift = int(dense.size() / 5);
            QPolygonF rolled;
            for (int i = 0; i < dense.size() - 1; ++i)
                rolled << dense[(i + shift) % (dense.size() - 1)];
            for (int i = 0; i <= 2; ++i)
                rolled << dense[(shift + i) % (dense.size() - 1)];
            dense = rolled;
        }
        if (!closed && dense.size() >= 2) {
            // Pencil strokes run on a little past their ends.
            QLineF head(dense[1], dense[0]), tail(dense[dense.size() - 2], dense.last());
            head.setLength(head.length() + 0.6);
            tail.setLength(tail.length() + 0.6);
            dense[0] = head.p2();
            dense.last() = tail.p2();
        }
        QPolygonF out;
        for (int i = 0; i < dense.size(); ++i) {
            double t = i * 1.5 / 3.0;
            out << dense[i] + QPointF(amp * noise(t, pass), amp * noise(t + 11.3, pass));
        }
        return out;
    }

    uint32_t seed_;
};

void hatch(QPainter& p, const QPainterPath& shape, double spacing, QColor color, double width)
{
    QRectF b = shape.boundingRect().adjusted(-2, -2, 2, 2);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    double span = b.width() + b.height();
    for (double d = 0; d < span; d += spacing)
        p.drawLine(QPointF(b.left() + d, b.top()), QPointF(b.left() + d - b.height(), b.bottom()));
    p.restore();
}

void drawSketch(QPainter& p, const Glyph& g, const Box& box, uint32_t seed)
{
    QTransform t = box.transform();
    double s = box.scale();
    double px = box.rect.width();
    double pencil = px < 20 ? 0.9 : px < 40 ? 1.05 : 1.35;
    double wobble = px < 20 ? 0.25 : px < 40 ? 0.4 : 0.7;
    Pencil pen(seed);
    for (const Part& part : g) {
        QPainterPath path = t.map(part.path);
        QColor tint = mix(part.color, QColor(150, 150, 156), 0.55);
        switch (part.kind) {
        case Kind::Region:
            // Paper-white (not the see-through white) under the hatch, so
            // that a click between two hatch lines still hits the button.
            fillPath(p, path, kPaper);
            if (!isLight(part.color))
                hatch(p, path, std::max(2.4, s * 8.5), lighter(tint, 112), 0.75);
            pen.stroke(p, path, pencil, wobble, kGraphite);
            break;
        case Kind::Stroke: pen.stroke(p, path, std::max(pencil, part.width * s * 0.55), wobble, kGraphite); break;
        case Kind::Mark:
            if (isLight(part.color)) {
                // A light detail on a hatched shape: leave it as paper and
                // just draw its edge.
                fillPath(p, path, kPaper);
            } else {
                hatch(p, path, std::max(1.2, s * 3.5), QColor(90, 90, 96), 0.8);
            }
            pen.stroke(p, path, pencil * 0.85, wobble * 0.6, kGraphite);
            break;
        case Kind::Hairline:
            pen.stroke(p, path, std::max(pencil * 0.9, part.width * s * 0.6), wobble, kGraphite);
            break;
        }
    }
}

enum class Look { Aqua, Sketch, WinXP };

// A picture of one subject in one look. Button pictures ("up" pictures) get
// the Aqua tile; the drop box and the indicators are plain.
QImage renderSubject(const Glyph& g, int w, int h, Look look, bool button, const std::string& name)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    setupPainter(p);
    double side = std::min(w, h);
    auto centred = [&](double inset) {
        double d = side - 2 * inset;
        return Box { QRectF((w - d) / 2.0, (h - d) / 2.0, d, d) };
    };
    switch (look) {
    case Look::WinXP: drawFlat(p, g, centred(side < 20 ? 0.6 : 1.0)); break;
    case Look::Aqua:
        if (button) {
            drawAquaTile(p, w, h);
            drawGlossy(p, g, centred(side * 0.16));
        } else {
            drawGlossy(p, g, centred(side < 20 ? 0.6 : 1.0));
        }
        break;
    case Look::Sketch: drawSketch(p, g, centred(side < 20 ? 0.8 : 1.5), fnv(name)); break;
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------------------
// Small fixed pictures drawn pixel by pixel (9 x 9 state pictures).

QImage fromPixels(const std::vector<const char*>& rows, const std::map<char, QColor>& palette)
{
    int h = int(rows.size()), w = int(std::strlen(rows[0]));
    QImage img = blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto it = palette.find(rows[size_t(y)][x]);
            if (it != palette.end())
                img.setPixelColor(x, y, safe(it->second));
        }
    return img;
}

std::map<std::string, QImage> statePictures()
{
    std::map<std::string, QImage> out;
    QColor gold(206, 150, 18), blue(40, 104, 206), green(44, 150, 60), grey(118, 118, 126);
    QColor dark(40, 40, 52), paper(248, 240, 190), face(246, 246, 240);

    out["stateall"] = fromPixels({ "GGGG.BBBB", "GGGG.BBBB", "GGGG.BBBB", "GGGG.BBBB", ".........", "TTTT.OOOO",
                                   "TTTT.OOOO", "TTTT.OOOO", "TTTT.OOOO" },
                                 { { 'G', gold }, { 'B', blue }, { 'T', green }, { 'O', grey } });
    out["statelogin"] = fromPixels({ ".........", ".........", ".KKK.....", "K...K....", "K...KKKKK", "K...K.K.K",
                                     ".KKK....K", ".........", "........." },
                                   { { 'K', gold } });
    out["statebookmark"] = fromPixels({ "..BBBBB..", "..BBBBB..", "..BBBBB..", "..BBBBB..", "..BBBBB..", "..BBBBB..",
                                        "..BB.BB..", "..B...B..", "........." },
                                      { { 'B', blue } });
    out["statetextclip2"] = fromPixels({ ".PPPPPPP.", ".PYYYYYP.", ".PLLLLYP.", ".PYYYYYP.", ".PLLLLLP.", ".PYYYYYP.",
                                         ".PLLLYYP.", ".PYYYYYP.", ".PPPPPPP." },
                                       { { 'P', grey }, { 'Y', paper }, { 'L', dark } });
    out["stateothers"] = fromPixels({ ".........", ".........", ".........", ".OO.OO.OO", ".OO.OO.OO", ".........",
                                      ".........", ".........", "........." },
                                    { { 'O', grey } });
    out["statealphabet"] = fromPixels({ "...AAA...", "..AA.AA..", ".AA...AA.", ".AA...AA.", ".AAAAAAA.", ".AA...AA.",
                                        ".AA...AA.", ".AA...AA.", "........." },
                                      { { 'A', blue } });
    out["statemostused"] = fromPixels({ "......BB.", "......BB.", "......BB.", "...BB.BB.", "...BB.BB.", "BB.BB.BB.",
                                        "BB.BB.BB.", "BB.BB.BB.", "KKKKKKKK." },
                                      { { 'B', green }, { 'K', dark } });
    out["staterecentlyused"] = fromPixels({ "..CCCCC..", ".CFFFFFC.", "CFFFHFFFC", "CFFFHFFFC", "CFFFHHHFC",
                                            "CFFFFFFFC", "CFFFFFFFC", ".CFFFFFC.", "..CCCCC.." },
                                          { { 'C', dark }, { 'F', face }, { 'H', QColor(200, 40, 40) } });
    out["statesubcatnone"] = fromPixels({ "XXXXXXXXX", ".X.....X.", "..X...X..", "...X.X...", "...X.X...", "...X.X...",
                                          "...X.X...", "...XXX...", "........." },
                                        { { 'X', grey } });
    out["statesubcatset"] = fromPixels({ "XXXXXXXXX", ".XFFFFFX.", "..XFFFX..", "...XFX...", "...XFX...", "...XFX...",
                                         "...XFX...", "...XXX...", "........." },
                                       { { 'X', QColor(24, 70, 150) }, { 'F', QColor(60, 130, 230) } });
    return out;
}

// ---------------------------------------------------------------------------
// Skins, logo, product icon and splash.

// A white picture of w x h pixels with whatever paint draws on it.
QImage painted(int w, int h, const std::function<void(QPainter&)>& paint)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    setupPainter(p);
    paint(p);
    p.end();
    return img;
}

// Fills a shape with a top-to-bottom gradient and outlines it.
void shade(QPainter& p, const QPainterPath& path, QColor top, QColor bottom, QColor edge, double edgeWidth)
{
    fillPath(p, path, verticalGradient(path.boundingRect(), { { 0.0, top }, { 1.0, bottom } }), QPen(edge, edgeWidth));
}

QImage brushedPlatinum(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    const uint32_t seed = 7;
    // Fine horizontal grain: noise stretched along x, plus a soft sheen band.
    std::vector<double> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double streak = valueNoise(x / 38.0, y * 1.0, seed) * 0.55 + valueNoise(x / 9.0, y * 1.0, seed + 3) * 0.25
                            + hashUnit(x, y, seed + 9) * 0.20;
            row[size_t(x)] = streak;
        }
        for (int x = 0; x < w; ++x) {
            double sheen = 0.5 + 0.5 * std::cos((x / double(w) - 0.35) * M_PI * 1.4);
            double v = 186 + 26 * sheen + 22 * (row[size_t(x)] - 0.5) - 10.0 * y / h;
            int g = std::clamp(int(std::lround(v)), 120, 240);
            img.setPixel(x, y, qRgb(g, g + 1 > 240 ? 240 : g + 1, std::min(244, g + 4)));
        }
    }
    return img;
}

QImage marble(int w, int h, uint32_t seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Broad soft veins bent by turbulence, a few faint thin ones,
            // and a gentle cloudiness over the whole slab.
            double turb = fbm(x / 110.0, y / 110.0, seed, 4);
            double vein = std::abs(std::sin((x * 0.010 + y * 0.006) * 2.0 + turb * 4.0));
            double fine = std::abs(std::sin((x * 0.017 - y * 0.011) + fbm(x / 60.0, y / 60.0, seed + 50, 4) * 4.5));
            double cloud = fbm(x / 150.0, y / 150.0, seed + 99, 4);
            double v = 245 - 16 * (1 - cloud) - 30 * std::pow(1 - vein, 4) - 12 * std::pow(1 - fine, 10);
            int g = std::clamp(int(std::lround(v)), 150, 246);
            img.setPixel(x, y, qRgb(std::min(g + 1, 247), g, std::min(g + 2, 248)));
        }
    return img;
}

QImage logo()
{
    return painted(113, 23, [](QPainter& p) {
        QColor green(36, 92, 62);
        QRectF e(1.5, 1.5, 20, 20);
        QRadialGradient rg(e.center() - QPointF(3, 3), 13);
        rg.setColorAt(0, QColor(70, 140, 100));
        rg.setColorAt(1, green);
        p.setPen(QPen(QColor(20, 56, 36), 1));
        p.setBrush(rg);
        p.drawEllipse(e);
        QPainterPath b = textPath("B", "DejaVu Serif", true, QRectF(6.5, 5, 10, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(246, 240, 214));
        p.drawPath(b);
        QPainterPath word = textPath("Brindlecote", "DejaVu Serif", true, QRectF(25, 4.5, 87, 14));
        p.setBrush(green);
        p.drawPath(word);
    });
}

QImage productIcon()
{
    return painted(64, 64, [](QPainter& p) {
        QPainterPath shield(QPointF(32, 3));
        shield.cubicTo(42, 9, 52, 10, 59, 10);
        shield.lineTo(59, 30);
        shield.cubicTo(59, 46, 47, 56, 32, 62);
        shield.cubicTo(17, 56, 5, 46, 5, 30);
        shield.lineTo(5, 10);
        shield.cubicTo(12, 10, 22, 9, 32, 3);
        shield.closeSubpath();
        QLinearGradient grad(0, 3, 0, 62);
        grad.setColorAt(0, QColor(110, 168, 230));
        grad.setColorAt(0.5, QColor(50, 110, 196));
        grad.setColorAt(1, QColor(24, 60, 130));
        p.setPen(QPen(QColor(18, 40, 90), 1.6));
        p.setBrush(grad);
        p.drawPath(shield);
        // Inner rim.
        p.setPen(QPen(QColor(170, 200, 240, 160), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(scaled(shield, 0.86, { 32, 31 }));
        gloss(p, shield, 0.8);
        // A gold key across the shield.
        QPainterPath key = fitted(keyShape(), QRectF(0, 0, 40, 24));
        key = rotated(key, -40, { 20, 12 }).translated(12, 20);
        shade(p, key, QColor(250, 226, 120), QColor(196, 136, 20), QColor(96, 64, 8), 1.1);
    });
}

QImage steelSafe()
{
    return painted(160, 183, [](QPainter& p) {
        // Feet.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 62, 68));
        p.drawRoundedRect(QRectF(18, 172, 24, 9), 2, 2);
        p.drawRoundedRect(QRectF(118, 172, 24, 9), 2, 2);

        // Body with a brushed steel gradient.
        QRectF body(5, 3, 150, 171);
        QLinearGradient bg(body.topLeft(), body.bottomRight());
        bg.setColorAt(0, QColor(206, 210, 218));
        bg.setColorAt(0.5, QColor(150, 156, 166));
        bg.setColorAt(1, QColor(104, 108, 118));
        p.setPen(QPen(QColor(50, 52, 60), 2));
        p.setBrush(bg);
        p.drawRoundedRect(body, 10, 10);
        // Grain.
        p.save();
        QPainterPath bodyPath;
        bodyPath.addRoundedRect(body.adjusted(2, 2, -2, -2), 9, 9);
        p.setClipPath(bodyPath);
        for (int y = 4; y < 174; ++y) {
            double n = valueNoise(0, y * 0.9, 21) - 0.5;
            p.setPen(QPen(QColor(255, 255, 255, int(std::abs(n) * 70)), 1));
            if (n < 0)
                p.setPen(QPen(QColor(0, 0, 0, int(-n * 40)), 1));
            p.drawLine(QPointF(5, y + 0.5), QPointF(155, y + 0.5));
        }
        p.restore();

        // Hinges.
        p.setPen(QPen(QColor(40, 40, 46), 1));
        p.setBrush(QColor(86, 88, 96));
        p.drawRoundedRect(QRectF(1, 34, 10, 24), 2, 2);
        p.drawRoundedRect(QRectF(1, 122, 10, 24), 2, 2);

        // Door.
        QRectF door(17, 15, 126, 147);
        shade(p, rrect(17, 15, 126, 147, 6), QColor(222, 226, 232), QColor(140, 146, 156), QColor(70, 72, 80), 1.5);
        p.setPen(QPen(QColor(248, 248, 250, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(door.adjusted(3, 3, -3, -3), 4, 4);

        // Rivets.
        for (QPointF c : { QPointF(25, 23), QPointF(135, 23), QPointF(25, 154), QPointF(135, 154) }) {
            QRadialGradient rg(c - QPointF(1, 1), 3.5);
            rg.setColorAt(0, QColor(240, 240, 244));
            rg.setColorAt(1, QColor(90, 92, 100));
            p.setPen(QPen(QColor(60, 60, 66), 0.8));
            p.setBrush(rg);
            p.drawEllipse(c, 3.2, 3.2);
        }

        // Name plate.
        QRectF plate(36, 24, 88, 22);
        shade(p, rrect(36, 24, 88, 22, 4), QColor(240, 216, 140), QColor(180, 142, 60), QColor(110, 80, 24), 1.2);
        QPainterPath name = textPath("Quendrel", "DejaVu Sans", true, plate.adjusted(8, 5, -8, -5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 46, 10));
        p.drawPath(name);

        // Dial with ticks.
        QPointF dc(80, 96);
        double R = 31;
        QRadialGradient dial(dc - QPointF(8, 8), R * 1.4);
        dial.setColorAt(0, QColor(236, 238, 242));
        dial.setColorAt(1, QColor(96, 100, 110));
        p.setPen(QPen(QColor(40, 42, 50), 2));
        p.setBrush(dial);
        p.drawEllipse(dc, R, R);
        for (int i = 0; i < 40; ++i) {
            double a = i * 2 * M_PI / 40;
            double inner = (i % 5 == 0) ? R - 8 : R - 5;
            p.setPen(QPen(QColor(30, 30, 36), i % 5 == 0 ? 1.6 : 0.9));
            p.drawLine(QPointF(dc.x() + inner * std::sin(a), dc.y() - inner * std::cos(a)),
                       QPointF(dc.x() + (R - 2) * std::sin(a), dc.y() - (R - 2) * std::cos(a)));
        }
        QRadialGradient knob(dc - QPointF(3, 3), 14);
        knob.setColorAt(0, QColor(200, 204, 212));
        knob.setColorAt(1, QColor(60, 62, 70));
        p.setPen(QPen(QColor(30, 30, 36), 1.2));
        p.setBrush(knob);
        p.drawEllipse(dc, 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 36));
        p.drawPath(poly({ { 80, 60 }, { 84.5, 54 }, { 75.5, 54 } }));

        // Handle: a lever on a hub.
        shade(p, rrect(50, 139, 60, 9, 4), QColor(210, 212, 220), QColor(80, 84, 94), QColor(36, 38, 44), 1.2);
        p.setPen(QPen(QColor(36, 38, 44), 1.2));
        p.setBrush(knob);
        p.drawEllipse(QPointF(80, 143.5), 8, 8);
    });
}

// ---------------------------------------------------------------------------
// The whole set.

struct Picture {
    std::string name; // file name without ".png"
    QImage image;
};

std::vector<Picture> drawAll()
{
    std::vector<Picture> out;

    struct Subject {
        const char* stem;
        int w, h;
        bool button;
        std::function<Glyph()> glyph;
    };
    // Button faces are one pixel smaller than their 26 x 26 or 32 x 32
    // buttons: the button picture adds a one-pixel margin for the pressed
    // offset. The drop box shows its picture as it is (26 x 27), the
    // indicators are 16 x 16.
    const std::vector<Subject> subjects = {
        { "exporticon", 16, 16, false, exportGlyph },
        { "importicon", 16, 16, false, importGlyph },
        { "target", 26, 27, false, targetGlyph },
        { "upaddservice", 31, 31, true, plusGlyph },
        { "upeditservice", 31, 31, true, pencilGlyph },
        { "upgeneratepassword", 25, 25, true, diceGlyph },
        { "upgoweb", 25, 25, true, globeGlyph },
        { "upkeys", 31, 31, true, keysGlyph },
        { "uplockbig", 25, 25, true, lockGlyph },
        { "uplook", 25, 25, true, eyeGlyph },
        { "upmaximize2", 25, 25, true, maximizeGlyph },
        { "upminimize2", 25, 25, true, minimizeGlyph },
        { "uporganizeservice", 31, 31, true, organizeGlyph },
        { "uppasswordbig", 25, 25, true, passwordGlyph },
        { "uppasswordhelp", 25, 25, true, helpGlyph },
        { "upremoveservice", 31, 31, true, minusGlyph },
        { "uptextclip", 25, 25, true, textclipGlyph },
        { "upuserbig", 25, 25, true, userGlyph },
    };
    const std::vector<std::pair<Look, const char*>> looks = { { Look::Aqua, "mac" },
                                                              { Look::Sketch, "sketch" },
                                                              { Look::WinXP, "" } };
    for (const auto& [look, suffix] : looks)
        for (const Subject& s : subjects) {
            std::string name = std::string(s.stem) + suffix;
            out.push_back({ name, renderSubject(s.glyph(), s.w, s.h, look, s.button, name) });
        }

    for (auto& [name, img] : statePictures())
        out.push_back({ name, img });

    // Indicator and organiser pictures, in the flat look. Organiser rows are
    // 19 pixels high; the indicator canvas is 16 x 16.
    out.push_back({ "importwarningicon", renderSubject(warningGlyph(), 16, 16, Look::WinXP, false, "") });
    out.push_back({ "foldericon", renderSubject({ region(folderShape(4, 14, 92, 72), QColor(240, 192, 72)) }, 16, 16,
                                                Look::WinXP, false, "") });
    {
        // The highlighted folder: the same folder, lit blue, so that the
        // organiser's flashing is plain to see.
        Glyph g { region(folderShape(4, 14, 92, 72), QColor(84, 150, 236)),
                  hairline(line(14, 40, 86, 40), QColor(200, 226, 250), 7) };
        out.push_back({ "foldericonhighlight", renderSubject(g, 16, 16, Look::WinXP, false, "") });
    }
    out.push_back({ "iconbookmark", renderSubject(ribbonGlyph(), 16, 16, Look::WinXP, false, "") });
    out.push_back({ "icontextclip", renderSubject(textclipGlyph(), 16, 16, Look::WinXP, false, "") });
    out.push_back({ "iconother", renderSubject(singleKeyGlyph(), 16, 16, Look::WinXP, false, "") });

    // Skins: window backdrops, as large as the windows (main window 395 x
    // 275, floater 395 x 64). Brushed platinum serves both windows.
    out.push_back({ "BrushedPlatinum", brushedPlatinum(395, 275) });
    out.push_back({ "WhiteMarble", marble(395, 275, 31) });
    out.push_back({ "WhiteMarbleFW3", marble(395, 64, 57) });

    out.push_back({ "brindlecotelg", logo() });
    out.push_back({ "qniconnew", productIcon() });
    out.push_back({ "steelsafe", steelSafe() });
    return out;
}

// A contact sheet for looking at the set: every picture enlarged, its white
// ground shown as a pale blue so see-through areas stand out.
QImage contactSheet(const std::vector<Picture>& pics)
{
    const QColor ground(196, 212, 232);
    auto show = [&](const QImage& src, int zoom) {
        QImage img = src.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 255, 255))
                    img.setPixel(x, y, ground.rgb());
        return img.scaled(img.width() * zoom, img.height() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    const int cols = 9, cell = 100, label = 16;
    std::vector<std::pair<const Picture*, int>> small, large;
    for (const Picture& p : pics) {
        int side = std::max(p.image.width(), p.image.height());
        if (side <= 32)
            small.push_back({ &p, side <= 10 ? 8 : 3 });
        else
            large.push_back({ &p, side <= 64 ? 2 : 1 });
    }
    int smallRows = int((small.size() + cols - 1) / cols);
    int width = cols * cell;
    int largeHeight = 0, x = 0, rowH = 0;
    for (auto& [p, z] : large) {
        int cw = p->image.width() * z + 10, ch = p->image.height() * z + label + 10;
        if (x + cw > width) {
            largeHeight += rowH;
            x = 0;
            rowH = 0;
        }
        x += cw;
        rowH = std::max(rowH, ch);
    }
    largeHeight += rowH;
    QImage sheet(width, smallRows * (cell + label) + largeHeight + 10, QImage::Format_RGB32);
    sheet.fill(QColor(120, 124, 132));
    QPainter p(&sheet);
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(250, 250, 250));
    for (size_t i = 0; i < small.size(); ++i) {
        int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + label);
        QImage img = show(small[i].first->image, small[i].second);
        p.drawImage(cx + (cell - img.width()) / 2, cy + (cell - img.height()) / 2, img);
        p.drawText(QRect(cx, cy + cell, cell, label), Qt::AlignCenter, QString::fromStdString(small[i].first->name));
    }
    int y0 = smallRows * (cell + label) + 10;
    x = 0;
    rowH = 0;
    for (auto& [pic, z] : large) {
        QImage img = show(pic->image, z);
        int cw = img.width() + 10, ch = img.height() + label + 10;
        if (x + cw > width) {
            y0 += rowH;
            x = 0;
            rowH = 0;
        }
        p.drawImage(x + 5, y0, img);
        p.drawText(QRect(x, y0 + img.height(), cw, label), Qt::AlignCenter, QString::fromStdString(pic->name));
        x += cw;
        rowH = std::max(rowH, ch);
    }
    p.end();
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString folder, sheetFile;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sheet" && i + 1 < args.size())
            sheetFile = args[++i];
        else if (folder.isEmpty())
            folder = args[i];
        else
            folder.clear(), i = int(args.size());
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: draw_pictures <folder> [--sheet <contact-sheet.png>]\n");
        return 2;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "draw_pictures: cannot create %s\n", qPrintable(folder));
        return 1;
    }

    const std::vector<Picture> pics = drawAll();
    for (const Picture& pic : pics) {
        QString file = QDir(folder).filePath(QString::fromStdString(pic.name) + ".png");
        if (!pic.image.save(file, "PNG")) {
            std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    std::printf("draw_pictures: wrote %zu pictures to %s\n", pics.size(), qPrintable(folder));
    if (!sheetFile.isEmpty()) {
        if (!contactSheet(pics).save(sheetFile, "PNG")) {
            std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(sheetFile));
            return 1;
        }
        std::printf("draw_pictures: contact sheet %s\n", qPrintable(sheetFile));
        // Also in bands short enough to look at one at a time.
        QImage sheet = contactSheet(pics);
        QString base = sheetFile.endsWith(".png") ? sheetFile.chopped(4) : sheetFile;
        for (int y = 0, n = 1; y < sheet.height(); y += 600, ++n)
            sheet.copy(0, y, sheet.width(), std::min(600, sheet.height() - y))
                .save(QString("%1-%2.png").arg(base).arg(n), "PNG");
    }
    return 0;
}
