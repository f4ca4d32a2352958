#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace tavrin {

// Registers the fonts compiled into the program with the font database. Needs a
// QGuiApplication; the first call does the work, later calls only report its outcome.
// Gives false when a bundled font could not be registered.
bool registerBundledFonts();

// The bundled font (family and weight) that stands for a template's font name, or
// nothing when the name is not one the bundle covers.
std::optional<QFont> bundledFontNamed(const QString& fontName);

// The font to draw a template text style with: the bundled font for its name, else the
// bundled regular sans-serif. A bundled fallback family covers characters the chosen
// font lacks, so the result does not depend on the machine's own fonts.
QFont fontForTemplateFontName(const QString& fontName);

} // namespace tavrin
