#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

namespace tavrin::testing {

// A file manager on a test bus, under the name and path desktops use for theirs. It notes
// every ShowItems call; one made to hang never answers.
class FakeFileManagerService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    enum class Answer { promptly, never };

    struct Call {
        QStringList uris;
        QString startupId;
    };

    FakeFileManagerService(const QString& busAddress, Answer answer = Answer::promptly);
    ~FakeFileManagerService() override;

    // Whether it holds the file manager's name on the bus.
    bool isServing() const { return serving_; }
    const QList<Call>& calls() const { return calls_; }

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId);

private:
    QString connectionName_;
    QDBusConnection connection_;
    Answer answer_;
    bool serving_ = false;
    QList<Call> calls_;
};

} // namespace tavrin::testing
