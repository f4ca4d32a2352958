#include "views/settings/PreferenceBinding.h"

#include "model/PreferenceStore.h"
#include "views/settings/SegmentedPicker.h"
#include "views/shared/PickerOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tavrin {
namespace {

// Slider positions per unit of the stored value: fine enough to feel continuous.
constexpr double kSliderStepsPerUnit = 1000;

// Writes the tag of the picker's choice whenever the user picks one.
void storeChosenTag(QComboBox& picker, PreferenceStore& store, const QString& key) {
    QObject::connect(&picker, &QComboBox::currentIndexChanged, &picker,
                     [&picker, &store, key](int index) {
                         if (index >= 0)
                             store.setValue(key, picker.itemData(index));
                     });
}

} // namespace

QString preferenceText(const PreferenceStore& store, const QString& key, const QString& fallback) {
    return store.string(key).value_or(fallback);
}

double preferenceNumber(const PreferenceStore& store, const QString& key, double fallback) {
    return store.value(key) ? store.real(key) : fallback;
}

void followPreferences(QObject* context, PreferenceStore& store, const QStringList& keys,
                       const std::function<void()>& update) {
    update();
    QObject::connect(&store, &PreferenceStore::changed, context,
                     [keys, update](const QString& key) {
                         if (keys.contains(key))
                             update();
                     });
}

void bindTextPicker(QComboBox& picker, PreferenceStore& store, const QString& key,
                    const QString& fallback) {
    followPreferences(&picker, store, {key}, [&picker, &store, key, fallback] {
        const QSignalBlocker quiet(picker);
        selectPickerTag(picker, preferenceText(store, key, fallback));
    });
    storeChosenTag(picker, store, key);
}

void bindTextPicker(SegmentedPicker& picker, PreferenceStore& store, const QString& key,
                    const QString& fallback) {
    followPreferences(&picker, store, {key}, [&picker, &store, key, fallback] {
        picker.setCurrentTag(preferenceText(store, key, fallback));
    });
    QObject::connect(&picker, &SegmentedPicker::chosen, &picker,
                     [&store, key](const QVariant& tag) { store.setValue(key, tag); });
}

void bindNumberPicker(QComboBox& picker, PreferenceStore& store, const QString& key,
                      double fallback) {
    followPreferences(&picker, store, {key}, [&picker, &store, key, fallback] {
        const QSignalBlocker quiet(picker);
        selectPickerTag(picker, preferenceNumber(store, key, fallback));
    });
    storeChosenTag(picker, store, key);
}

void bindSwitch(QCheckBox& toggle, PreferenceStore& store, const QString& key) {
    followPreferences(&toggle, store, {key}, [&toggle, &store, key] {
        const QSignalBlocker quiet(toggle);
        toggle.setChecked(store.boolean(key));
    });
    QObject::connect(&toggle, &QCheckBox::toggled, &toggle,
                     [&store, key](bool on) { store.setValue(key, on); });
}

void bindTextField(QLineEdit& field, PreferenceStore& store, const QString& key,
                   const QString& fallback) {
    followPreferences(&field, store, {key}, [&field, &store, key, fallback] {
        const QString stored = preferenceText(store, key, fallback);
        if (field.text() != stored)
            field.setText(stored);
    });
    QObject::connect(&field, &QLineEdit::textEdited, &field,
                     [&store, key](const QString& text) { store.setValue(key, text); });
}

void bindSlider(QSlider& slider, PreferenceStore& store, const QString& key, double fallback,
                double minimum, double maximum) {
    slider.setRange(int(std::lround(minimum * kSliderStepsPerUnit)),
                    int(std::lround(maximum * kSliderStepsPerUnit)));
    followPreferences(&slider, store, {key}, [&slider, &store, key, fallback] {
        const QSignalBlocker quiet(slider);
        slider.setValue(
            int(std::lround(preferenceNumber(store, key, fallback) * kSliderStepsPerUnit)));
    });
    QObject::connect(&slider, &QSlider::valueChanged, &slider, [&store, key](int position) {
        store.setValue(key, position / kSliderStepsPerUnit);
    });
}

} // namespace tavrin
