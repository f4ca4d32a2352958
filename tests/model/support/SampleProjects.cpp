/*
 * Builds one richly filled project document for the model tests. All ids and dates are fixed, so
 * two calls give equal projects and a test can change one copy and compare it with the other. The
 * parts refer to each other by id: cuts and moments name assets, while the plan cache and the
 * selection name a concept. Lists mostly hold contrasting entries, such as a managed and a
 * referenced asset. Tests index into these lists, so removing or reordering entries affects them.
 */
#include "model/support/SampleProjects.h"

namespace tavrin::testing {
namespace {

// Expects a well-formed UUID text. QUuid::fromString gives a null id for anything else, without
// reporting an error, so a typing slip could leave several records with the same id.
QUuid fixedID(const char* text) {
    return QUuid::fromString(QLatin1String(text));
}

} // namespace

QDateTime utcDate(int year, int month, int day, int hour, int minute, int second, int msec) {
    // Fixing the time to UTC makes the value independent of the time zone of the machine running
    // the tests. Parts out of range, such as month 13, give an invalid date.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

StudioProject fullSampleProject() {
    StudioProject project;
    project.id = fixedID("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8");
    project.name = QStringLiteral("Rice cooker review");
    project.product = {QStringLiteral("Mini rice cooker"), QStringLiteral("1.2 L, non-stick pot"),
                       QStringLiteral("https://shop.example/item/42")};
    project.status = ProjectStatus::completed;
    project.createdAt = utcDate(2025, 3, 1, 8, 30, 0);
    project.modifiedAt = utcDate(2025, 3, 2, 17, 45, 12);

    VideoAsset copied;
    copied.id = fixedID("11111111-2222-4333-8444-555555555555");
    copied.originalFilename = QStringLiteral("unboxing.mov");
    copied.storage =
        AssetStorage::managed(QStringLiteral("source/11111111-2222-4333-8444-555555555555.mov"));
    copied.duration = 12.5;
    copied.width = 1080;
    copied.height = 1920;
    copied.frameRate = 29.97;
    copied.hasAudio = true;
    copied.thumbnailFile = QStringLiteral("11111111-2222-4333-8444-555555555555.jpg");

    VideoAsset referenced;
    referenced.id = fixedID("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
    referenced.originalFilename = QStringLiteral("cooking.mp4");
    // The length is given explicitly, and the last two bytes can never occur in valid UTF-8, so
    // the bookmark only survives handling as raw bytes, not as text.
    referenced.storage = AssetStorage::reference(QByteArray("\x01\x02\x03\xfe\xff", 5),
                                                 QStringLiteral("/home/ana/Videos/cooking.mp4"));
    referenced.duration = 40;
    referenced.width = 1920;
    referenced.height = 1080;
    referenced.frameRate = 30;
    referenced.hasAudio = false;
    referenced.thumbnailFile = QStringLiteral("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE.jpg");
    project.assets = {copied, referenced};

    VideoSegment first;
    first.id = fixedID("00000000-0000-4000-8000-000000000001");
    // Taken from the asset above, so the cut keeps pointing at it if the id changes. Its range of
    // 1.5 to 4.25 lies within the asset's duration of 12.5.
    first.assetID = copied.id;
    first.start = 1.5;
    first.end = 4.25;
    first.purpose = QStringLiteral("Hook");
    first.framing = FramingMode::fill;
    first.offsetX = -0.5;
    first.offsetY = 0.25;
    first.isMuted = true;
    VideoSegment second;
    second.id = fixedID("00000000-0000-4000-8000-000000000002");
    second.assetID = referenced.id;
    // Framing offsets and muting are left at their defaults here, in contrast to the first cut,
    // which sets them all.
    second.start = 10;
    second.end = 16;
    second.purpose = QStringLiteral("Demo");
    second.framing = FramingMode::fitWithBackground;
    project.timeline.segments = {first, second};

    CaptionSegment subtitle;
    subtitle.id = fixedID("00000000-0000-4000-8000-0000000000C1");
    subtitle.kind = CaptionKind::subtitle;
    // The dash lies outside Latin-1, so this text also exercises real Unicode content.
    subtitle.text = QString::fromUtf8("Masarap at mabilis \u2014 5 minuto lang!");
    subtitle.start = 0;
    // Matches the length of the first cut: 4.25 - 1.5 = 2.75.
    subtitle.end = 2.75;
    subtitle.position = CaptionPosition::middle;
    CaptionSegment overlay;
    overlay.id = fixedID("00000000-0000-4000-8000-0000000000C2");
    overlay.kind = CaptionKind::overlay;
    overlay.text = QStringLiteral("Sulit!");
    // Played one after the other, the cuts cover 0 to 2.75 and 2.75 to 8.75, so this overlay falls
    // within the second one.
    overlay.start = 3;
    overlay.end = 5;
    overlay.position = CaptionPosition::top;
    project.timeline.captions = {subtitle, overlay};
    project.timeline.targetDuration = 20;
    project.timeline.templateID = QStringLiteral("clean-review");
    project.timeline.defaultFraming = FramingMode::fit;
    // The values are matched to members by position, as in the other brace lists below, so
    // reordering members of these records can shift values without a compile error where the types
    // agree.
    project.timeline.captionStyle = {false, CaptionPreset::bold, 1.25, QStringLiteral("#FFD400"),
                                     CaptionPosition::top};
    project.timeline.audio = {AudioMode::voiceoverWithOriginal, 0.8, 0.9, 0.3};

    project.aiProviderID = QStringLiteral("anthropic");
    AnalyzedMoment moment;
    moment.id = fixedID("00000000-0000-4000-8000-0000000000A1");
    moment.assetID = copied.id;
    moment.start = 0.5;
    moment.end = 3;
    moment.summary = QStringLiteral("Lid opens, steam rises");
    moment.quality = AnalyzedMoment::Quality::good;
    moment.tags = {QStringLiteral("steam"), QStringLiteral("close-up")};
    project.analysis = FootageAnalysis{QStringLiteral("Kitchen footage of the cooker"),
                                       {moment},
                                       {QStringLiteral("Brand not visible")},
                                       {QStringLiteral("Serving shot")},
                                       12,
                                       QStringLiteral("anthropic"),
                                       QStringLiteral("claude-sonnet-4-5"),
                                       utcDate(2025, 3, 1, 9, 0, 5),
                                       true};

    // One text serves as the concept's id, the selected concept and the plan cache key, so the
    // three cannot drift apart.
    const QString conceptID = QStringLiteral("C0C0C0C0-1111-4222-8333-444455556666");
    project.concepts = {
        VideoConcept{conceptID, QStringLiteral("Actual test"), QStringLiteral("Cook rice live"),
                     QStringLiteral("Kaya ba sa 5 minuto?"), QStringLiteral("Script one"), 25,
                     QStringLiteral("Needs a serving shot")},
        VideoConcept{QStringLiteral("D0D0D0D0-1111-4222-8333-444455556666"),
                     QStringLiteral("Honest review"), QStringLiteral("Pros and cons"),
                     QStringLiteral("Worth it?"), QStringLiteral("Script two"), 30, std::nullopt},
    };
    project.selectedConceptID = conceptID;

    EditingPlan plan;
    // Repeats the ranges and purposes of the two timeline cuts, but names the clips by short
    // labels instead of asset ids. Change both places together to keep them in step.
    plan.cuts = {{QStringLiteral("clip-1"), 1.5, 4.25, QStringLiteral("Hook")},
                 {QStringLiteral("clip-2"), 10, 16, QStringLiteral("Demo")}};
    plan.overlays = {{QStringLiteral("Sulit!"), 3, 5}};
    plan.notes = QStringLiteral("Keep it short.");
    // The cache is optional, so a present map with one entry differs from both an absent and an
    // empty one. Tests reach this entry through first().
    project.planCache = QMap<QString, CachedEditingPlan>{
        {conceptID, CachedEditingPlan{QString(64, u'a'), plan, QStringLiteral("claude-sonnet-4-5"),
                                      utcDate(2025, 3, 1, 9, 2, 0)}}};

    project.script = QStringLiteral("Kaya ba sa 5 minuto? Tingnan natin.");
    // The key is the first asset's id written as text. It is typed out here and not derived from
    // copied.id, so it must be changed along with it.
    project.transcripts.insert(QStringLiteral("11111111-2222-4333-8444-555555555555"),
                               Transcript{QStringLiteral("tl"),
                                          {{0, 1.5, QStringLiteral("Ito na")},
                                           {1.5, 3, QStringLiteral("ang rice cooker")}},
                                          QStringLiteral("openai"),
                                          QStringLiteral("gpt-4o-transcribe"),
                                          false});
    project.voiceover = {QStringLiteral("system"),
                         QStringLiteral("en-us"),
                         QStringLiteral("en"),
                         QStringLiteral("voiceover-1.wav"),
                         7.5,
                         true,
                         QStringLiteral("Kaya ba sa 5 minuto?")};
    // The file size is above 4294967295, the largest unsigned 32-bit value, so storing it in a
    // narrower integer would change it.
    project.exports = {ExportRecord{
        fixedID("EEEEEEEE-0000-4000-8000-000000000001"), utcDate(2025, 3, 2, 17, 40, 0),
        QStringLiteral("/home/ana/Videos/Tavrin/Rice cooker review.mp4"), QStringLiteral("shopee"),
        9.75, 1080, 1920, 5242880123LL}};
    project.estimatedAICostUSD = 0.0425;
    // Set even though the status is completed: the sample aims at filled fields, not at a state
    // where they all agree.
    project.lastErrorMessage = QStringLiteral("The export was cancelled.");
    return project;
}

} // namespace tavrin::testing
