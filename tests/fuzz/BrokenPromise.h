#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tavrin::fuzz {

// The fuzzer's input as bytes, without a copy.
inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

// Says which promise the input broke and aborts, so that libFuzzer keeps the input as the
// reproducer.
[[noreturn]] inline void brokenPromise(const char* promise, const QString& detail = {}) {
    std::fprintf(stderr, "\nBroken promise: %s\n", promise);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::abort();
}

inline void expect(bool kept, const char* promise, const QString& detail = {}) {
    if (!kept)
        brokenPromise(promise, detail);
}

} // namespace tavrin::fuzz
