#include "media/support/ToolProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace tavrin::fixtures {

namespace {

constexpr int kToolTimeoutMs = 30000;
constexpr int kBoxHeaderBytes = 8;
constexpr int kLargeSizeBytes = 8;

} // namespace

std::optional<QJsonObject> ffprobeReport(const QString& path) {
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return std::nullopt;
    QProcess tool;
    tool.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                         QStringLiteral("json"), QStringLiteral("-show_format"),
                         QStringLiteral("-show_streams"), path});
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
}

QJsonObject streamOfType(const QJsonObject& report, const QString& type) {
    for (const QJsonValue& stream : report.value(QStringLiteral("streams")).toArray()) {
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return stream.toObject();
    }
    return {};
}

QStringList topLevelBoxes(const QString& path) {
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    while (!file.atEnd()) {
        const qint64 start = file.pos();
        const QByteArray header = file.read(kBoxHeaderBytes);
        if (header.size() < kBoxHeaderBytes)
            break;
        quint64 size = qFromBigEndian<quint32>(header.constData());
        boxes.append(QString::fromLatin1(header.mid(4, 4)));
        if (size == 1)
            size = qFromBigEndian<quint64>(file.read(kLargeSizeBytes).constData());
        if (size == 0 || !file.seek(start + qint64(size)))
            break;
    }
    return boxes;
}

} // namespace tavrin::fixtures
