#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

namespace tavrin::testing {
namespace {

const std::pair<const char*, const char*> kVariables[] = {
    {"HOME", ""},
    {"XDG_DATA_HOME", "/.local/share"},
    {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_CACHE_HOME", "/.cache"},
    {"XDG_RUNTIME_DIR", "/run"},
};

} // namespace

TemporaryHome::TemporaryHome() {
    for (const auto& [name, relative] : kVariables) {
        saved_.append({name, qEnvironmentVariableIsSet(name)
                                 ? std::optional<QByteArray>(qgetenv(name))
                                 : std::nullopt});
        const QString value = folder_.path() + QLatin1String(relative);
        QDir().mkpath(value);
        qputenv(name, value.toLocal8Bit());
    }
    QFile::setPermissions(folder_.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TemporaryHome::~TemporaryHome() {
    for (const auto& [name, value] : saved_) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

} // namespace tavrin::testing
