#include "views/shared/PickerOptions.h"

#include "model/ExportPreset.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace tavrin {

namespace {
constexpr int kPopupMargin = 32;
// The least width a shrinking picker keeps, in characters.
constexpr int kShrunkenCharacters = 6;
} // namespace

void addTaggedChoice(QComboBox& picker, const QString& label, const QVariant& tag) {
    picker.addItem(label, tag);
}

void idNamePickerRow(QComboBox& picker, const QString& id, const QString& name) {
    addTaggedChoice(picker, name, id);
}

void presetPickerOptions(QComboBox& picker) {
    for (const ExportPreset& preset : ExportPreset::all())
        idNamePickerRow(picker, preset);
}

void templatePickerOptions(QComboBox& picker, const QList<VideoTemplate>& catalogue) {
    for (const VideoTemplate& entry : catalogue)
        idNamePickerRow(picker, entry);
}

const QList<CodeLabel>& voiceLanguageTable() {
    static const QList<CodeLabel> table{
        {QStringLiteral("fil"), QStringLiteral("Filipino / Tagalog")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("taglish"), QStringLiteral("Taglish (mixed)")},
    };
    return table;
}

void codeLabelPickerRow(QComboBox& picker, const CodeLabel& pair) {
    addTaggedChoice(picker, pair.label, pair.code);
}

QString capitalizedLabel(const QString& raw) {
    QString label = raw;
    bool wordStart = true;
    for (QChar& character : label) {
        if (wordStart && character.isLetter())
            character = character.toUpper();
        wordStart = character.isSpace();
    }
    return label;
}

void fitPopupToChoices(QComboBox& picker) {
    picker.view()->setMinimumWidth(picker.view()->sizeHintForColumn(0) + kPopupMargin);
}

void letPickerShrink(QComboBox& picker) {
    picker.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker.setMinimumContentsLength(kShrunkenCharacters);
}

bool samePickerTag(const QVariant& a, const QVariant& b) {
    // Qt itself would match the text "15" with the number 15.
    const bool oneIsText = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
    if (oneIsText && a.typeId() != b.typeId())
        return false;
    return a == b;
}

void selectPickerTag(QComboBox& picker, const QVariant& tag) {
    for (int index = 0; index < picker.count(); ++index) {
        if (samePickerTag(picker.itemData(index), tag))
            return picker.setCurrentIndex(index);
    }
    picker.setCurrentIndex(-1);
}

} // namespace tavrin
