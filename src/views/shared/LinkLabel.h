#pragma once

#include <QLabel>
#include <QUrl>

namespace tavrin {

// One web link in the accent colour, opened in the desktop's browser. Tab stops on it once,
// with the link marked, and Return opens it; a screen reader hears a link named by its words.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    void setLink(const QUrl& url, const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showLink();

    QUrl url_;
    QString text_;
};

} // namespace tavrin
