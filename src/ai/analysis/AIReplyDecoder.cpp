#include "ai/analysis/AIReplyDecoder.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <optional>

namespace tavrin {

namespace {

bool readDocument(const QByteArray& json, const std::function<bool(const QJsonObject&)>& read) {
    // Qt's parser refuses invalid UTF-8, numbers beyond the range of a double and
    // nesting deeper than it can hold, so whatever it accepts is safe to walk.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    return read(document.object());
}

std::optional<QString> utf8Text(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A brace counts only as a character of its own: one that a combining mark or the
// like joins into a larger character is not a brace.
bool standsAlone(QTextBoundaryFinder& graphemes, qsizetype at) {
    graphemes.setPosition(at);
    if (!graphemes.isAtBoundary())
        return false;
    graphemes.setPosition(at + 1);
    return graphemes.isAtBoundary();
}

qsizetype firstBrace(const QString& text, QTextBoundaryFinder& graphemes) {
    const QChar brace = QLatin1Char('{');
    for (qsizetype at = text.indexOf(brace); at != -1; at = text.indexOf(brace, at + 1)) {
        if (standsAlone(graphemes, at))
            return at;
    }
    return -1;
}

qsizetype lastBrace(const QString& text, QTextBoundaryFinder& graphemes) {
    const QChar brace = QLatin1Char('}');
    for (qsizetype at = text.lastIndexOf(brace); at != -1;
         at = at == 0 ? -1 : text.lastIndexOf(brace, at - 1)) {
        if (standsAlone(graphemes, at))
            return at;
    }
    return -1;
}

} // namespace

bool readReplyLeniently(const QByteArray& reply,
                        const std::function<bool(const QJsonObject&)>& read) {
    if (readDocument(reply, read))
        return true;
    const std::optional<QString> text = utf8Text(reply);
    if (!text)
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *text);
    const qsizetype open = firstBrace(*text, graphemes);
    const qsizetype close = lastBrace(*text, graphemes);
    if (open == -1 || close == -1 || open >= close)
        return false;
    return readDocument(text->mid(open, close - open + 1).toUtf8(), read);
}

} // namespace tavrin
