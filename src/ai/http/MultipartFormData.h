#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin {

// A multipart/form-data body: text fields in the order they are added, then one file.
// Lines end with CR LF; text is UTF-8.
class MultipartFormData {
public:
    explicit MultipartFormData(QString boundary) : boundary_(std::move(boundary)) {}

    // "tavrin-" and a new random UUID in upper case.
    static QString newBoundary();

    const QString& boundary() const { return boundary_; }
    // The request's Content-Type for this body.
    QString contentType() const;

    // Throws std::invalid_argument when the name or value holds CR or LF: a line break
    // would end the part's header early or let the value pose as one.
    void addField(const QString& name, const QString& value);
    // The file part, followed by the closing boundary; nothing may be added after it.
    void addFile(const QString& name, const QString& fileName, const QString& contentType,
                 const QByteArray& contents);

    const QByteArray& body() const { return body_; }

private:
    void openPart(const QString& disposition);

    QString boundary_;
    QByteArray body_;
};

} // namespace tavrin
