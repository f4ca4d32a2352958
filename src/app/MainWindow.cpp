#include "app/MainWindow.h"

#include "model/AppIdentity.h"

namespace tavrin {

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 800;
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromLatin1(kAppName));
    resize(kDefaultWidth, kDefaultHeight);
}

} // namespace tavrin
