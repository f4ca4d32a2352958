#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// What happens between consecutive cuts: a hard cut or a short dip.
enum class TransitionStyle { cut, dip };

QString rawValue(TransitionStyle style);
std::optional<TransitionStyle> transitionStyleFromRaw(const QString& raw);
const QList<TransitionStyle>& allTransitionStyles();

} // namespace tavrin
