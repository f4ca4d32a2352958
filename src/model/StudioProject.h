#pragma once

#include "model/CachedEditingPlan.h"
#include "model/EditingTimeline.h"
#include "model/ExportRecord.h"
#include "model/FootageAnalysis.h"
#include "model/ProductDetails.h"
#include "model/ProjectStatus.h"
#include "model/RecordField.h"
#include "model/Transcript.h"
#include "model/ValueEquality.h"
#include "model/VideoAsset.h"
#include "model/VideoConcept.h"
#include "model/VoiceoverSettings.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavrin {

inline constexpr int kCurrentSchemaVersion = 1;

// The project document: everything kept about one project, stored as the project's
// "project.json". Its references between parts (clip ids of cuts, transcript and plan-cache
// keys, the chosen concept) are kept consistent by the operations that edit it, not here.
struct StudioProject {
    int schemaVersion = kCurrentSchemaVersion;
    QUuid id;
    QString name;
    ProductDetails product;
    ProjectStatus status = ProjectStatus::draft;
    QDateTime createdAt;
    QDateTime modifiedAt;
    QList<VideoAsset> assets;
    EditingTimeline timeline;
    std::optional<QString> aiProviderID;
    std::optional<FootageAnalysis> analysis;
    QList<VideoConcept> concepts;
    std::optional<QString> selectedConceptID;
    // Keyed by the id of the concept each plan was made for.
    std::optional<QMap<QString, CachedEditingPlan>> planCache;
    QString script;
    // Keyed by the clip's id as upper-case UUID text.
    QMap<QString, Transcript> transcripts;
    VoiceoverSettings voiceover;
    // Newest first.
    QList<ExportRecord> exports;
    double estimatedAICostUSD = 0;
    std::optional<QString> lastErrorMessage;

    // Only a target to read a stored document into; new documents use the other constructor.
    StudioProject() = default;

    // A new document: a fresh id, status draft, both dates now, the default timeline and
    // voiceover, and nothing else.
    StudioProject(QString name, ProductDetails product);

    // The first clip with this id, if any.
    std::optional<VideoAsset> assetForID(const QUuid& assetID) const;

    static constexpr auto fields() {
        return std::tuple{
            field("schemaVersion", &StudioProject::schemaVersion),
            field("id", &StudioProject::id),
            field("name", &StudioProject::name),
            field("product", &StudioProject::product),
            field("status", &StudioProject::status),
            field("createdAt", &StudioProject::createdAt),
            field("modifiedAt", &StudioProject::modifiedAt),
            field("assets", &StudioProject::assets),
            field("timeline", &StudioProject::timeline),
            field("aiProviderID", &StudioProject::aiProviderID),
            field("analysis", &StudioProject::analysis),
            field("concepts", &StudioProject::concepts),
            field("selectedConceptID", &StudioProject::selectedConceptID),
            field("planCache", &StudioProject::planCache),
            field("script", &StudioProject::script),
            field("transcripts", &StudioProject::transcripts),
            field("voiceover", &StudioProject::voiceover),
            field("exports", &StudioProject::exports),
            field("estimatedAICostUSD", &StudioProject::estimatedAICostUSD),
            field("lastErrorMessage", &StudioProject::lastErrorMessage),
        };
    }

    friend bool operator==(const StudioProject& a, const StudioProject& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
