#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QWidget>

class QVBoxLayout;

// Placeholders for the shared view components until they exist; same names and roles.
namespace tavrin::settingsstandin {

enum class SystemColor { accent, primary, secondary, gray, blue, green, orange, purple, teal, red };
QColor systemColor(SystemColor color, const QPalette& palette);
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);

class SymbolTile : public QWidget {
public:
    SymbolTile(QString symbol, SystemColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    SystemColor color_;
};

class SymbolIcon : public QWidget {
public:
    SymbolIcon(QString symbol, SystemColor color, double points, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, SystemColor color);
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    SystemColor color_;
    double points_;
};

class SectionLabel : public QLabel {
public:
    explicit SectionLabel(const QString& text, QWidget* parent = nullptr);
};

class SettingsCard : public QFrame {
public:
    explicit SettingsCard(QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* content_;
};

class CardDivider : public QWidget {
public:
    explicit CardDivider(int inset, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int inset_;
};

class SettingsRow : public QWidget {
public:
    SettingsRow(const QString& icon, SystemColor iconColor, const QString& title,
                const QString& subtitle, QWidget* trailing, QWidget* parent = nullptr);
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;

private:
    QLabel* subtitle_;
};

class SidebarButton : public QAbstractButton {
public:
    SidebarButton(const QString& title, const QString& icon, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    bool selected_ = false;
};

class SidebarBackground : public QWidget {
public:
    explicit SidebarBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrin::settingsstandin
