/*
 * Checks that the font names used by templates lead to fonts the program registers itself, both in
 * the requested QFont and in the face the font database picks for it. Both tests register the
 * fonts first, since the family checks depend on that step. The second test also covers the
 * fallback family and the licence texts stored as resources.
 */
#include "resources/TemplateFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(TemplateFontsTest, TemplateFontNamesResolveToBundledFacesOfTheSameWeight) {
    ASSERT_TRUE(registerBundledFonts());
    // A repeated registration must report success too, because both tests call it and may share
    // one process.
    ASSERT_TRUE(registerBundledFonts());

    struct Case {
        const char* fontName;
        const char* family;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {"HelveticaNeue-Medium", "Inter", QFont::Medium},
        {"HelveticaNeue-Bold", "Inter", QFont::Bold},
        {"Inter-Black", "Inter", QFont::Black},
        {"AvenirNext-Heavy", "Inter", QFont::Black}, // the bold subtitle preset's face
        {"BebasNeueBold", "Bebas Neue", QFont::Bold},
        {"Lato-Regular", "Lato", QFont::Normal},
        {"Lato-Black", "Lato", QFont::Black},
        {"Futura-CondensedExtraBold", "Inter", QFont::Normal},
        {"", "Inter", QFont::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName);
        const QFont font = fontForTemplateFontName(QString::fromLatin1(c.fontName));
        EXPECT_EQ(font.families().value(0), c.family);
        EXPECT_EQ(font.weight(), c.weight);
        // What the font database actually hands out for it.
        const QFontInfo info(font);
        // QFont only records the request, while QFontInfo reports the matched face, so a family
        // that failed to register shows up here as a substitute.
        EXPECT_EQ(info.family(), c.family);
        EXPECT_EQ(info.weight(), c.weight);
    }
}

TEST(TemplateFontsTest, FallbackFamilyAndLicencesAreBundled) {
    ASSERT_TRUE(registerBundledFonts());
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(fontForTemplateFontName(QStringLiteral("Lato-Bold"))
                    .families()
                    .contains(QStringLiteral("DejaVu Sans")));
    // The lookup is case-sensitive, so a lower-case spelling finds nothing.
    EXPECT_FALSE(bundledFontNamed(QStringLiteral("lato-bold")).has_value());
    for (const char* licence :
         {"fonts-inter", "fonts-bebas-neue", "fonts-lato", "fonts-dejavu-core"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/fonts/licences/%1.txt").arg(licence)))
            << licence;
}

} // namespace
} // namespace tavrin
