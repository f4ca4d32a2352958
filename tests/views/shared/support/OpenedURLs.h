#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tavrin::testing {

// Catches what the application asks the desktop to open (folders and files, or web links
// for another scheme) instead of opening it, for as long as it lives.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    explicit OpenedURLs(QString scheme = QStringLiteral("file"));
    ~OpenedURLs() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QString scheme_;
};

} // namespace tavrin::testing
