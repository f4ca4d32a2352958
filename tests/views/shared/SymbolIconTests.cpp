#include "views/shared/SymbolGlyph.h"
#include "views/shared/SymbolIcon.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const QColor kInk(220, 30, 30);

// Pixels drawn clearly, and whether every one of them is in the ink's hue.
struct Ink {
    int pixels = 0;
    bool allInk = true;
};

Ink inkOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++ink.pixels;
            ink.allInk = ink.allInk && pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90;
        }
    return ink;
}

TEST(SymbolIconTests, EverySymbolOfTheScreensHasADrawingInTheGivenColour) {
    constexpr int kSmallIcon = 16;
    for (const QString& symbol : screenSymbolNames()) {
        EXPECT_TRUE(hasSymbolGlyph(symbol)) << symbol.toStdString();
        const Ink ink = inkOf(symbolGlyphImage(symbol, kInk, kSmallIcon));
        EXPECT_GE(ink.pixels, 8) << symbol.toStdString();
        EXPECT_TRUE(ink.allInk) << symbol.toStdString();
    }
}

TEST(SymbolIconTests, AFilledContainerShowsItsMarkCutOut) {
    constexpr int kSide = 48;
    const QImage filledCircle =
        symbolGlyphImage(QStringLiteral("checkmark.circle.fill"), kInk, kSide);
    const QImage plainCircle = symbolGlyphImage(QStringLiteral("checkmark.circle"), kInk, kSide);
    // The centre of the check's lowest corner: ink on the outline form, a hole in the filled one.
    const QPoint checkCorner(22, 30);
    EXPECT_LT(qAlpha(filledCircle.pixel(checkCorner)), 64);
    EXPECT_GT(qAlpha(plainCircle.pixel(checkCorner)), 128);
    EXPECT_GT(inkOf(filledCircle).pixels, 2 * inkOf(plainCircle).pixels);
}

TEST(SymbolIconTests, AnUnknownNameStillDrawsSomething) {
    EXPECT_FALSE(hasSymbolGlyph(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(hasSymbolGlyph(QStringLiteral("plus.fill")));
    EXPECT_GT(inkOf(symbolGlyphImage(QStringLiteral("no.such.symbol"), kInk, 16)).pixels, 8);
}

TEST(SymbolIconTests, IconDrawsAtTheRequestedSizeAndScale) {
    const QIcon icon = symbolIcon(QStringLiteral("folder"), kInk);
    ASSERT_FALSE(icon.isNull());
    const QPixmap sharp = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(sharp.size(), QSize(40, 40));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(20, 20));
    const Ink ink = inkOf(sharp.toImage());
    EXPECT_GT(ink.pixels, 20);
    EXPECT_TRUE(ink.allInk);

    const QImage disabled = icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(inkOf(disabled).pixels, 0) << "a disabled icon is drawn faded";
}

// A one-folder icon theme made for a test, in use while the object lives.
class TemporaryIconTheme {
public:
    TemporaryIconTheme()
        : previousName_(QIcon::themeName()), previousPaths_(QIcon::themeSearchPaths()) {
        const QString theme = root_.filePath(QStringLiteral("TestTheme"));
        QDir().mkpath(theme + QStringLiteral("/16x16/actions"));
        QFile index(theme + QStringLiteral("/index.theme"));
        index.open(QIODevice::WriteOnly);
        index.write("[Icon Theme]\nName=TestTheme\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Threshold\n");
        index.close();
        QIcon::setThemeSearchPaths({root_.path()});
        QIcon::setThemeName(QStringLiteral("TestTheme"));
    }
    ~TemporaryIconTheme() {
        QIcon::setThemeSearchPaths(previousPaths_);
        QIcon::setThemeName(previousName_);
    }

    QString iconPath(const QString& name) const {
        return root_.filePath(QStringLiteral("TestTheme/16x16/actions/") + name +
                              QStringLiteral(".png"));
    }

private:
    QTemporaryDir root_;
    QString previousName_;
    QStringList previousPaths_;
};

TEST(SymbolIconTests, ADesktopThemeIconIsUsedInTheGivenColourWhenItDraws) {
    TemporaryIconTheme theme;
    // A solid grey square, unlike any drawn glyph.
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(Qt::gray);
    ASSERT_TRUE(square.save(theme.iconPath(QStringLiteral("list-add-symbolic"))));
    // An icon file that cannot be read must not leave the symbol blank.
    QFile broken(theme.iconPath(QStringLiteral("go-next-symbolic")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    constexpr int kSide = 24;
    const Ink themed =
        inkOf(symbolIcon(QStringLiteral("plus"), kInk).pixmap(kSide, kSide).toImage());
    EXPECT_EQ(themed.pixels, kSide * kSide);
    EXPECT_TRUE(themed.allInk);

    const Ink drawn =
        inkOf(symbolIcon(QStringLiteral("arrow.right"), kInk).pixmap(kSide, kSide).toImage());
    EXPECT_GT(drawn.pixels, 10);
    EXPECT_LT(drawn.pixels, kSide * kSide / 2);
}

} // namespace
} // namespace tavrin
