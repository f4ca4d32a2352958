#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

// How long ago a date was, in short units: "just now" under a minute and for any date in the
// future, else "5 min. ago", "2 hr. ago", "3 days ago", "1 wk. ago", "4 mo. ago", "1 yr. ago".
QString relativeTimeText(const QDateTime& date,
                         const QDateTime& now = QDateTime::currentDateTime());

} // namespace tavrin
