#pragma once

#include "views/shared/FileManager.h"

#include <QStringList>

namespace tavrin::testing {

// Notes what the screens ask the file manager to show, and shows nothing; when told to
// refuse, it reports each request as refused at once.
class FakeFileManager : public FileManager {
public:
    void showItem(const QString& path, Refused refused) override {
        shown.append(path);
        if (refuses && refused)
            refused();
    }

    QStringList shown;
    bool refuses = false;
};

} // namespace tavrin::testing
