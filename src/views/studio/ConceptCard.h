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
    ConceptCard(const VideoConcept& videoConcept, bool isSelected, QWidget* parent = nullptr);

    const QString& conceptID() const { return conceptID_; }
    bool isSelected() const { return isSelected_; }
    // Shows the concept's texts as given; an edited hook keeps its cursor.
    void setConcept(const VideoConcept& videoConcept);

    QString lengthText() const;
    QString hookText() const;
    bool showsFootageNote() const;
    // Present only while selected.
    GrowingTextField* hookField() const { return hookField_; }
    // Present only while not selected.
    QPushButton* selectButton() const { return select_; }
    // Present only while selected.
    SymbolLabel* selectedLabel() const { return selected_; }

signals:
    void hookEdited(const QString& hook);
    void selectRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString conceptID_;
    bool isSelected_;
    ToneLabel* name_;
    ToneLabel* length_;
    ToneLabel* summary_;
    ToneLabel* hook_ = nullptr;
    GrowingTextField* hookField_ = nullptr;
    SymbolLabel* footageNote_;
    QPushButton* select_ = nullptr;
    SymbolLabel* selected_ = nullptr;
};

} // namespace tavrin
