#pragma once

#include <QWidget>

class QPushButton;

namespace tavrin {

class GrowingTextField;
struct VideoConcept;
class SymbolLabel;
class ToneLabel;

// One video concept: name, length, summary, hook and the note on missing footage, with a
// Select button. Once selected its hook is an editable field and the button gives way to
// "Selected". The card only announces the user's wishes; the owner writes them.
class ConceptCard : public QWidget {
    Q_OBJECT
public:
    explicit ConceptCard(QWidget* parent = nullptr);

    const QString& conceptID() const { return conceptID_; }
    bool isSelected() const { return isSelected_; }
    // Shows the concept as given, in place: the card whose Select button is being pressed
    // follows the new selection without being made anew. An edited hook keeps its cursor.
    void setConcept(const VideoConcept& videoConcept, bool isSelected);

    QString lengthText() const;
    QString hookText() const;
    bool showsFootageNote() const;
    // Present only while selected.
    GrowingTextField* hookField() const { return isSelected_ ? hookField_ : nullptr; }
    // Present only while not selected.
    QPushButton* selectButton() const { return isSelected_ ? nullptr : select_; }
    // Present only while selected.
    SymbolLabel* selectedLabel() const { return isSelected_ ? selected_ : nullptr; }

signals:
    void hookEdited(const QString& hook);
    void selectRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelection(bool isSelected);

    QString conceptID_;
    bool isSelected_ = false;
    ToneLabel* name_;
    ToneLabel* length_;
    ToneLabel* summary_;
    ToneLabel* hook_;
    GrowingTextField* hookField_;
    SymbolLabel* footageNote_;
    QPushButton* select_;
    SymbolLabel* selected_;
};

} // namespace tavrin
