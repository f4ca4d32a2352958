#include "media/support/ReferenceAudio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstring>

namespace tavrin::testing {
namespace {

constexpr int kToolTimeoutMs = 30000;

std::optional<QByteArray> runTool(const QString& name, const QStringList& arguments) {
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

double rmsOf(const QByteArray& floats) {
    const qsizetype count = floats.size() / qsizetype(sizeof(float));
    if (count == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        float sample = 0;
        std::memcpy(&sample, floats.constData() + i * sizeof(float), sizeof sample);
        sum += double(sample) * sample;
    }
    return std::sqrt(sum / double(count));
}

} // namespace

std::optional<ReferenceAudio> ReferenceAudio::read(const QString& path) {
    const std::optional<QByteArray> probe = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("a:0"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_name,sample_rate,channels:format=duration:format_tags="
                        "major_brand"),
         QStringLiteral("-of"), QStringLiteral("json"), path});
    const std::optional<QByteArray> samples =
        runTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                 QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
    if (!probe || !samples)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(*probe).object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    if (streams.isEmpty())
        return std::nullopt;
    const QJsonObject stream = streams.first().toObject();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    ReferenceAudio audio;
    audio.codec = stream.value(QStringLiteral("codec_name")).toString();
    audio.sampleRate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
    audio.channels = stream.value(QStringLiteral("channels")).toInt();
    audio.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    audio.majorBrand = format.value(QStringLiteral("tags"))
                           .toObject()
                           .value(QStringLiteral("major_brand"))
                           .toString();
    audio.rms = rmsOf(*samples);
    return audio;
}

} // namespace tavrin::testing
