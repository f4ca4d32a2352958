#include "views/shared/SymbolGlyph.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>

namespace tavrin {

namespace {

// Glyphs are drawn on a 24 x 24 grid with strokes two units wide.
constexpr double kGrid = 24;
constexpr double kStroke = 2;
// A mark inside a container is drawn at this fraction of its own size.
constexpr double kInnerScale = 0.55;

using Glyph = void (*)(QPainter&);

void dot(QPainter& p, double x, double y, double radius) {
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), radius, radius);
    p.restore();
}

void filled(QPainter& p, const QPainterPath& path) {
    p.save();
    p.setBrush(p.pen().color());
    p.drawPath(path);
    p.restore();
}

QPainterPath closedPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void polyline(QPainter& p, std::initializer_list<QPointF> points) {
    p.drawPolyline(points.begin(), static_cast<int>(points.size()));
}

// Text in the application's bold font, centred in the box.
void letters(QPainter& p, const QString& text, const QRectF& box, double pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    path.translate(box.center() - path.boundingRect().center());
    p.fillPath(path, p.pen().color());
}

QPainterPath fourPointStar(QPointF centre, double radius) {
    const double waist = radius * 0.25;
    QPainterPath star;
    star.moveTo(centre.x(), centre.y() - radius);
    star.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    star.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    star.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    star.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    return star;
}

QPainterPath bubble() {
    QPainterPath path;
    path.addRoundedRect(QRectF(2.5, 3.5, 19, 14), 4, 4);
    return path.united(closedPath({{7, 16}, {6, 21.5}, {12, 17}}));
}

QPainterPath folderOutline() {
    return closedPath({{2.5, 6}, {2.5, 19}, {21.5, 19}, {21.5, 8}, {11.5, 8}, {9.5, 5}, {3.5, 5}});
}

void speakerCone(QPainter& p) {
    filled(p, closedPath({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}));
}

void arrowHead(QPainter& p, QPointF tip, double angleDegrees, double length = 5) {
    const double angle = angleDegrees * std::numbers::pi / 180;
    const double spread = std::numbers::pi * 0.78;
    polyline(p, {tip + QPointF(std::cos(angle + spread), std::sin(angle + spread)) * length, tip,
                 tip + QPointF(std::cos(angle - spread), std::sin(angle - spread)) * length});
}

// Marks, drawn alone or inside a container.

void checkmark(QPainter& p) {
    polyline(p, {{5, 12.5}, {10, 17.5}, {19, 6.5}});
}

void xmark(QPainter& p) {
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void plus(QPainter& p) {
    p.drawLine(QPointF(12, 4.5), QPointF(12, 19.5));
    p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
}

void minus(QPainter& p) {
    p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
}

void exclamationmark(QPainter& p) {
    p.drawLine(QPointF(12, 3.5), QPointF(12, 14.5));
    dot(p, 12, 19.5, 1.8);
}

void questionmark(QPainter& p) {
    QPainterPath hook;
    hook.moveTo(7, 8);
    hook.cubicTo(7, 2.5, 17, 2.5, 17, 8);
    hook.cubicTo(17, 11.5, 12, 11.5, 12, 15);
    p.drawPath(hook);
    dot(p, 12, 19.5, 1.8);
}

void info(QPainter& p) {
    dot(p, 12, 5, 1.8);
    p.drawLine(QPointF(12, 10), QPointF(12, 20));
}

void ellipsis(QPainter& p) {
    for (double x : {5.0, 12.0, 19.0})
        dot(p, x, 12, 2.2);
}

void dollarsign(QPainter& p) {
    letters(p, QStringLiteral("$"), QRectF(0, 0, kGrid, kGrid), 22);
}

void pencil(QPainter& p) {
    p.drawPath(closedPath({{16, 3.5}, {20.5, 8}, {8.5, 20}, {3.5, 20.5}, {4, 15.5}}));
}

// Whole symbols.

void folder(QPainter& p) {
    p.drawPath(folderOutline());
}

void questionmarkFolder(QPainter& p) {
    folder(p);
    p.save();
    p.translate(12, 13.5);
    p.scale(0.45, 0.45);
    p.translate(-12, -12);
    p.setPen(QPen(p.pen().color(), kStroke / 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    questionmark(p);
    p.restore();
}

void gearshape(QPainter& p) {
    constexpr int kTeeth = 8;
    constexpr double kOuter = 10.5;
    constexpr double kInner = 7.5;
    QPainterPath gear;
    for (int i = 0; i < kTeeth * 4; ++i) {
        const double angle = i * std::numbers::pi * 2 / (kTeeth * 4);
        const double radius = (i % 4 < 2) ? kOuter : kInner;
        const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
        i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    p.drawPath(gear);
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void film(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2.5, 2.5);
    p.drawLine(QPointF(7.5, 3), QPointF(7.5, 21));
    p.drawLine(QPointF(16.5, 3), QPointF(16.5, 21));
    for (double y : {8.0, 12.0, 16.0}) {
        p.drawLine(QPointF(3, y), QPointF(7.5, y));
        p.drawLine(QPointF(16.5, y), QPointF(21, y));
    }
}

void squareAndArrowUp(QPainter& p) {
    polyline(p, {{8.5, 9.5}, {5, 9.5}, {5, 21}, {19, 21}, {19, 9.5}, {15.5, 9.5}});
    p.drawLine(QPointF(12, 2.5), QPointF(12, 15));
    arrowHead(p, QPointF(12, 2.5), -90);
}

void sparkles(QPainter& p) {
    filled(p, fourPointStar(QPointF(10, 14), 8));
    filled(p, fourPointStar(QPointF(18.5, 5.5), 3.5));
}

void sparkleMagnifyingglass(QPainter& p) {
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    filled(p, fourPointStar(QPointF(10, 10), 4));
}

void captionsBubble(QPainter& p) {
    p.drawPath(bubble());
    p.drawLine(QPointF(6.5, 9), QPointF(17.5, 9));
    p.drawLine(QPointF(6.5, 12.5), QPointF(13.5, 12.5));
}

void characterBubble(QPainter& p) {
    p.drawPath(bubble());
    letters(p, QStringLiteral("A"), QRectF(2.5, 3.5, 19, 14), 11);
}

void docOnDoc(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 2.5, 12, 15), 2, 2);
    p.drawRoundedRect(QRectF(9, 6.5, 12, 15), 2, 2);
}

void timer(QPainter& p) {
    p.drawEllipse(QPointF(12, 13.5), 8, 8);
    p.drawLine(QPointF(12, 13.5), QPointF(12, 9));
    p.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
    p.drawLine(QPointF(12, 2.5), QPointF(12, 5.5));
}

void paintbrush(QPainter& p) {
    p.save();
    p.setPen(QPen(p.pen().color(), kStroke * 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20.5, 3.5), QPointF(12, 12));
    p.restore();
    QPainterPath bristles;
    bristles.moveTo(10, 12.5);
    bristles.cubicTo(14, 13, 13, 19, 8, 20);
    bristles.cubicTo(6, 20.5, 4, 20.5, 3, 20.5);
    bristles.cubicTo(5, 19, 4.5, 13, 10, 12.5);
    filled(p, bristles);
}

void circleLefthalfFilled(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    QPainterPath half;
    half.moveTo(12, 3);
    half.arcTo(QRectF(3, 3, 18, 18), 90, 180);
    half.closeSubpath();
    filled(p, half);
}

void internaldrive(QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 7, 19, 10), 2.5, 2.5);
    dot(p, 17.5, 12, 1.5);
    p.drawLine(QPointF(6, 12), QPointF(11, 12));
}

void squareGrid2x2(QPainter& p) {
    for (double x : {3.0, 13.5})
        for (double y : {3.0, 13.5})
            p.drawRoundedRect(QRectF(x, y, 7.5, 7.5), 1.5, 1.5);
}

void playFill(QPainter& p) {
    filled(p, closedPath({{7, 4}, {19.5, 12}, {7, 20}}));
}

void pauseFill(QPainter& p) {
    QPainterPath bars;
    bars.addRoundedRect(QRectF(6, 4, 4, 16), 1, 1);
    bars.addRoundedRect(QRectF(14, 4, 4, 16), 1, 1);
    filled(p, bars);
}

void hourglass(QPainter& p) {
    p.drawLine(QPointF(5.5, 3), QPointF(18.5, 3));
    p.drawLine(QPointF(5.5, 21), QPointF(18.5, 21));
    QPainterPath glass;
    glass.moveTo(7, 3);
    glass.cubicTo(7, 9, 12, 10, 12, 12);
    glass.cubicTo(12, 14, 7, 15, 7, 21);
    glass.moveTo(17, 3);
    glass.cubicTo(17, 9, 12, 10, 12, 12);
    glass.cubicTo(12, 14, 17, 15, 17, 21);
    p.drawPath(glass);
}

void scissors(QPainter& p) {
    p.drawEllipse(QPointF(6.5, 17.5), 3, 3);
    p.drawEllipse(QPointF(17.5, 17.5), 3, 3);
    p.drawLine(QPointF(8.5, 15.2), QPointF(17.5, 3));
    p.drawLine(QPointF(15.5, 15.2), QPointF(6.5, 3));
}

void arrowLeft(QPainter& p) {
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    arrowHead(p, QPointF(4, 12), 180, 6.5);
}

void arrowRight(QPainter& p) {
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    arrowHead(p, QPointF(20, 12), 0, 6.5);
}

void arrowTriangle2Circlepath(QPainter& p) {
    const QRectF ring(4, 4, 16, 16);
    QPainterPath upper;
    upper.arcMoveTo(ring, 200);
    upper.arcTo(ring, 200, -160);
    QPainterPath lower;
    lower.arcMoveTo(ring, 20);
    lower.arcTo(ring, 20, -160);
    p.drawPath(upper);
    p.drawPath(lower);
    // Each head points along its arc, clockwise.
    arrowHead(p, upper.currentPosition(), 50, 4);
    arrowHead(p, lower.currentPosition(), -130, 4);
}

void arrowUpAndDownTextHorizontal(QPainter& p) {
    p.drawLine(QPointF(6, 3.5), QPointF(6, 20.5));
    arrowHead(p, QPointF(6, 3.5), -90, 4);
    arrowHead(p, QPointF(6, 20.5), 90, 4);
    for (double y : {7.0, 12.0, 17.0})
        p.drawLine(QPointF(11.5, y), QPointF(21, y));
}

void characterCursorIbeam(QPainter& p) {
    letters(p, QStringLiteral("A"), QRectF(1, 4, 14, 16), 16);
    p.drawLine(QPointF(19, 3.5), QPointF(19, 20.5));
    p.drawLine(QPointF(16.5, 3.5), QPointF(21.5, 3.5));
    p.drawLine(QPointF(16.5, 20.5), QPointF(21.5, 20.5));
}

void dialMedium(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    dot(p, 12, 12, 2);
}

void eye(QPainter& p) {
    QPainterPath lids;
    lids.moveTo(2, 12);
    lids.quadTo(12, 1.5, 22, 12);
    lids.quadTo(12, 22.5, 2, 12);
    p.drawPath(lids);
    dot(p, 12, 12, 3.5);
}

void globe(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawEllipse(QPointF(12, 12), 4, 9);
    p.drawLine(QPointF(3, 12), QPointF(21, 12));
}

void iphone(QPainter& p) {
    p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2.5, 2.5);
    p.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
}

void key(QPainter& p) {
    p.drawEllipse(QPointF(7, 12), 4, 4);
    polyline(p, {{11, 12}, {21, 12}, {21, 16}});
    p.drawLine(QPointF(17, 12), QPointF(17, 15));
}

void personWave2(QPainter& p) {
    p.drawEllipse(QPointF(9, 7.5), 3.5, 3.5);
    QPainterPath body;
    body.moveTo(2.5, 20.5);
    body.cubicTo(2.5, 13, 15.5, 13, 15.5, 20.5);
    p.drawPath(body);
    p.drawArc(QRectF(13, 3, 6, 9), -60 * 16, 120 * 16);
    p.drawArc(QRectF(13, 0, 9, 15), -55 * 16, 110 * 16);
}

void plusRectangleOnRectangle(QPainter& p) {
    polyline(p, {{3, 15}, {3, 3}, {15, 3}});
    p.drawRoundedRect(QRectF(7.5, 7.5, 13.5, 13.5), 2, 2);
    p.drawLine(QPointF(14.25, 11), QPointF(14.25, 17.5));
    p.drawLine(QPointF(11, 14.25), QPointF(17.5, 14.25));
}

void rectanglePortrait(QPainter& p) {
    p.drawRoundedRect(QRectF(5.5, 2.5, 13, 19), 2.5, 2.5);
}

void speakerWave2(QPainter& p) {
    speakerCone(p);
    p.drawArc(QRectF(10, 8, 6, 8), -60 * 16, 120 * 16);
    p.drawArc(QRectF(10, 4.5, 11, 15), -60 * 16, 120 * 16);
}

void speakerSlash(QPainter& p) {
    speakerCone(p);
    p.drawLine(QPointF(2.5, 2.5), QPointF(21.5, 21.5));
}

void textformat(QPainter& p) {
    letters(p, QStringLiteral("A"), QRectF(0, 3, 14, 18), 19);
    letters(p, QStringLiteral("a"), QRectF(13, 7, 10, 14), 13);
}

void textformatSize(QPainter& p) {
    letters(p, QStringLiteral("A"), QRectF(0, 3, 14, 18), 19);
    letters(p, QStringLiteral("A"), QRectF(13, 9, 10, 12), 11);
}

void trash(QPainter& p) {
    p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
    polyline(p, {{9, 6}, {9, 3}, {15, 3}, {15, 6}});
    polyline(p, {{5.5, 6}, {7, 21}, {17, 21}, {18.5, 6}});
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
}

void videoBadgePlus(QPainter& p) {
    p.drawRoundedRect(QRectF(2, 6, 14, 12), 2.5, 2.5);
    polyline(p, {{16, 10.5}, {22, 7}, {22, 17}, {16, 13.5}});
    p.drawLine(QPointF(9, 9), QPointF(9, 15));
    p.drawLine(QPointF(6, 12), QPointF(12, 12));
}

void wandAndStars(QPainter& p) {
    p.save();
    p.setPen(QPen(p.pen().color(), kStroke * 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 21), QPointF(14, 10));
    p.restore();
    filled(p, fourPointStar(QPointF(18, 6), 4));
    filled(p, fourPointStar(QPointF(9, 4.5), 2.5));
    filled(p, fourPointStar(QPointF(20, 15), 2.5));
}

void waveform(QPainter& p) {
    const double heights[] = {4, 10, 16, 8, 12, 5};
    for (int i = 0; i < 6; ++i) {
        const double x = 3 + i * 3.6;
        p.drawLine(QPointF(x, 12 - heights[i] / 2), QPointF(x, 12 + heights[i] / 2));
    }
}

void ring(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 8, 8);
}

const std::map<QString, Glyph>& wholeGlyphs() {
    static const std::map<QString, Glyph> glyphs{
        {QStringLiteral("arrow.left"), arrowLeft},
        {QStringLiteral("arrow.right"), arrowRight},
        {QStringLiteral("arrow.triangle.2.circlepath"), arrowTriangle2Circlepath},
        {QStringLiteral("arrow.up.and.down.text.horizontal"), arrowUpAndDownTextHorizontal},
        {QStringLiteral("captions.bubble"), captionsBubble},
        {QStringLiteral("character.bubble"), characterBubble},
        {QStringLiteral("character.cursor.ibeam"), characterCursorIbeam},
        {QStringLiteral("circle.lefthalf.filled"), circleLefthalfFilled},
        {QStringLiteral("dial.medium"), dialMedium},
        {QStringLiteral("doc.on.doc"), docOnDoc},
        {QStringLiteral("eye"), eye},
        {QStringLiteral("film"), film},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("gearshape"), gearshape},
        {QStringLiteral("globe"), globe},
        {QStringLiteral("hourglass"), hourglass},
        {QStringLiteral("internaldrive"), internaldrive},
        {QStringLiteral("iphone"), iphone},
        {QStringLiteral("key"), key},
        {QStringLiteral("paintbrush"), paintbrush},
        {QStringLiteral("pause.fill"), pauseFill},
        {QStringLiteral("person.wave.2"), personWave2},
        {QStringLiteral("play.fill"), playFill},
        {QStringLiteral("plus.rectangle.on.rectangle"), plusRectangleOnRectangle},
        {QStringLiteral("questionmark.folder"), questionmarkFolder},
        {QStringLiteral("rectangle.portrait"), rectanglePortrait},
        {QStringLiteral("scissors"), scissors},
        {QStringLiteral("sparkle.magnifyingglass"), sparkleMagnifyingglass},
        {QStringLiteral("sparkles"), sparkles},
        {QStringLiteral("speaker.slash"), speakerSlash},
        {QStringLiteral("speaker.wave.2"), speakerWave2},
        {QStringLiteral("square.and.arrow.up"), squareAndArrowUp},
        {QStringLiteral("square.grid.2x2"), squareGrid2x2},
        {QStringLiteral("textformat"), textformat},
        {QStringLiteral("textformat.size"), textformatSize},
        {QStringLiteral("timer"), timer},
        {QStringLiteral("trash"), trash},
        {QStringLiteral("video.badge.plus"), videoBadgePlus},
        {QStringLiteral("wand.and.stars"), wandAndStars},
        {QStringLiteral("waveform"), waveform},
    };
    return glyphs;
}

const std::map<QString, Glyph>& marks() {
    static const std::map<QString, Glyph> glyphs{
        {QStringLiteral("checkmark"), checkmark},
        {QStringLiteral("dollarsign"), dollarsign},
        {QStringLiteral("ellipsis"), ellipsis},
        {QStringLiteral("exclamationmark"), exclamationmark},
        {QStringLiteral("info"), info},
        {QStringLiteral("minus"), minus},
        {QStringLiteral("pencil"), pencil},
        {QStringLiteral("plus"), plus},
        {QStringLiteral("questionmark"), questionmark},
        {QStringLiteral("xmark"), xmark},
    };
    return glyphs;
}

enum class Container { none, circle, triangle, octagon };

struct ContainedMark {
    Glyph mark = nullptr;
    Container container = Container::none;
    bool isFilled = false;
};

// "exclamationmark.triangle.fill" -> the exclamation mark cut out of a filled triangle.
std::optional<ContainedMark> parseContainedMark(QString name) {
    ContainedMark parsed;
    if (name.endsWith(QLatin1String(".fill"))) {
        parsed.isFilled = true;
        name.chop(5);
    }
    static const std::pair<const char*, Container> suffixes[]{
        {".circle", Container::circle},
        {".triangle", Container::triangle},
        {".octagon", Container::octagon},
    };
    for (const auto& [suffix, container] : suffixes) {
        if (name.endsWith(QLatin1String(suffix))) {
            parsed.container = container;
            name.chop(static_cast<int>(qstrlen(suffix)));
            break;
        }
    }
    const auto found = marks().find(name);
    if (found == marks().end() || (parsed.isFilled && parsed.container == Container::none))
        return std::nullopt;
    parsed.mark = found->second;
    return parsed;
}

QPainterPath containerPath(Container container) {
    QPainterPath path;
    switch (container) {
    case Container::circle:
        path.addEllipse(QPointF(12, 12), 9.5, 9.5);
        break;
    case Container::triangle:
        path = closedPath({{12, 2.5}, {22, 20.5}, {2, 20.5}});
        break;
    case Container::octagon:
        for (int i = 0; i < 8; ++i) {
            const double angle = (i + 0.5) * std::numbers::pi / 4;
            const QPointF point(12 + 10 * std::cos(angle), 12 + 10 * std::sin(angle));
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        path.closeSubpath();
        break;
    case Container::none:
        break;
    }
    return path;
}

void drawContainedMark(QPainter& p, const ContainedMark& parsed) {
    if (parsed.container == Container::none) {
        parsed.mark(p);
        return;
    }
    const QPainterPath outline = containerPath(parsed.container);
    if (parsed.isFilled)
        filled(p, outline);
    else
        p.drawPath(outline);

    // The mark sits at the centre of the container's inner space (lower in a triangle).
    const QPointF centre =
        parsed.container == Container::triangle ? QPointF(12, 14.5) : QPointF(12, 12);
    p.save();
    if (parsed.isFilled)
        p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.translate(centre);
    p.scale(kInnerScale, kInnerScale);
    p.translate(-12, -12);
    QPen pen = p.pen();
    pen.setWidthF(kStroke / kInnerScale * 0.85);
    p.setPen(pen);
    parsed.mark(p);
    p.restore();
}

} // namespace

bool hasSymbolGlyph(const QString& symbol) {
    return wholeGlyphs().contains(symbol) || parseContainedMark(symbol).has_value();
}

QImage symbolGlyphImage(const QString& symbol, const QColor& color, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / kGrid, side / kGrid);
    p.setPen(QPen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (const auto whole = wholeGlyphs().find(symbol); whole != wholeGlyphs().end())
        whole->second(p);
    else if (const auto contained = parseContainedMark(symbol))
        drawContainedMark(p, *contained);
    else
        ring(p);
    return image;
}

const QStringList& screenSymbolNames() {
    static const QStringList names{
        // Sidebars and empty states.
        QStringLiteral("square.grid.2x2"),
        QStringLiteral("film"),
        QStringLiteral("square.and.arrow.up"),
        QStringLiteral("gearshape"),
        QStringLiteral("sparkles"),
        QStringLiteral("captions.bubble"),
        // Status badges.
        QStringLiteral("pencil.circle"),
        QStringLiteral("sparkle.magnifyingglass"),
        QStringLiteral("hourglass"),
        QStringLiteral("scissors"),
        QStringLiteral("checkmark.circle"),
        QStringLiteral("exclamationmark.triangle"),
        // Projects and exports.
        QStringLiteral("plus"),
        QStringLiteral("ellipsis.circle"),
        QStringLiteral("questionmark.folder"),
        // Studio.
        QStringLiteral("info.circle"),
        QStringLiteral("xmark"),
        QStringLiteral("play.fill"),
        QStringLiteral("pause.fill"),
        QStringLiteral("video.badge.plus"),
        QStringLiteral("textformat"),
        QStringLiteral("waveform"),
        QStringLiteral("arrow.left"),
        QStringLiteral("arrow.right"),
        QStringLiteral("trash"),
        QStringLiteral("wand.and.stars"),
        QStringLiteral("exclamationmark.triangle.fill"),
        QStringLiteral("speaker.wave.2"),
        QStringLiteral("speaker.slash"),
        QStringLiteral("plus.rectangle.on.rectangle"),
        QStringLiteral("minus.circle"),
        QStringLiteral("questionmark.circle"),
        QStringLiteral("exclamationmark.circle"),
        QStringLiteral("checkmark.circle.fill"),
        QStringLiteral("eye"),
        QStringLiteral("arrow.triangle.2.circlepath"),
        // Settings.
        QStringLiteral("folder"),
        QStringLiteral("doc.on.doc"),
        QStringLiteral("timer"),
        QStringLiteral("paintbrush"),
        QStringLiteral("circle.lefthalf.filled"),
        QStringLiteral("internaldrive"),
        QStringLiteral("xmark.octagon.fill"),
        QStringLiteral("key"),
        QStringLiteral("dollarsign.circle"),
        QStringLiteral("character.bubble"),
        QStringLiteral("checkmark"),
        QStringLiteral("globe"),
        QStringLiteral("person.wave.2"),
        QStringLiteral("textformat.size"),
        QStringLiteral("arrow.up.and.down.text.horizontal"),
        QStringLiteral("character.cursor.ibeam"),
        QStringLiteral("iphone"),
        QStringLiteral("rectangle.portrait"),
        QStringLiteral("dial.medium"),
    };
    return names;
}

} // namespace tavrin
