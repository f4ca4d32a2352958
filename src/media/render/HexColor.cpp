#include "media/render/HexColor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrin {

namespace {

constexpr int kDigitCount = 6;

// "#" and horizontal blanks (tab and the Unicode space separators), never line breaks.
bool isIgnoredAround(QChar c) {
    return c == u'#' || c == u'\t' || c.category() == QChar::Separator_Space;
}

std::optional<int> hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return std::nullopt;
}

// Written by hand: library parsers skip blanks, take "0x" and wrap negative numbers round.
// One leading sign is accepted; a negative value other than zero is no unsigned number.
std::optional<quint32> parseSixDigits(QStringView digits) {
    if (digits.size() != kDigitCount)
        return std::nullopt;
    bool negative = false;
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    quint32 value = 0;
    for (QChar c : digits) {
        const std::optional<int> digit = hexDigitValue(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + quint32(*digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

QColor hexColor(const QString& text, double alpha) {
    const double clampedAlpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isIgnoredAround(text[first]))
        ++first;
    while (last > first && isIgnoredAround(text[last - 1]))
        --last;
    const std::optional<quint32> value = parseSixDigits(QStringView(text).mid(first, last - first));
    if (!value)
        return QColor::fromRgbF(1, 1, 1, float(clampedAlpha));
    constexpr float kChannelMax = 255;
    return QColor::fromRgbF(float((*value >> 16) & 0xFF) / kChannelMax,
                            float((*value >> 8) & 0xFF) / kChannelMax,
                            float(*value & 0xFF) / kChannelMax, float(clampedAlpha));
}

} // namespace tavrin
