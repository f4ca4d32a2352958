#include "views/shared/RelativeTimeText.h"

#include <QCoreApplication>
#include <QLocale>

#include <utility>

namespace tavrin {

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;

QString tr(const char* text) {
    return QCoreApplication::translate("RelativeTimeText", text);
}

// Whole calendar months from the earlier to the later date.
qint64 wholeMonths(const QDateTime& earlier, const QDateTime& later) {
    qint64 months = (later.date().year() - earlier.date().year()) * 12 +
                    (later.date().month() - earlier.date().month());
    if (months > 0 && earlier.addMonths(static_cast<int>(months)) > later)
        --months;
    return months;
}

// The count and the unit word, as large a unit as fits at least once.
std::pair<qint64, QString> countAndUnit(const QDateTime& earlier, const QDateTime& later) {
    const qint64 seconds = earlier.secsTo(later);
    const qint64 months = wholeMonths(earlier, later);
    if (months >= 12)
        return {months / 12, tr("yr.")};
    if (months >= 1)
        return {months, tr("mo.")};
    if (seconds >= kWeek)
        return {seconds / kWeek, tr("wk.")};
    if (seconds >= kDay) {
        const qint64 days = seconds / kDay;
        return {days, days == 1 ? tr("day") : tr("days")};
    }
    if (seconds >= kHour)
        return {seconds / kHour, tr("hr.")};
    return {seconds / kMinute, tr("min.")};
}

} // namespace

QString relativeTimeText(const QDateTime& date, const QDateTime& now) {
    // A date in the future (a clock set back, a copied project) also reads as just now.
    if (date.msecsTo(now) < kMinute * 1000)
        return tr("just now");
    const auto [count, unit] = countAndUnit(date, now);
    return tr("%1 %2 ago").arg(QLocale().toString(count), unit);
}

} // namespace tavrin
