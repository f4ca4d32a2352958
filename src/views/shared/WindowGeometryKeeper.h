#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace tavrin {

class PreferenceStore;

// Keeps a window's size and place in a preference between runs: it puts back what was kept
// when it is attached, fitted into the screen the window opens on, and keeps the geometry
// again whenever the window closes or the application quits. A window without a kept
// geometry stays as its owner sized it.
class WindowGeometryKeeper : public QObject {
    Q_OBJECT
public:
    // Owned by the window; the preferences must outlive it.
    WindowGeometryKeeper(QWidget& window, PreferenceStore& preferences, QString key);

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    PreferenceStore& preferences_;
    QString key_;
    // A kept geometry was put back: it is fitted again, with the frame, once shown.
    bool fitOnceShown_ = false;
};

} // namespace tavrin
