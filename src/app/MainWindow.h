#pragma once

#include <QMainWindow>

namespace tavrin {

// The application's main window. For now an empty frame with the product name as title.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace tavrin
