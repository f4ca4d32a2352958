// The JSON Schemas that written-output answers must follow.
#include "ai/analysis/FootageAnalysisService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace tavrin {

namespace {

QJsonObject typeSchema(const char* type) {
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

// Built on the first call and shared afterwards; callers get a const reference and must copy it to
// add keys.
const QJsonObject& stringSchema() {
    static const QJsonObject schema = typeSchema("string");
    return schema;
}

const QJsonObject& numberSchema() {
    static const QJsonObject schema = typeSchema("number");
    return schema;
}

QJsonObject listSchema(const QJsonObject& items) {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                       {QStringLiteral("items"), items}};
}

// Code-point order: UTF-16 order differs from it once surrogates meet U+E000 and above.
bool codePointLess(const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Each key is required, "footageNote" included, so a concept without a remark carries an empty
// string there.
QJsonObject conceptSchema() {
    return FootageAnalysisService::objectSchema({
        {QStringLiteral("name"), stringSchema()},
        {QStringLiteral("summary"), stringSchema()},
        {QStringLiteral("hook"), stringSchema()},
        {QStringLiteral("script"), stringSchema()},
        {QStringLiteral("suggestedDuration"), numberSchema()},
        {QStringLiteral("footageNote"), stringSchema()},
    });
}

QJsonObject momentSchema() {
    // A copy, so adding the enum does not change the shared string schema that the other fields
    // use.
    QJsonObject quality = stringSchema();
    quality.insert(
        QStringLiteral("enum"),
        QJsonArray{QStringLiteral("good"), QStringLiteral("usable"), QStringLiteral("poor")});
    return FootageAnalysisService::objectSchema({
        {QStringLiteral("clip"), stringSchema()},
        {QStringLiteral("start"), numberSchema()},
        {QStringLiteral("end"), numberSchema()},
        {QStringLiteral("summary"), stringSchema()},
        {QStringLiteral("quality"), quality},
        {QStringLiteral("tags"), listSchema(stringSchema())},
    });
}

// These keys are the ones an EditingPlan is read from. Times are plain numbers without bounds
// here, which leaves range checks to the validator.
QJsonObject planSchema() {
    const QJsonObject cut = FootageAnalysisService::objectSchema({
        {QStringLiteral("clip"), stringSchema()},
        {QStringLiteral("start"), numberSchema()},
        {QStringLiteral("end"), numberSchema()},
        {QStringLiteral("purpose"), stringSchema()},
    });
    const QJsonObject overlay = FootageAnalysisService::objectSchema({
        {QStringLiteral("text"), stringSchema()},
        {QStringLiteral("start"), numberSchema()},
        {QStringLiteral("end"), numberSchema()},
    });
    return FootageAnalysisService::objectSchema({
        {QStringLiteral("cuts"), listSchema(cut)},
        {QStringLiteral("overlays"), listSchema(overlay)},
        {QStringLiteral("notes"), stringSchema()},
    });
}

} // namespace

// Makes an object strict: all its properties are required and others are refused. The required
// list is derived from the properties, so a new field cannot be forgotten there. For a cut it
// reads clip, end, purpose, start, whatever order the fields were written in.
QJsonObject FootageAnalysisService::objectSchema(const QJsonObject& properties) {
    QStringList required = properties.keys();
    std::sort(required.begin(), required.end(), codePointLess);
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), properties},
                       {QStringLiteral("required"), QJsonArray::fromStringList(required)},
                       {QStringLiteral("additionalProperties"), false}};
}

// Sorted keys and compact form make equal schemas give equal bytes. Should serialising yield
// nothing, an empty object is sent, which is still valid JSON.
QByteArray FootageAnalysisService::schemaData(const QJsonObject& schema) {
    // Qt writes every object's members in ascending key order, compact.
    const QByteArray data = QJsonDocument(schema).toJson(QJsonDocument::Compact);
    return data.isEmpty() ? QByteArrayLiteral("{}") : data;
}

// Without moments the schema holds the concepts alone, as a proposal on an earlier analysis needs;
// with them it describes a full analysis. Both forms share one concept schema, so a changed
// concept field applies to both.
QByteArray FootageAnalysisService::analysisSchema(bool withMoments) {
    const QJsonObject concepts = listSchema(conceptSchema());
    if (!withMoments)
        return schemaData(objectSchema({{QStringLiteral("concepts"), concepts}}));
    return schemaData(objectSchema({
        {QStringLiteral("summary"), stringSchema()},
        {QStringLiteral("moments"), listSchema(momentSchema())},
        {QStringLiteral("uncertainties"), listSchema(stringSchema())},
        {QStringLiteral("missingFootage"), listSchema(stringSchema())},
        {QStringLiteral("concepts"), concepts},
    }));
}

// Takes no options, so one copy is built on first use and returned by reference from then on.
// Initialisation of a local static is thread-safe, so concurrent first calls still build it once.
const QByteArray& FootageAnalysisService::editingPlanSchema() {
    static const QByteArray schema = schemaData(planSchema());
    return schema;
}

} // namespace tavrin
