#pragma once

#include "views/shared/FileManager.h"

#include <QStringList>

namespace tavrin::testing {

// Notes what the screens ask the file manager to show, and shows nothing.
class FakeFileManager : public FileManager {
public:
    void showItem(const QString& path) override { shown.append(path); }

    QStringList shown;
};

} // namespace tavrin::testing
