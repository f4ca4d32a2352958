#pragma once

#include "studio/AppServices.h"

#include <QObject>

#include <memory>

namespace tavrin {

class AppState;
class MainWindow;

// The application: the one application object for the whole run and the main window, in
// the appearance the preferences ask for (followed as they change).
class TavrinApp : public QObject {
    Q_OBJECT
public:
    explicit TavrinApp(AppServices services, bool harness = false);
    ~TavrinApp() override;

    AppState& app() const { return *app_; }
    MainWindow& mainWindow() const { return *window_; }

private:
    void applyAppearancePreference();

    std::unique_ptr<AppState> app_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace tavrin
