#pragma once

#include "model/RawValueTable.h"
#include "model/VideoTemplate.h"

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

namespace tavrin {

// Picker contents that several screens share. Every choice carries its tag as the item's
// data: the text or number that choosing it stores. Labels are shown as plain text.

// One choice showing `label` verbatim, tagged with `tag`.
void addTaggedChoice(QComboBox& picker, const QString& label, const QVariant& tag);

// One choice showing `name` verbatim, tagged with `id`.
void idNamePickerRow(QComboBox& picker, const QString& id, const QString& name);
template <typename Element> void idNamePickerRow(QComboBox& picker, const Element& element) {
    idNamePickerRow(picker, element.id, element.name);
}

// The built-in export presets in table order.
void presetPickerOptions(QComboBox& picker);
// One choice per template of the catalogue, in catalogue order.
void templatePickerOptions(QComboBox& picker,
                           const QList<VideoTemplate>& catalogue = VideoTemplate::catalogue());

// A (code, label) pair of a fixed table such as the voice languages.
struct CodeLabel {
    QString code;
    QString label;
};

// The languages of voiceover and speech recognition, in the order pickers list them.
const QList<CodeLabel>& voiceLanguageTable();
// One choice showing the label, tagged with the code.
void codeLabelPickerRow(QComboBox& picker, const CodeLabel& pair);

// The label of a choice made from an enumeration case: its raw value with the first
// letter of each word upper-cased ("dark" gives "Dark").
QString capitalizedLabel(const QString& raw);
// One choice per case of the enumeration, in declaration order, labelled by
// capitalizedLabel and tagged with the raw value.
template <RawValueEnum E> void enumPickerOptions(QComboBox& picker) {
    for (const E value : allEnumCases<E>())
        addTaggedChoice(picker, capitalizedLabel(rawValue(value)), rawValue(value));
}

// Whether two tags name the same choice: numbers match by value whatever their type, text
// matches only the same text.
bool samePickerTag(const QVariant& a, const QVariant& b);
// Makes the picker's list wide enough for its longest choice, however narrow the picker.
void fitPopupToChoices(QComboBox& picker);
// Lets the picker be narrower than its longest choice, so a long name never widens its
// column; the list still shows whole names.
void letPickerShrink(QComboBox& picker);

// Selects the choice tagged `tag`; when no choice has it, the picker shows no selection.
void selectPickerTag(QComboBox& picker, const QVariant& tag);

} // namespace tavrin
