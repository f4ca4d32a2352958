#pragma once

#include <QString>

#include <ostream>

// Lets test failures and their messages show Qt texts as text rather than as bytes.
inline std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << text.toStdString();
}

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text << '"';
}
