#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QSlider;

namespace tavrin {

class PreferenceStore;
class SegmentedPicker;

// Ties settings controls to preference keys. A bound control shows its key's value (the
// given default while nothing is stored), writes every change the user makes at once,
// and follows changes of the key made anywhere else. A stored value that matches no
// choice leaves a picker with no selection.

// Text of the key, else `fallback`.
QString preferenceText(const PreferenceStore& store, const QString& key, const QString& fallback);
// Number of the key, else `fallback` while nothing is stored.
double preferenceNumber(const PreferenceStore& store, const QString& key, double fallback);

// Runs `update` now and whenever one of `keys` changes, until `context` is destroyed.
void followPreferences(QObject* context, PreferenceStore& store, const QStringList& keys,
                       const std::function<void()>& update);

// Choices tagged with text store their tag.
void bindTextPicker(QComboBox& picker, PreferenceStore& store, const QString& key,
                    const QString& fallback);
void bindTextPicker(SegmentedPicker& picker, PreferenceStore& store, const QString& key,
                    const QString& fallback);
// Choices tagged with numbers store the number itself.
void bindNumberPicker(QComboBox& picker, PreferenceStore& store, const QString& key,
                      double fallback);
void bindSwitch(QCheckBox& toggle, PreferenceStore& store, const QString& key);
// Every keystroke stores the text exactly as it stands.
void bindTextField(QLineEdit& field, PreferenceStore& store, const QString& key,
                   const QString& fallback);
// A continuous slider over [minimum, maximum], stored as a real number.
void bindSlider(QSlider& slider, PreferenceStore& store, const QString& key, double fallback,
                double minimum, double maximum);

} // namespace tavrin
