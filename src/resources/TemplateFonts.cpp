#include "resources/TemplateFonts.h"

#include <QDir>
#include <QFontDatabase>

#include <mutex>

namespace tavrin {
namespace {

const QString kFontFolder = QStringLiteral(":/fonts");
const QString kSansFamily = QStringLiteral("Inter");
const QString kGlyphFallbackFamily = QStringLiteral("DejaVu Sans");

struct FontNameMapping {
    const char* fontName;
    const char* family;
    QFont::Weight weight;
};

// Template font names are PostScript names. The first two come from another platform
// and are drawn with the nearest bundled face of the same weight.
constexpr FontNameMapping kFontNames[] = {
    {"HelveticaNeue-Medium", "Inter", QFont::Medium},
    {"HelveticaNeue-Bold", "Inter", QFont::Bold},
    {"AvenirNext-Heavy", "Inter", QFont::Black},
    {"Inter-Regular", "Inter", QFont::Normal},
    {"Inter-Medium", "Inter", QFont::Medium},
    {"Inter-Bold", "Inter", QFont::Bold},
    {"Inter-Black", "Inter", QFont::Black},
    {"BebasNeueBold", "Bebas Neue", QFont::Bold},
    {"Lato-Regular", "Lato", QFont::Normal},
    {"Lato-Bold", "Lato", QFont::Bold},
    {"Lato-Black", "Lato", QFont::Black},
};

QFont makeFont(const QString& family, QFont::Weight weight) {
    QFont font;
    font.setFamilies({family, kGlyphFallbackFamily});
    font.setWeight(weight);
    return font;
}

bool registerAll() {
    const QDir folder(kFontFolder);
    const QStringList files =
        folder.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files);
    if (files.isEmpty())
        return false;
    bool allRegistered = true;
    for (const QString& file : files) {
        if (QFontDatabase::addApplicationFont(folder.filePath(file)) < 0)
            allRegistered = false;
    }
    return allRegistered;
}

} // namespace

bool registerBundledFonts() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] { registered = registerAll(); });
    return registered;
}

std::optional<QFont> bundledFontNamed(const QString& fontName) {
    for (const FontNameMapping& mapping : kFontNames) {
        if (fontName == QLatin1String(mapping.fontName))
            return makeFont(QString::fromLatin1(mapping.family), mapping.weight);
    }
    return std::nullopt;
}

QFont fontForTemplateFontName(const QString& fontName) {
    return bundledFontNamed(fontName).value_or(makeFont(kSansFamily, QFont::Normal));
}

} // namespace tavrin
