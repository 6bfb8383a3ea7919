// Draws the pictures that the program's screens load from the build folder:
// the two faculty logos, the two author portraits and the default picture of
// the image-filtering screen. Everything is drawn with QPainter from fixed
// numbers, so every run writes byte-identical files.
//
// Usage: vellora_picturegen <output root>   (writes <root>/bin and <root>/images)

#include "common/picturefiles.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <cmath>

namespace {

// The angle sums below work in radians, and drawArcText uses this to turn them into the degrees
// that QPainter::rotate expects.
constexpr double pi = 3.14159265358979323846;

// QFont takes pixel sizes as whole numbers, so a fractional size is rounded. A letter spacing of
// 100 percent leaves the font's own spacing unchanged. If the named family is not installed, Qt
// substitutes another one, and the glyph widths that drawArcText measures change with it.
QFont boldFont(double pixelSize, double letterSpacing = 100.0)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(pixelSize));
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, letterSpacing);
    // Hinting snaps outlines to the pixel grid, which would distort the turned letters of the ring
    // and make their widths uneven.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Writes `text` along a circle of radius `radius` (the middle of the glyphs)
// around `centre`, centred on the top (`onTop`) or the bottom of the circle,
// always reading left to right with the glyphs upright.
void drawArcText(QPainter &p, const QString &text, QPointF centre, double radius, bool onTop,
    const QFont &font, double spacing)
{
    const QFontMetricsF metrics(font);
    // Half the height of a capital is used below to move from the middle of a letter to its
    // baseline, because drawText positions text by its baseline.
    const double capHalf = metrics.capHeight() / 2.0;
    double total = 0.0;
    for (const QChar c : text)
        total += metrics.horizontalAdvance(c) + spacing;
    // The loop adds a gap after each letter, including the last, so one gap is taken off to keep
    // the text centred. For empty text the total is just minus one gap, but the drawing loop then
    // has nothing to draw.
    total -= spacing;

    p.save();
    p.setFont(font);
    // This is the distance along the arc from the middle of the text to the left edge of the next
    // letter. It starts at minus half the length, so the text spreads equally to both sides.
    double along = -total / 2.0;
    for (const QChar c : text) {
        const double w = metrics.horizontalAdvance(c);
        // Arc length divided by radius gives radians, here taken at the middle of the letter. With
        // radius 196, a letter whose middle lies 98 px to the right of centre gets 0.5 radians,
        // about 28.6 degrees.
        const double angle = (along + w / 2.0) / radius * 180.0 / pi;
        // Each letter starts again from the untouched transform. Without this inner save and
        // restore, the rotations and shifts would add up from letter to letter.
        p.save();
        p.translate(centre);
        if (onTop) {
            p.rotate(angle);
            // At the top, the letter's up direction points away from the centre, so the baseline
            // lies half a capital inside the radius and the middle of the letter lands on it.
            p.translate(0.0, -(radius - capHalf));
        } else {
            // Positive angles turn clockwise on screen, which at the bottom of the circle moves a
            // letter to the left. The sign is reversed so the text still runs left to right. Up
            // now points to the centre, so the baseline lies half a capital outside the radius.
            p.rotate(-angle);
            p.translate(0.0, radius + capHalf);
        }
        p.drawText(QPointF(-w / 2.0, 0.0), QString(c));
        p.restore();
        along += w + spacing;
    }
    p.restore();
}

// A closed band under the curve y = base + amp * sin(2 pi x / period + phase),
// from x0 to x1, filled down to `bottom`.
QPainterPath waveBand(
    double x0, double x1, double base, double amp, double period, double phase, double bottom)
{
    QPainterPath path;
    path.moveTo(x0, bottom);
    // The curve is sampled every 2 px. The extra 0.5 lets the sample at x1 through despite
    // rounding: from 80 to 432 that gives 177 points. Since y grows downwards, `bottom` must be
    // larger than base + amp for the band to lie below the curve.
    for (double x = x0; x <= x1 + 0.5; x += 2.0)
        path.lineTo(x, base + amp * std::sin(2.0 * pi * x / period + phase));
    path.lineTo(x1, bottom);
    path.closeSubpath();
    return path;
}

// Takes the same 2 px samples as waveBand, so with equal arguments the stroked line sits exactly
// on the upper edge of the band. The path stays open and is meant for a pen without a brush.
QPainterPath waveLine(double x0, double x1, double base, double amp, double period, double phase)
{
    QPainterPath path;
    path.moveTo(x0, base + amp * std::sin(2.0 * pi * x0 / period + phase));
    for (double x = x0 + 2.0; x <= x1 + 0.5; x += 2.0)
        path.lineTo(x, base + amp * std::sin(2.0 * pi * x / period + phase));
    return path;
}

// Walks round 2 * points corners, alternating between the outer and inner radius. It starts at
// -pi/2, which is straight up because y grows downwards, so one tip points up. For 5 points the
// step is 36 degrees: outer tip at -90, inner corner at -54, next tip at -18.
QPainterPath starPath(QPointF centre, double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = -pi / 2.0 + i * pi / points;
        const QPointF q(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------
// Logos: 512 x 512, transparent outside the emblem.

QImage transparentCanvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill the area outside an emblem would
    // hold leftover memory instead of transparency.
    image.fill(Qt::transparent);
    return image;
}

// Brenmoor: a round seal, navy ring with the names, a sun over three waves.
QImage brenmoorLogo()
{
    QImage image = transparentCanvas(512);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(256.0, 256.0);

    const QColor navy(24, 52, 102);
    const QColor navyDark(12, 27, 58);
    const QColor gold(232, 178, 48);

    // outer ring
    p.setPen(QPen(navyDark, 10.0));
    p.setBrush(navy);
    // The 10 px pen reaches from radius 240 to 250, which leaves 6 px of transparent margin inside
    // the 512 px square.
    p.drawEllipse(c, 245.0, 245.0);
    p.setPen(QPen(gold, 5.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 228.0, 228.0);

    // names in the ring
    p.setPen(Qt::white);
    // Radius 196 is about the middle of the free navy band, between the field's gold border ending
    // at 166 and the gold line starting at 225.5. The shorter name gets wider gaps.
    drawArcText(p, QStringLiteral("MARBECK UNIVERSITY"), c, 196.0, true, boldFont(40.0), 3.0);
    drawArcText(p, QStringLiteral("BRENMOOR"), c, 196.0, false, boldFont(40.0), 6.0);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (const double a : { -1.0, 1.0 }) {
        // The sine of plus or minus a quarter turn is 1 or -1, so the stars sit at x = 60 and x =
        // 452, on the same radius as the letters.
        const double angle = a * 0.5 * pi; // on the horizontal axis, between the names
        p.drawPath(starPath(QPointF(c.x() + 196.0 * std::sin(angle), c.y()), 14.0, 6.0, 5));
    }

    // inner field
    const double inner = 160.0;
    p.setPen(QPen(gold, 6.0));
    p.setBrush(QColor(236, 243, 255));
    // A 6 px pen on radius 163 covers 160 to 166, so the border begins exactly where the clipped
    // picture of the field ends.
    p.drawEllipse(c, inner + 3.0, inner + 3.0);

    QPainterPath field;
    field.addEllipse(c, inner, inner);
    p.save();
    // The waves run from x = 80 to 432 and down to y = 430, beyond the field, which spans 96 to
    // 416. The clip cuts them to the circle, and the restore further down must remove it before
    // the outline is drawn.
    p.setClipPath(field);

    // sun
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawEllipse(QPointF(256.0, 232.0), 58.0, 58.0);
    p.setPen(QPen(gold, 9.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        // Nine rays cover the upper half circle in steps of 22.5 degrees: i = 0 points left, i = 4
        // straight up and i = 8 right. They start at 76, clear of the disc's radius of 58.
        const double a = pi + i * pi / 8.0;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(QPointF(256.0, 232.0) + 76.0 * dir, QPointF(256.0, 232.0) + 104.0 * dir);
    }

    // three waves, the front one darkest
    p.setPen(Qt::NoPen);
    const double period = 150.0;
    p.setBrush(QColor(74, 144, 214));
    // Each band fills down to y = 430, so the bands must go from the highest to the lowest, each
    // covering the lower part of the one before. The first also hides the bottom of the sun, which
    // reaches y = 290.
    p.drawPath(waveBand(80.0, 432.0, 262.0, 14.0, period, 0.0, 430.0));
    p.setBrush(QColor(40, 100, 176));
    p.drawPath(waveBand(80.0, 432.0, 306.0, 14.0, period, 1.2, 430.0));
    p.setBrush(navy);
    p.drawPath(waveBand(80.0, 432.0, 350.0, 14.0, period, 2.4, 430.0));
    p.setPen(QPen(Qt::white, 6.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Base, amplitude, period and phase must match the bands above, or the white crests leave
    // their edges. The bases are 44 apart and the amplitude is 14, so neighbouring lines stay at
    // least 16 px apart.
    p.drawPath(waveLine(80.0, 432.0, 262.0, 14.0, period, 0.0));
    p.drawPath(waveLine(80.0, 432.0, 306.0, 14.0, period, 1.2));
    p.drawPath(waveLine(80.0, 432.0, 350.0, 14.0, period, 2.4));
    p.restore();

    // Drawn after the restore, because the clip at the same radius would cut off the outer half of
    // this pen.
    p.setPen(QPen(navyDark, 5.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, inner, inner);
    return image;
}

// The sides are straight for the top 45 percent of the height, then two mirrored curves meet in a
// point at the bottom middle. Everything is a fraction of width and height, so a smaller rectangle
// gives a shield of the same form. With top 24 and height 466, the shoulder is at 233.7 and the
// tip at 490.
QPainterPath shieldPath(double left, double top, double width, double height)
{
    const double right = left + width;
    const double mid = left + width / 2.0;
    const double shoulder = top + height * 0.45;
    const double bottom = top + height;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(right, top);
    path.lineTo(right, shoulder);
    path.cubicTo(right, top + height * 0.78, mid + width * 0.18, bottom - height * 0.07, mid, bottom);
    path.cubicTo(mid - width * 0.18, bottom - height * 0.07, left, top + height * 0.78, left, shoulder);
    path.closeSubpath();
    return path;
}

// Tallibrook: a maroon shield with a gold chief carrying the name and a lens
// that brings three parallel rays to a focus.
QImage tallibrookLogo()
{
    QImage image = transparentCanvas(512);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QColor maroon(128, 28, 44);
    const QColor maroonDark(62, 12, 22);
    const QColor gold(236, 186, 60);
    const QColor glass(196, 226, 250);

    const QPainterPath outer = shieldPath(52.0, 24.0, 408.0, 466.0);
    // The inner shield is inset by 20 px at the top and sides and by 26 px at the tip. Filling it
    // over the gold outer one leaves the gold border.
    const QPainterPath inner = shieldPath(72.0, 44.0, 368.0, 420.0);

    // body and borders
    p.setPen(QPen(maroonDark, 12.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(gold);
    p.drawPath(outer);
    p.setPen(Qt::NoPen);
    p.setBrush(maroon);
    p.drawPath(inner);

    p.save();
    // The gold bar runs from x = 60 to 460, while the shield only spans 72 to 440, so the clip
    // shapes its ends. It stays in force until the restore after the star.
    p.setClipPath(inner);

    // chief with the name
    p.setBrush(gold);
    p.drawRect(QRectF(60.0, 30.0, 400.0, 112.0));
    p.setPen(QPen(maroonDark, 6.0));
    p.drawLine(QPointF(60.0, 142.0), QPointF(460.0, 142.0));
    p.setPen(maroonDark);
    p.setFont(boldFont(52.0));
    // The rectangle has the inner shield's left, top and width, so AlignCenter centres the name on
    // the shield.
    p.drawText(QRectF(72.0, 44.0, 368.0, 96.0), Qt::AlignCenter, QStringLiteral("TALLIBROOK"));

    // rays, converging behind the lens at the focus
    const QPointF focus(370.0, 290.0);
    const double lensX = 218.0;
    p.setPen(QPen(gold, 9.0, Qt::SolidLine, Qt::RoundCap));
    for (const double y : { 220.0, 290.0, 360.0 }) {
        // Rays come in level and bend at the lens axis towards the focus. The middle one has the
        // same y as the focus, 290, and goes straight on. They are drawn before the lens so that
        // its opaque fill hides the bends.
        p.drawLine(QPointF(72.0, y), QPointF(lensX, y));
        p.drawLine(QPointF(lensX, y), focus);
    }

    // lens
    QPainterPath lens;
    lens.moveTo(lensX, 168.0);
    // A cubic curve reaches only three quarters of the way to its two equal control offsets, so
    // the lens bulges 46.5 px to each side at its middle, not 62.
    lens.cubicTo(lensX + 62.0, 220.0, lensX + 62.0, 360.0, lensX, 412.0);
    lens.cubicTo(lensX - 62.0, 360.0, lensX - 62.0, 220.0, lensX, 168.0);
    p.setPen(QPen(Qt::white, 7.0));
    p.setBrush(glass);
    p.drawPath(lens);
    QPainterPath shine;
    shine.moveTo(lensX - 16.0, 214.0);
    shine.cubicTo(lensX - 32.0, 250.0, lensX - 32.0, 300.0, lensX - 22.0, 338.0);
    p.setPen(QPen(Qt::white, 9.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shine);

    // the focus
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Drawn after the rays so that the star covers the point where their round ends pile up.
    p.drawPath(starPath(focus, 30.0, 11.0, 4));

    p.restore();

    // The clip is gone by now, so both halves of this pen show along the inner shield. The mitre
    // join keeps the corners sharp.
    p.setPen(QPen(maroonDark, 4.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);
    return image;
}

// ---------------------------------------------------------------------------
// Portraits: 400 x 500 drawings, flat shading.

enum class HairStyle { Bob, ShortWithBeard };

// The colours and choices that make one portrait differ from another; the shapes themselves are
// fixed in the drawing functions. The last two fields have no default value, so whoever builds a
// style must set them before portrait reads them.
struct PortraitStyle
{
    QColor background;
    QColor backgroundShape;
    QColor skin;
    QColor skinShade;
    QColor hair;
    QColor hairShade;
    QColor jacket;
    QColor jacketShade;
    QColor shirt;
    QColor eyebrows;
    QColor mouth;
    // This chooses more than the hair: the clothes, the background pattern, the beard and the size
    // of the mouth also depend on it.
    HairStyle hairStyle;
    bool glasses;
};

// The shoulders are mirrored about x = 200, the middle line of the portrait, and run down to y =
// 500, so the body ends at the picture's lower edge.
QPainterPath bodyPath()
{
    QPainterPath body;
    body.moveTo(20.0, 500.0);
    body.cubicTo(24.0, 420.0, 60.0, 388.0, 140.0, 372.0);
    body.lineTo(260.0, 372.0);
    body.cubicTo(340.0, 388.0, 376.0, 420.0, 380.0, 500.0);
    body.closeSubpath();
    return body;
}

// Draws from the back forwards: body, shirt, then collar or lapels, then the arm folds. It has to
// run before drawHead, whose neck reaches down to y = 390 and lies over the top of the shirt.
void drawClothes(QPainter &p, const PortraitStyle &s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(s.jacket);
    p.drawPath(bodyPath());

    // shirt in the opening
    QPainterPath opening;
    opening.moveTo(150.0, 372.0);
    opening.lineTo(250.0, 372.0);
    opening.lineTo(200.0, 470.0);
    opening.closeSubpath();
    p.setBrush(s.shirt);
    p.drawPath(opening);

    if (s.hairStyle == HairStyle::ShortWithBeard) {
        // shirt collar points over a sweater
        p.setBrush(s.shirt.darker(112));
        QPainterPath left;
        left.moveTo(150.0, 366.0);
        left.lineTo(200.0, 400.0);
        left.lineTo(168.0, 420.0);
        left.closeSubpath();
        QPainterPath right;
        right.moveTo(250.0, 366.0);
        right.lineTo(200.0, 400.0);
        right.lineTo(232.0, 420.0);
        right.closeSubpath();
        p.drawPath(left);
        p.drawPath(right);
        // ribbed sweater neck
        p.setPen(QPen(s.jacketShade, 14.0, Qt::SolidLine, Qt::RoundCap));
        // The two thick strokes follow the slanted edges of the shirt triangle and meet just below
        // its tip at y = 470, so they cover those edges.
        p.drawLine(QPointF(142.0, 378.0), QPointF(200.0, 474.0));
        p.drawLine(QPointF(258.0, 378.0), QPointF(200.0, 474.0));
    } else {
        // cardigan lapels and buttons
        p.setBrush(s.jacketShade);
        QPainterPath left;
        left.moveTo(138.0, 374.0);
        left.lineTo(196.0, 480.0);
        left.lineTo(188.0, 500.0);
        left.lineTo(120.0, 500.0);
        left.lineTo(118.0, 390.0);
        left.closeSubpath();
        QPainterPath right;
        right.moveTo(262.0, 374.0);
        right.lineTo(204.0, 480.0);
        right.lineTo(212.0, 500.0);
        right.lineTo(280.0, 500.0);
        right.lineTo(282.0, 390.0);
        right.closeSubpath();
        p.drawPath(left);
        p.drawPath(right);
        p.setBrush(s.jacket);
        // The same shapes are painted again in the jacket colour, moved 6 px outwards. Only a 6 px
        // strip of the darker colour stays visible along each inner edge.
        p.drawPath(left.translated(-6.0, 0.0));
        p.drawPath(right.translated(6.0, 0.0));
    }

    // fold lines at the arms
    p.setPen(QPen(s.jacketShade, 6.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arms;
    arms.moveTo(78.0, 440.0);
    arms.quadTo(86.0, 470.0, 84.0, 500.0);
    // A second moveTo starts a new curve in the same path, so both folds are drawn in one call.
    // The brush is off because a fill would close each curve into a sliver.
    arms.moveTo(322.0, 440.0);
    arms.quadTo(314.0, 470.0, 316.0, 500.0);
    p.drawPath(arms);
}

void drawHairBehind(QPainter &p, const PortraitStyle &s)
{
    // Only the bob has hair that shows behind the neck and ears. It must be painted before the
    // clothes and head, which then cover its middle.
    if (s.hairStyle != HairStyle::Bob)
        return;
    QPainterPath back;
    back.moveTo(96.0, 230.0);
    back.cubicTo(86.0, 110.0, 160.0, 92.0, 200.0, 92.0);
    back.cubicTo(240.0, 92.0, 314.0, 110.0, 304.0, 230.0);
    back.cubicTo(300.0, 290.0, 316.0, 330.0, 326.0, 352.0);
    back.cubicTo(290.0, 366.0, 250.0, 356.0, 240.0, 340.0);
    back.lineTo(160.0, 340.0);
    back.cubicTo(150.0, 356.0, 110.0, 366.0, 74.0, 352.0);
    back.cubicTo(84.0, 330.0, 100.0, 290.0, 96.0, 230.0);
    back.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(s.hairShade);
    p.drawPath(back);
}

// The parts overlap on purpose, so the order counts: neck, chin shadow, ears, then the face on
// top. The face hides the upper neck and the inner part of each ear.
void drawHead(QPainter &p, const PortraitStyle &s)
{
    p.setPen(Qt::NoPen);

    // neck with the chin's shadow
    p.setBrush(s.skin);
    p.drawRoundedRect(QRectF(164.0, 290.0, 72.0, 100.0), 20.0, 20.0);
    p.setBrush(s.skinShade);
    QPainterPath chinShadow;
    chinShadow.moveTo(164.0, 316.0);
    // A quadratic curve goes halfway to its control point, so the shadow reaches y = 338. The chin
    // ends at 336, and the face drawn later covers all but a thin edge.
    chinShadow.quadTo(200.0, 360.0, 236.0, 316.0);
    chinShadow.lineTo(236.0, 300.0);
    chinShadow.lineTo(164.0, 300.0);
    chinShadow.closeSubpath();
    p.drawPath(chinShadow);

    // ears
    p.setBrush(s.skin);
    p.drawEllipse(QPointF(112.0, 236.0), 18.0, 28.0);
    p.drawEllipse(QPointF(288.0, 236.0), 18.0, 28.0);
    p.setBrush(s.skinShade);
    p.drawEllipse(QPointF(114.0, 238.0), 8.0, 15.0);
    p.drawEllipse(QPointF(286.0, 238.0), 8.0, 15.0);

    // face: wide at the cheeks, rounded chin
    QPainterPath face;
    face.moveTo(200.0, 118.0);
    face.cubicTo(262.0, 118.0, 292.0, 160.0, 290.0, 226.0);
    face.cubicTo(288.0, 290.0, 250.0, 336.0, 200.0, 336.0);
    face.cubicTo(150.0, 336.0, 112.0, 290.0, 110.0, 226.0);
    face.cubicTo(108.0, 160.0, 138.0, 118.0, 200.0, 118.0);
    face.closeSubpath();
    p.setBrush(s.skin);
    p.drawPath(face);
}

void drawCheeks(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // An alpha of 70 out of 255 only tints the skin, so one colour serves both portraits.
    p.setBrush(QColor(235, 120, 110, 70));
    p.drawEllipse(QPointF(148.0, 270.0), 20.0, 13.0);
    p.drawEllipse(QPointF(252.0, 270.0), 20.0, 13.0);
}

void drawEyesAndNose(QPainter &p, const PortraitStyle &s)
{
    // eyes: white, iris, pupil, highlight
    p.setPen(Qt::NoPen);
    for (const double x : { 164.0, 236.0 }) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, 232.0), 15.0, 11.0);
        p.setBrush(QColor(70, 50, 40));
        // The iris, pupil and highlight are shifted the same way in both eyes, not mirrored, so
        // that both look in one direction and catch light from one side. Each layer is opaque, so
        // they must be painted from the largest to the smallest.
        p.drawEllipse(QPointF(x + 1.0, 233.0), 8.5, 9.0);
        p.setBrush(QColor(20, 16, 14));
        p.drawEllipse(QPointF(x + 1.0, 233.0), 4.0, 4.0);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x + 4.0, 229.5), 2.6, 2.6);
    }

    // eyebrows
    p.setPen(QPen(s.eyebrows, 8.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath brows;
    brows.moveTo(144.0, 208.0);
    brows.quadTo(162.0, 196.0, 182.0, 204.0);
    brows.moveTo(218.0, 204.0);
    brows.quadTo(238.0, 196.0, 256.0, 208.0);
    p.drawPath(brows);

    // nose
    p.setPen(QPen(s.skinShade.darker(115), 5.0, Qt::SolidLine, Qt::RoundCap));
    QPainterPath nose;
    nose.moveTo(202.0, 244.0);
    nose.quadTo(212.0, 270.0, 204.0, 276.0);
    nose.quadTo(198.0, 279.0, 192.0, 275.0);
    p.drawPath(nose);
}

// An open smile whose upper lip runs at `top`, `halfWidth` to each side.
void drawSmile(QPainter &p, const PortraitStyle &s, double top, double halfWidth)
{
    // The corners lie at equal distances from x = 200, the middle line of the face. Since
    // quadratic curves go halfway to their control points, the upper lip sags 4 px and the lower
    // one 17 px: with top 296 that is y = 300 and y = 313.
    const double l = 200.0 - halfWidth;
    const double r = 200.0 + halfWidth;
    QPainterPath smile;
    smile.moveTo(l, top);
    smile.quadTo(200.0, top + 8.0, r, top);
    smile.quadTo(200.0, top + 34.0, l, top);
    smile.closeSubpath();
    p.setPen(QPen(s.mouth.darker(130), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(s.mouth);
    p.drawPath(smile);
    QPainterPath teeth;
    // The teeth are inset by 4 px on each side, so halfWidth must stay above 4 or the ends would
    // swap over.
    teeth.moveTo(l + 4.0, top + 2.0);
    teeth.quadTo(200.0, top + 9.0, r - 4.0, top + 2.0);
    teeth.quadTo(200.0, top + 15.0, l + 4.0, top + 2.0);
    teeth.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(teeth);
}

// Full short beard along the jaw, joining the hair at the ears.
void drawBeard(QPainter &p, const PortraitStyle &s)
{
    QPainterPath beard;
    beard.moveTo(110.0, 220.0);
    beard.cubicTo(114.0, 262.0, 124.0, 288.0, 146.0, 290.0);
    beard.cubicTo(164.0, 292.0, 172.0, 284.0, 200.0, 284.0);
    beard.cubicTo(228.0, 284.0, 236.0, 292.0, 254.0, 290.0);
    beard.cubicTo(276.0, 288.0, 286.0, 262.0, 290.0, 220.0);
    // The outer edge follows the jaw down to y = 354, 18 px below the chin at 336. The path
    // surrounds the mouth area too, so the beard has to be painted before the smile.
    beard.cubicTo(294.0, 300.0, 258.0, 354.0, 200.0, 354.0);
    beard.cubicTo(142.0, 354.0, 106.0, 300.0, 110.0, 220.0);
    beard.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(s.hair);
    p.drawPath(beard);
}

// Moustache with the ends turned up, over the upper lip.
void drawMoustache(QPainter &p, const PortraitStyle &s)
{
    QPainterPath moustache;
    moustache.moveTo(200.0, 288.0);
    moustache.cubicTo(214.0, 278.0, 236.0, 280.0, 248.0, 288.0);
    moustache.cubicTo(236.0, 300.0, 216.0, 302.0, 200.0, 298.0);
    moustache.cubicTo(184.0, 302.0, 164.0, 300.0, 152.0, 288.0);
    moustache.cubicTo(164.0, 280.0, 186.0, 278.0, 200.0, 288.0);
    moustache.closeSubpath();
    p.setPen(Qt::NoPen);
    // The darker shade sets the moustache apart from the beard, which uses the plain hair colour.
    p.setBrush(s.hairShade);
    p.drawPath(moustache);
}

// Paints the hair that falls over the forehead, so it runs after the face and brows. The bob
// branch returns early; the code after it belongs to the short hair.
void drawHairFront(QPainter &p, const PortraitStyle &s)
{
    p.setPen(Qt::NoPen);
    if (s.hairStyle == HairStyle::Bob) {
        // a side-swept fringe framing the face
        QPainterPath fringe;
        fringe.moveTo(104.0, 250.0);
        fringe.cubicTo(92.0, 150.0, 140.0, 104.0, 204.0, 104.0);
        fringe.cubicTo(262.0, 104.0, 308.0, 140.0, 298.0, 250.0);
        fringe.cubicTo(288.0, 210.0, 280.0, 180.0, 262.0, 160.0);
        fringe.cubicTo(230.0, 190.0, 180.0, 196.0, 130.0, 184.0);
        fringe.cubicTo(118.0, 206.0, 110.0, 226.0, 104.0, 250.0);
        fringe.closeSubpath();
        p.setBrush(s.hair);
        p.drawPath(fringe);
        // strands
        p.setPen(QPen(s.hairShade, 5.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath strands;
        strands.moveTo(150.0, 130.0);
        strands.quadTo(200.0, 150.0, 250.0, 150.0);
        strands.moveTo(128.0, 160.0);
        strands.quadTo(180.0, 180.0, 236.0, 172.0);
        p.drawPath(strands);
        return;
    }

    // short hair with a side parting
    QPainterPath top;
    top.moveTo(108.0, 228.0);
    top.cubicTo(94.0, 130.0, 150.0, 96.0, 206.0, 96.0);
    top.cubicTo(268.0, 96.0, 306.0, 132.0, 292.0, 228.0);
    top.cubicTo(286.0, 196.0, 282.0, 176.0, 272.0, 164.0);
    top.cubicTo(230.0, 164.0, 190.0, 150.0, 166.0, 136.0);
    top.cubicTo(150.0, 150.0, 132.0, 162.0, 124.0, 176.0);
    top.cubicTo(116.0, 192.0, 112.0, 208.0, 108.0, 228.0);
    top.closeSubpath();
    p.setBrush(s.hair);
    p.drawPath(top);
    p.setPen(QPen(s.hairShade, 5.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath parting;
    // The parting starts at the point where the hair's lower edge has its corner, so moving one
    // means moving the other.
    parting.moveTo(166.0, 136.0);
    parting.quadTo(190.0, 112.0, 236.0, 108.0);
    p.drawPath(parting);
}

void drawGlasses(QPainter &p)
{
    const QColor frame(36, 36, 44);
    p.setPen(QPen(frame, 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The lenses are nearly clear, with an alpha of 50, so the eyes painted earlier show through.
    // This is why the glasses come last.
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(QRectF(134.0, 210.0, 58.0, 46.0), 16.0, 16.0);
    p.drawRoundedRect(QRectF(208.0, 210.0, 58.0, 46.0), 16.0, 16.0);
    p.setBrush(Qt::NoBrush);
    QPainterPath bridge;
    bridge.moveTo(192.0, 226.0);
    bridge.quadTo(200.0, 218.0, 208.0, 226.0);
    p.drawPath(bridge);
    // The side arms end at x = 112 and x = 288, the centres of the ears.
    p.drawLine(QPointF(134.0, 224.0), QPointF(112.0, 218.0));
    p.drawLine(QPointF(266.0, 224.0), QPointF(288.0, 218.0));
}

void drawBackground(QPainter &p, const PortraitStyle &s)
{
    // The portrait's image starts with undefined pixels, and this fill of the full 400 x 500 area
    // is what gives each one a value.
    p.fillRect(QRectF(0.0, 0.0, 400.0, 500.0), s.background);
    p.setPen(Qt::NoPen);
    p.setBrush(s.backgroundShape);
    if (s.hairStyle == HairStyle::Bob) {
        // large soft discs
        p.drawEllipse(QPointF(200.0, 230.0), 170.0, 170.0);
        p.setBrush(s.background.lighter(104));
        // The smaller disc leaves a ring 40 px wide of the larger one.
        p.drawEllipse(QPointF(200.0, 230.0), 130.0, 130.0);
        p.setBrush(s.backgroundShape);
        p.drawEllipse(QPointF(60.0, 60.0), 26.0, 26.0);
        p.drawEllipse(QPointF(352.0, 96.0), 14.0, 14.0);
    } else {
        // broad diagonal stripes
        for (int i = -4; i < 8; ++i) {
            QPainterPath stripe;
            // Stripes are 45 px wide and repeat every 90 px, so gaps and stripes are equal. Moving
            // 500 px sideways over a height of 500 makes them lean at 45 degrees: i = 0 runs from
            // x = 0 at the bottom to x = 500 at the top.
            const double x = i * 90.0;
            stripe.moveTo(x, 500.0);
            stripe.lineTo(x + 45.0, 500.0);
            stripe.lineTo(x + 45.0 + 500.0, 0.0);
            stripe.lineTo(x + 500.0, 0.0);
            stripe.closeSubpath();
            p.drawPath(stripe);
        }
    }
}

// Builds the portrait in layers from back to front, where each call covers part of the earlier
// ones. Changing the order would, for example, put the beard over the mouth or the hair under the
// face.
QImage portrait(const PortraitStyle &s)
{
    QImage image(400, 500, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p, s);
    drawHairBehind(p, s);
    drawClothes(p, s);
    drawHead(p, s);
    drawCheeks(p);
    const bool bearded = s.hairStyle == HairStyle::ShortWithBeard;
    if (bearded)
        drawBeard(p, s);
    drawEyesAndNose(p, s);
    if (bearded) {
        // With a beard the mouth is narrower and 8 px lower, which leaves room for the moustache
        // above it.
        drawSmile(p, s, 304.0, 20.0);
        drawMoustache(p, s);
    } else {
        drawSmile(p, s, 296.0, 28.0);
    }
    drawHairFront(p, s);
    if (s.glasses)
        drawGlasses(p);
    return image;
}

// Each style function must assign all thirteen fields; a QColor left out would be an invalid
// colour.
PortraitStyle pellandreStyle()
{
    PortraitStyle s;
    s.background = QColor(250, 222, 196);
    s.backgroundShape = QColor(244, 198, 160);
    s.skin = QColor(236, 190, 156);
    s.skinShade = QColor(214, 160, 126);
    s.hair = QColor(92, 52, 36);
    s.hairShade = QColor(64, 34, 24);
    s.jacket = QColor(34, 128, 128);
    s.jacketShade = QColor(22, 96, 98);
    s.shirt = QColor(248, 246, 240);
    s.eyebrows = QColor(72, 40, 28);
    s.mouth = QColor(190, 70, 80);
    s.hairStyle = HairStyle::Bob;
    s.glasses = true;
    return s;
}

PortraitStyle orviksonStyle()
{
    PortraitStyle s;
    s.background = QColor(204, 226, 210);
    s.backgroundShape = QColor(186, 212, 194);
    s.skin = QColor(198, 146, 110);
    s.skinShade = QColor(170, 118, 86);
    s.hair = QColor(196, 110, 52);
    s.hairShade = QColor(156, 80, 34);
    s.jacket = QColor(58, 84, 150);
    s.jacketShade = QColor(40, 60, 116);
    s.shirt = QColor(226, 236, 248);
    s.eyebrows = QColor(150, 78, 34);
    s.mouth = QColor(170, 60, 60);
    s.hairStyle = HairStyle::ShortWithBeard;
    s.glasses = false;
    return s;
}

// ---------------------------------------------------------------------------
// Default picture of the filtering screen, 512 x 512: a lakeside town at
// sunset. Smooth parts (sky, sun glow, hills, water), crisp outlines (houses,
// lighthouse) and fine periodic detail (window grids, roof tiles, corrugated
// shed, ripples, a picket fence) that a low-pass filter visibly removes.

void drawSky(QPainter &p)
{
    QLinearGradient sky(0.0, 0.0, 0.0, 300.0);
    sky.setColorAt(0.0, QColor(52, 96, 170));
    sky.setColorAt(0.6, QColor(160, 176, 214));
    sky.setColorAt(1.0, QColor(252, 214, 170));
    p.fillRect(QRectF(0.0, 0.0, 512.0, 300.0), sky);

    QRadialGradient glow(QPointF(360.0, 150.0), 150.0);
    glow.setColorAt(0.0, QColor(255, 248, 220, 255));
    glow.setColorAt(0.25, QColor(255, 230, 170, 200));
    // The last stop has no opacity at the same radius where the ellipse ends, so the glow fades
    // into the sky without a visible rim. The clouds below use the same method.
    glow.setColorAt(1.0, QColor(255, 210, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(360.0, 150.0), 150.0, 150.0);
    p.setBrush(QColor(255, 250, 232));
    p.drawEllipse(QPointF(360.0, 150.0), 30.0, 30.0);

    // soft clouds: overlapping discs that fade at the rim
    struct Puff
    {
        double x, y, r;
    };
    const Puff puffs[] = { { 70, 70, 38 }, { 110, 60, 46 }, { 150, 76, 34 }, { 200, 42, 26 }, { 228, 36, 32 },
        { 258, 46, 24 }, { 440, 60, 30 }, { 474, 70, 36 } };
    for (const Puff &puff : puffs) {
        QRadialGradient g(QPointF(puff.x, puff.y), puff.r);
        g.setColorAt(0.0, QColor(255, 255, 255, 220));
        g.setColorAt(0.6, QColor(255, 255, 255, 150));
        g.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(puff.x, puff.y), puff.r, puff.r);
    }
}

// The far range ends at y = 300 and the near one at 312. The near hills are painted second to hide
// the far ones' lower edge, and they also fill the rows between the sky's end at 300 and the
// water's start at 312.
void drawHills(QPainter &p)
{
    p.setPen(Qt::NoPen);
    QPainterPath far;
    far.moveTo(0.0, 300.0);
    far.lineTo(0.0, 210.0);
    far.cubicTo(60.0, 170.0, 120.0, 160.0, 190.0, 200.0);
    far.cubicTo(250.0, 232.0, 300.0, 180.0, 380.0, 196.0);
    far.cubicTo(440.0, 208.0, 480.0, 230.0, 512.0, 224.0);
    far.lineTo(512.0, 300.0);
    far.closeSubpath();
    QLinearGradient farFill(0.0, 160.0, 0.0, 300.0);
    farFill.setColorAt(0.0, QColor(128, 140, 180));
    farFill.setColorAt(1.0, QColor(190, 180, 196));
    p.setBrush(farFill);
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(0.0, 312.0);
    near.lineTo(0.0, 256.0);
    near.cubicTo(80.0, 236.0, 150.0, 250.0, 230.0, 264.0);
    near.cubicTo(320.0, 280.0, 420.0, 244.0, 512.0, 256.0);
    near.lineTo(512.0, 312.0);
    near.closeSubpath();
    QLinearGradient nearFill(0.0, 236.0, 0.0, 312.0);
    nearFill.setColorAt(0.0, QColor(70, 112, 84));
    nearFill.setColorAt(1.0, QColor(40, 76, 58));
    p.setBrush(nearFill);
    p.drawPath(near);
}

void drawWater(QPainter &p)
{
    QLinearGradient water(0.0, 312.0, 0.0, 420.0);
    water.setColorAt(0.0, QColor(200, 170, 150));
    water.setColorAt(1.0, QColor(30, 60, 100));
    p.fillRect(QRectF(0.0, 312.0, 512.0, 108.0), water);

    // the sun's reflection: a soft vertical streak
    QLinearGradient streak(300.0, 0.0, 420.0, 0.0);
    streak.setColorAt(0.0, QColor(255, 236, 190, 0));
    streak.setColorAt(0.5, QColor(255, 236, 190, 170));
    streak.setColorAt(1.0, QColor(255, 236, 190, 0));
    p.fillRect(QRectF(300.0, 312.0, 120.0, 108.0), streak);

    // ripples: thin dark lines every 6 px, longer further away
    p.setPen(QPen(QColor(20, 40, 70, 150), 2.0));
    for (int row = 0; row < 17; ++row) {
        const double y = 318.0 + row * 6.0;
        const double dash = 30.0 + row * 3.0;
        // Odd rows start one dash further left, half of the repeat length, which staggers the
        // lines like bricks. In row 1 the dash is 33, so lines start at -33, 33, 99 and so on,
        // each 42.9 px long. The dash grows from 30 in the top row to 78 in the bottom one.
        const double offset = (row % 2) * dash;
        for (double x = -offset; x < 512.0; x += 2.0 * dash)
            p.drawLine(QPointF(x, y), QPointF(x + dash * 1.3, y));
    }
}

void drawWindowGrid(QPainter &p, const QRectF &area, double cellW, double cellH, double winW, double winH,
    const QColor &lit, const QColor &dark)
{
    // Both cell sizes must be positive, or the loops would never end. A window is drawn only if it
    // fits into the area, with 0.5 px of tolerance. The call in drawTown gives 8 columns (84 px
    // wide, cells of 10, windows of 6) and 13 rows.
    p.setPen(Qt::NoPen);
    int index = 0;
    for (double y = area.top(); y + winH <= area.bottom() + 0.5; y += cellH) {
        for (double x = area.left(); x + winW <= area.right() + 0.5; x += cellW) {
            // a fixed pattern of lit windows
            p.setBrush(((index * 7) % 5 == 0) ? lit : dark);
            p.drawRect(QRectF(x, y, winW, winH));
            ++index;
        }
    }
}

void drawTown(QPainter &p)
{
    const QColor windowLit(255, 226, 140);
    const QColor windowDark(40, 48, 66);

    // tall block with a dense window grid
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 206, 190));
    p.drawRect(QRectF(30.0, 130.0, 96.0, 180.0));
    p.setBrush(QColor(120, 110, 100));
    p.drawRect(QRectF(26.0, 124.0, 104.0, 8.0));
    drawWindowGrid(p, QRectF(38.0, 142.0, 84.0, 160.0), 10.0, 12.0, 6.0, 8.0, windowLit, windowDark);

    // dark office with bright horizontal bands
    p.setBrush(QColor(54, 62, 84));
    p.drawRect(QRectF(130.0, 176.0, 70.0, 134.0));
    p.setBrush(QColor(230, 236, 246));
    for (double y = 184.0; y < 304.0; y += 8.0)
        p.drawRect(QRectF(134.0, y, 62.0, 3.0));

    // house with a gable roof of fine tiles
    p.setBrush(QColor(238, 232, 214));
    p.drawRect(QRectF(210.0, 240.0, 84.0, 70.0));
    QPainterPath roof;
    roof.moveTo(202.0, 244.0);
    roof.lineTo(252.0, 196.0);
    roof.lineTo(302.0, 244.0);
    roof.closeSubpath();
    p.setBrush(QColor(170, 60, 44));
    p.drawPath(roof);
    p.save();
    // The tile lines run from x = 200 to 304, wider than the roof at every height, and the clip
    // cuts them to the triangle. The restore is needed before the door and windows below are
    // drawn.
    p.setClipPath(roof);
    p.setPen(QPen(QColor(100, 30, 24), 2.0));
    for (double y = 200.0; y < 246.0; y += 5.0)
        p.drawLine(QPointF(200.0, y), QPointF(304.0, y));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 30));
    p.drawRect(QRectF(244.0, 272.0, 16.0, 38.0));
    p.setBrush(windowDark);
    p.drawRect(QRectF(220.0, 256.0, 16.0, 16.0));
    p.drawRect(QRectF(268.0, 256.0, 16.0, 16.0));
    p.setPen(QPen(QColor(238, 232, 214), 2.0));
    p.drawLine(QPointF(228.0, 256.0), QPointF(228.0, 272.0));
    p.drawLine(QPointF(220.0, 264.0), QPointF(236.0, 264.0));
    p.drawLine(QPointF(276.0, 256.0), QPointF(276.0, 272.0));
    p.drawLine(QPointF(268.0, 264.0), QPointF(284.0, 264.0));

    // corrugated shed: vertical ribs every 6 px
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 190, 200));
    p.drawRect(QRectF(300.0, 262.0, 60.0, 48.0));
    p.setPen(QPen(QColor(60, 76, 86), 3.0));
    // A 3 px pen every 6 px gives dark and light stripes of equal width.
    for (double x = 303.0; x < 360.0; x += 6.0)
        p.drawLine(QPointF(x, 262.0), QPointF(x, 310.0));

    // lighthouse with red and white bands
    QPainterPath tower;
    tower.moveTo(430.0, 150.0);
    tower.lineTo(456.0, 150.0);
    tower.lineTo(466.0, 310.0);
    tower.lineTo(420.0, 310.0);
    tower.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 240));
    p.drawPath(tower);
    p.save();
    p.setClipPath(tower);
    p.setBrush(QColor(190, 40, 40));
    for (double y = 170.0; y < 310.0; y += 40.0)
        p.drawRect(QRectF(410.0, y, 70.0, 20.0));
    p.restore();
    p.setBrush(QColor(40, 40, 46));
    p.drawRect(QRectF(424.0, 140.0, 38.0, 10.0));
    p.setBrush(QColor(255, 240, 170));
    p.drawRect(QRectF(432.0, 118.0, 22.0, 22.0));
    p.setBrush(QColor(40, 40, 46));
    QPainterPath cap;
    cap.moveTo(428.0, 118.0);
    cap.lineTo(443.0, 102.0);
    cap.lineTo(458.0, 118.0);
    cap.closeSubpath();
    p.drawPath(cap);

    // shore line under the houses
    p.setBrush(QColor(90, 80, 64));
    // Painted last in the town because it hides the feet of the buildings at y = 310 and the edge
    // where land meets water at 312.
    p.drawRect(QRectF(0.0, 306.0, 512.0, 8.0));
}

// A sailing boat on the lake: crisp triangles on smooth water.
void drawBoat(QPainter &p)
{
    p.setPen(Qt::NoPen);
    QPainterPath hull;
    hull.moveTo(112.0, 366.0);
    hull.lineTo(196.0, 366.0);
    hull.lineTo(184.0, 380.0);
    hull.lineTo(124.0, 380.0);
    hull.closeSubpath();
    p.setBrush(QColor(120, 44, 36));
    p.drawPath(hull);
    p.setBrush(QColor(50, 40, 36));
    // The mast covers x = 152 to 155, and the sails stop at 150 and 157, which leaves a 2 px gap
    // on each side. Its top at y = 300 rises above the shore strip, so the boat has to be painted
    // after the town.
    p.drawRect(QRectF(152.0, 300.0, 3.0, 66.0));
    QPainterPath mainsail;
    mainsail.moveTo(150.0, 302.0);
    mainsail.lineTo(150.0, 360.0);
    mainsail.lineTo(116.0, 360.0);
    mainsail.closeSubpath();
    QPainterPath jib;
    jib.moveTo(157.0, 306.0);
    jib.lineTo(188.0, 360.0);
    jib.lineTo(157.0, 360.0);
    jib.closeSubpath();
    p.setBrush(QColor(252, 250, 244));
    p.drawPath(mainsail);
    p.setBrush(QColor(236, 200, 90));
    p.drawPath(jib);
}

void drawForeground(QPainter &p)
{
    QLinearGradient grass(0.0, 420.0, 0.0, 512.0);
    grass.setColorAt(0.0, QColor(120, 160, 80));
    grass.setColorAt(1.0, QColor(60, 100, 50));
    p.fillRect(QRectF(0.0, 420.0, 512.0, 92.0), grass);

    // picket fence
    const QColor wood(246, 240, 226);
    const QColor woodShade(150, 140, 120);
    p.setPen(Qt::NoPen);
    p.setBrush(woodShade);
    // The two rails go first so that the pickets cover them and they show only in the gaps.
    p.drawRect(QRectF(0.0, 444.0, 512.0, 7.0));
    p.drawRect(QRectF(0.0, 484.0, 512.0, 7.0));
    // Pickets are 9 px wide and repeat every 16 px, so the gaps are 7 px. The last of the 32
    // starts at x = 500 and still fits. The dark strip at the end of this function then covers
    // their feet.
    for (double x = 4.0; x < 512.0; x += 16.0) {
        QPainterPath picket;
        picket.moveTo(x, 500.0);
        picket.lineTo(x, 434.0);
        picket.lineTo(x + 4.5, 428.0);
        picket.lineTo(x + 9.0, 434.0);
        picket.lineTo(x + 9.0, 500.0);
        picket.closeSubpath();
        p.setBrush(wood);
        p.drawPath(picket);
        p.setBrush(woodShade);
        p.drawRect(QRectF(x + 7.0, 434.0, 2.0, 66.0));
    }
    p.setBrush(QColor(50, 86, 44));
    p.drawRect(QRectF(0.0, 500.0, 512.0, 12.0));
}

QImage lakesideScene()
{
    // The image is not cleared first, so the layers together must cover it: sky to y = 300, near
    // hills to 312, water to 420 and grass to 512. Anyone who moves one of these edges has to
    // close the gap, or undefined pixels will show.
    QImage image(512, 512, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p);
    drawHills(p);
    drawWater(p);
    drawTown(p);
    drawBoat(p);
    drawForeground(p);
    return image;
}

// ---------------------------------------------------------------------------

bool savePicture(const QImage &image, const QString &path, const char *format, int quality)
{
    // The format is passed explicitly, so the file name's suffix does not decide it. A quality of
    // -1 selects the default of the format's writer.
    if (image.save(path, format, quality))
        return true;
    QTextStream(stderr) << "vellora_picturegen: cannot write " << path << '\n';
    return false;
}

/// Where a picture the programs open as `name` goes below the output root.
QString inRoot(const QDir &root, const char *name)
{
    // filePath joins the name to the root, and cleanPath then resolves any "." and ".." steps as
    // plain text, without looking at the disk: a/../images/x becomes images/x.
    return QDir::cleanPath(root.filePath(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char *argv[])
{
    // The font functions need a running QGuiApplication, so it is created before any drawing. It
    // also removes the options that Qt itself understands from argc and argv, which is why the
    // arguments are counted afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: vellora_picturegen <output root>\n";
        return 2;
    }

    const QDir root(QString::fromLocal8Bit(argv[1]));
    // Saving an image does not create folders, so both must exist first. mkpath also succeeds when
    // a folder is already there, so the tool can be run again on the same root.
    for (const char *folder : { "bin", "images" }) {
        if (!root.mkpath(QString::fromLatin1(folder))) {
            QTextStream(stderr) << "vellora_picturegen: cannot create "
                                << root.filePath(QString::fromLatin1(folder)) << '\n';
            return 1;
        }
    }

    // The scene has no transparency, so it is converted to three bytes per pixel before it is
    // saved.
    const QImage scene = lakesideScene().convertToFormat(QImage::Format_RGB888);
    // The && chain stops at the first picture that cannot be written. Later ones are then neither
    // drawn nor saved, while files already written stay in place. The logos use PNG because it
    // keeps their transparent surroundings.
    const bool ok = savePicture(brenmoorLogo(), inRoot(root, picturefiles::tarnLogo), "PNG", -1)
        && savePicture(tallibrookLogo(), inRoot(root, picturefiles::lynLogo), "PNG", -1)
        && savePicture(portrait(pellandreStyle()), inRoot(root, picturefiles::pellanPortrait), "JPG", 92)
        && savePicture(portrait(orviksonStyle()), inRoot(root, picturefiles::orvikPortrait), "JPG", 92)
        && savePicture(scene, inRoot(root, picturefiles::defaultPicture), "BMP", -1);
    // The exit code is 0 on success, 1 when a folder or picture could not be written, and 2,
    // returned above, for wrong arguments.
    return ok ? 0 : 1;
}
