#include "ai/http/MultipartFormData.h"

#include <QUuid>

#include <stdexcept>

namespace tavrin {
namespace {

constexpr char kLineEnd[] = "\r\n";

bool holdsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString MultipartFormData::newBoundary() {
    return QStringLiteral("tavrin-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString MultipartFormData::contentType() const {
    return QStringLiteral("multipart/form-data; boundary=") + boundary_;
}

void MultipartFormData::addField(const QString& name, const QString& value) {
    if (holdsLineBreak(name) || holdsLineBreak(value))
        throw std::invalid_argument("a form field holds a line break");
    openPart(QStringLiteral("form-data; name=") + quoted(name));
    body_ += kLineEnd;
    body_ += value.toUtf8();
    body_ += kLineEnd;
}

void MultipartFormData::addFile(const QString& name, const QString& fileName,
                                const QString& contentType, const QByteArray& contents) {
    openPart(QStringLiteral("form-data; name=") + quoted(name) + QStringLiteral("; filename=") +
             quoted(fileName));
    body_ += "Content-Type: " + contentType.toUtf8() + kLineEnd;
    body_ += kLineEnd;
    body_ += contents;
    body_ += kLineEnd;
    body_ += "--" + boundary_.toUtf8() + "--" + kLineEnd;
}

void MultipartFormData::openPart(const QString& disposition) {
    body_ += "--" + boundary_.toUtf8() + kLineEnd;
    body_ += "Content-Disposition: " + disposition.toUtf8() + kLineEnd;
}

} // namespace tavrin
