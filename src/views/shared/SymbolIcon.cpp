/*
 * Turns a symbol name and a colour into a QIcon whose engine draws on demand. Painting and pixmap
 * requests both end in render, which tries the icon theme through themeSilhouette and falls back
 * to symbolGlyphImage when that gives a null image. No rendered image is kept here, so the theme
 * is consulted again for each draw. paintSymbol goes the same way, through a temporary icon.
 */
#include "views/shared/SymbolIcon.h"

#include "views/shared/Opacity.h"
#include "views/shared/SymbolGlyph.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavrin {

namespace {

// Freedesktop icon names that mean the same thing as a symbol. Symbols without a faithful
// counterpart are always drawn.
const std::map<QString, QString>& themeNameTable() {
    // Built once, on the first call. Both exclamationmark.triangle forms map to one theme name, so
    // outline and filled look alike whenever the theme supplies the icon.
    static const std::map<QString, QString> table{
        {QStringLiteral("arrow.left"), QStringLiteral("go-previous")},
        {QStringLiteral("arrow.right"), QStringLiteral("go-next")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("view-more")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("eye"), QStringLiteral("view-reveal")},
        {QStringLiteral("film"), QStringLiteral("video-x-generic")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("internaldrive"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("iphone"), QStringLiteral("phone")},
        {QStringLiteral("key"), QStringLiteral("dialog-password")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("dialog-question")},
        {QStringLiteral("scissors"), QStringLiteral("edit-cut")},
        {QStringLiteral("speaker.slash"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral("dialog-error")},
    };
    return table;
}

// Reads each line as QRgb, so the image must have a 32-bit format with alpha, as the one from
// themeSilhouette does. An image without pixels gives false.
bool hasVisiblePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel); }))
            return true;
    }
    return false;
}

// The theme's icon as a one-colour silhouette, or a null image when the theme has no icon
// for the symbol or the icon cannot be drawn (an SVG icon without the SVG plug-in).
QImage themeSilhouette(const QString& symbol, const QColor& color, int side) {
    for (const QString& name : symbolThemeNames(symbol)) {
        if (!QIcon::hasThemeIcon(name))
            continue;
        // Ratio 1.0 keeps side in device pixels, since the callers have already applied the
        // screen's scale. The pixmap may come back smaller than asked.
        const QPixmap pixmap = QIcon::fromTheme(name).pixmap(QSize(side, side), 1.0);
        if (pixmap.isNull())
            continue;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits the pixmap to the square without distorting it: with side 32, a 16x8 pixmap becomes
        // 32x16 and is drawn at (0, 8).
        const QSize fitted = pixmap.size().scaled(side, side, Qt::KeepAspectRatio);
        painter.drawPixmap(
            QRect(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted),
            pixmap);
        // SourceIn keeps the shape's alpha, multiplied by that of color, and replaces its colours,
        // so soft edges survive. It must follow drawPixmap, which supplies that alpha.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
        // Ends painting before the pixels are read and the image is returned, as the painter still
        // refers to image until then.
        painter.end();
        // A blank result moves on to the next name. A fully transparent color blanks them all, so
        // the caller then falls back to the drawn glyph.
        if (hasVisiblePixel(image))
            return image;
    }
    return {};
}

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString symbol, QColor color) : symbol_(std::move(symbol)), color_(color) {}

    // Draws in the largest centred square of rect. For a 40x24 rect at ratio 2, side is 24, the
    // image has 48 pixels a side, and the square starts 8 units in from the left.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        const double scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // Rounds up so that a fractional ratio never renders too few pixels: side 15 at 1.5 needs
        // 22.5 and gets 23.
        QImage image = render(static_cast<int>(std::ceil(side * scale)), mode);
        image.setDevicePixelRatio(scale);
        const QRect square(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawImage(square, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon passes the size already multiplied by the scale.
    QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State,
                         qreal scale) override {
        QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        const int side = std::min(pixels.width(), pixels.height());
        // The inner block destroys the painter before canvas is moved into the pixmap.
        if (side > 0) {
            QPainter painter(&canvas);
            painter.drawImage(QPoint((pixels.width() - side) / 2, (pixels.height() - side) / 2),
                              render(side, mode));
        }
        QPixmap pixmap = QPixmap::fromImage(std::move(canvas));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // Any size can be rendered, so the request is granted as it stands.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolIconEngine(symbol_, color_); }
    QString key() const override { return QStringLiteral("tavrin.symbol"); }
    QString iconName() override { return symbol_; }

private:
    // The fading is applied to the colour before either source is tried, so theme icons and drawn
    // glyphs fade alike. Active and Selected look the same as Normal.
    QImage render(int side, QIcon::Mode mode) const {
        const QColor color =
            mode == QIcon::Disabled ? withOpacity(color_, Opacity::disabled) : color_;
        QImage themed = themeSilhouette(symbol_, color, side);
        return themed.isNull() ? symbolGlyphImage(symbol_, color, side) : themed;
    }

    QString symbol_;
    QColor color_;
};

} // namespace

// "trash" gives user-trash-symbolic, then user-trash. A symbol missing from the table gives an
// empty list, which makes themeSilhouette return a null image at once.
QStringList symbolThemeNames(const QString& symbol) {
    const auto found = themeNameTable().find(symbol);
    if (found == themeNameTable().end())
        return {};
    // Symbolic icons are the one-colour line style that matches the drawn glyphs.
    return {found->second + QStringLiteral("-symbolic"), found->second};
}

// The QIcon takes ownership of the engine and deletes it with its last copy.
QIcon symbolIcon(const QString& symbol, const QColor& color) {
    return QIcon(new SymbolIconEngine(symbol, color));
}

void paintSymbol(QPainter& painter, const QRect& area, const QString& symbol, const QColor& color,
                 double points, QIcon::Mode mode) {
    // The size comes from points alone, never from area: a side of 20 in a 30x24 area is offset by
    // (5, 2), while a smaller area is overhung on opposite sides.
    const int side = symbolPixelSize(points);
    const QRect square(area.x() + (area.width() - side) / 2, area.y() + (area.height() - side) / 2,
                       side, side);
    symbolIcon(symbol, color).paint(&painter, square, Qt::AlignCenter, mode);
}

} // namespace tavrin
