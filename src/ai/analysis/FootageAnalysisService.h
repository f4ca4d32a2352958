#pragma once

#include "ai/analysis/AnalysisOutcome.h"
#include "ai/analysis/VideoContext.h"
#include "ai/vendors/AIProvider.h"
#include "model/AnalyzedMoment.h"
#include "model/FootageAnalysis.h"
#include "model/RecordField.h"
#include "model/VideoAsset.h"
#include "model/VideoConcept.h"
#include "model/VideoFrame.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tavrin {

// The prompt pieces, answer schemas and footage analysis shared by every AI request
// that asks for written output. Holds no data; everything but analyzeFootage is pure.
class FootageAnalysisService {
public:
    // The answer as decoded, before it is converted. Only "concepts" is required at the
    // top level, so the concepts-only answer reads into the same shape; a listed key of
    // the wrong type or a missing required key fails the reading.
    struct RawAnalysis {
        struct Moment {
            QString clip;
            double start = 0;
            double end = 0;
            QString summary;
            QString quality;
            QList<QString> tags;

            static constexpr auto fields() {
                return std::tuple{
                    field("clip", &Moment::clip),       field("start", &Moment::start),
                    field("end", &Moment::end),         field("summary", &Moment::summary),
                    field("quality", &Moment::quality), field("tags", &Moment::tags),
                };
            }
        };

        struct Concept {
            QString name;
            QString summary;
            QString hook;
            QString script;
            double suggestedDuration = 0;
            std::optional<QString> footageNote;

            static constexpr auto fields() {
                return std::tuple{
                    field("name", &Concept::name),
                    field("summary", &Concept::summary),
                    field("hook", &Concept::hook),
                    field("script", &Concept::script),
                    field("suggestedDuration", &Concept::suggestedDuration),
                    field("footageNote", &Concept::footageNote),
                };
            }
        };

        std::optional<QString> summary;
        std::optional<QList<Moment>> moments;
        std::optional<QList<QString>> uncertainties;
        std::optional<QList<QString>> missingFootage;
        QList<Concept> concepts;

        static constexpr auto fields() {
            return std::tuple{
                field("summary", &RawAnalysis::summary),
                field("moments", &RawAnalysis::moments),
                field("uncertainties", &RawAnalysis::uncertainties),
                field("missingFootage", &RawAnalysis::missingFootage),
                field("concepts", &RawAnalysis::concepts),
            };
        }
    };

    static QString systemPrompt();

    static QMap<QUuid, QString> clipAliases(const QList<VideoAsset>& assets);
    static QString contextText(const VideoContext& context);
    static QString analysisDigest(const FootageAnalysis& analysis, const QList<VideoAsset>& assets);

    static QJsonObject objectSchema(const QJsonObject& properties);
    static QByteArray schemaData(const QJsonObject& schema);
    static QByteArray analysisSchema(bool withMoments);
    static const QByteArray& editingPlanSchema();

    static QString frameCaption(int position, const VideoFrame& frame,
                                const QMap<QUuid, QString>& aliases);
    static QMap<QString, VideoAsset> assetsByAlias(const QList<VideoAsset>& assets);
    static std::optional<AnalyzedMoment> makeMoment(const RawAnalysis::Moment& moment,
                                                    const QMap<QString, VideoAsset>& clips);
    static VideoConcept makeConcept(int position, const RawAnalysis::Concept& proposal,
                                    const VideoContext& context);
    static QList<VideoConcept> makeConcepts(const QList<RawAnalysis::Concept>& concepts,
                                            const VideoContext& context);

    // Sends the frames and context to the provider and converts its answer. Passes the
    // provider's errors and cancellation on; an unreadable answer is malformedResponse.
    static AnalysisOutcome analyzeFootage(const QList<VideoFrame>& frames,
                                          const VideoContext& context, AIProvider& provider,
                                          const QString& model, std::stop_token token);
};

} // namespace tavrin
