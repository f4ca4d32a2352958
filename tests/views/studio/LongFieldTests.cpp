#include "model/support/QtPrinters.h"
#include "studio/StudioViewModel.h"
#include "views/shared/LaidOutText.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/InspectorView.h"
#include "views/studio/StudioView.h"
#include "views/studio/support/StudioScreenRig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tavrin::testing {
namespace {

// The most a widget may hold: the start of the field, the breaks a wrapping label puts into it,
// and the fixed words a screen puts around it ("Worth recording: ", quotes).
constexpr qsizetype kMostLaidOut =
    kLongestLaidOutText + kLongestLaidOutText / kLongestUnbrokenRun + 100;

// Longer than any widget is given, with no space to break a line at, and an end of its own
// so that a lost end shows.
QString longText(char letter) {
    return QString(5 * kLongestLaidOutText, QLatin1Char(letter)) + QStringLiteral(" the end");
}

qsizetype textLength(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text().size();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text().size();
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return line->text().size();
    if (const auto* field = qobject_cast<const QTextEdit*>(&widget))
        return field->document()->characterCount();
    if (const auto* field = qobject_cast<const QPlainTextEdit*>(&widget))
        return field->document()->characterCount();
    return 0;
}

// The longest text a widget under `root` lays out: its own text or its tool tip.
qsizetype longestLaidOut(const QWidget& root) {
    qsizetype longest = 0;
    for (const QWidget* widget : root.findChildren<QWidget*>())
        longest = std::max({longest, textLength(*widget), widget->toolTip().size()});
    return longest;
}

VideoConcept conceptOf(const QString& text) {
    return VideoConcept{
        QStringLiteral("C0000000-0000-4000-8000-000000000001"), text, text, text, text, 30, text};
}

// The project's one caption: text on screen for its first two seconds.
void setOverlayCaption(StudioProject& project, const QString& text) {
    CaptionSegment caption;
    caption.kind = CaptionKind::overlay;
    caption.text = text;
    caption.end = 2;
    project.timeline.captions = {caption};
}

// A document field as long as the document may hold: the screen lays out only its start on
// every tab, and the document keeps all of it.
TEST(LongFieldTests, EveryTabLaysOutTheStartAndTheDocumentKeepsAll) {
    const struct {
        const char* field;
        std::function<void(StudioProject&, const QString&)> fill;
    } cases[] = {
        {"project name", [](StudioProject& p, const QString& text) { p.name = text; }},
        {"product name", [](StudioProject& p, const QString& text) { p.product.name = text; }},
        {"product details",
         [](StudioProject& p, const QString& text) { p.product.details = text; }},
        {"product link", [](StudioProject& p, const QString& text) { p.product.link = text; }},
        {"voiceover script", [](StudioProject& p, const QString& text) { p.script = text; }},
        {"clip name",
         [](StudioProject& p, const QString& text) { p.assets[0].originalFilename = text; }},
        {"cut purpose",
         [](StudioProject& p, const QString& text) { p.timeline.segments[0].purpose = text; }},
        {"concept", [](StudioProject& p, const QString& text) { p.concepts = {conceptOf(text)}; }},
        {"selected concept",
         [](StudioProject& p, const QString& text) {
             p.concepts = {conceptOf(text)};
             p.selectedConceptID = p.concepts[0].id;
         }},
        {"analysis",
         [](StudioProject& p, const QString& text) {
             FootageAnalysis analysis;
             analysis.summary = text;
             analysis.uncertainties = {text};
             analysis.missingFootage = {text};
             analysis.model = text;
             analysis.frameCount = 12;
             p.analysis = analysis;
         }},
        {"caption", setOverlayCaption},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.field);
        StudioProject project = projectWithCuts({3});
        each.fill(project, longText('w'));
        StudioScreenRig rig(project);
        StudioView view(*rig.studio);
        view.resize(1100, 800);
        view.show();
        auto* inspector = view.findChild<InspectorView*>();
        ASSERT_NE(inspector, nullptr);
        for (InspectorView::Tab tab : InspectorView::allTabs()) {
            inspector->setTab(tab);
            QApplication::processEvents();
            EXPECT_LE(longestLaidOut(view), kMostLaidOut)
                << InspectorView::title(tab).toStdString();
        }
        EXPECT_EQ(rig.studio->project(), project);
    }
}

// The field shows the start of a long text and keeps the rest after whatever the user makes of
// the start: typed into, the start grows and the rest follows it.
TEST(LongFieldTests, AnEditKeepsTheRestTheFieldDoesNotShow) {
    GrowingTextField field(QStringLiteral("Text"), 2, 5);
    field.show();
    QSignalSpy edits(&field, &GrowingTextField::textEdited);
    const QString text = longText('a');
    field.setText(text);
    EXPECT_EQ(field.toPlainText(), text.left(kLongestLaidOutText));
    EXPECT_EQ(field.text(), text);
    field.setText(text);
    EXPECT_TRUE(edits.isEmpty());

    QTest::keyClicks(&field, QStringLiteral("b"));
    ASSERT_EQ(edits.size(), 1);
    const QString edited = QStringLiteral("b") + text;
    EXPECT_EQ(edits[0][0].toString(), edited);
    EXPECT_EQ(field.text(), edited);
    // The edited value coming back from the document leaves the field, and its cursor, alone.
    field.setText(edited);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("b") + text.left(kLongestLaidOutText));
    EXPECT_EQ(field.textCursor().position(), 1);
}

// An editable field of the screen, found by the start of its accessible name.
QWidget* textFieldNamed(const QWidget& root, const QString& name) {
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const bool editable = qobject_cast<QLineEdit*>(widget) ||
                              qobject_cast<QTextEdit*>(widget) ||
                              qobject_cast<QPlainTextEdit*>(widget);
        if (editable && widget->isVisible() && widget->accessibleName().startsWith(name))
            return widget;
    }
    return nullptr;
}

void pasteInto(QWidget& field, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

// Typed into, a field of a long text keeps every character of it, in the document and in the
// project file saved from it; so does a field after a long paste.
TEST(LongFieldTests, TypingIntoALongFieldKeepsEveryCharacter) {
    const struct {
        const char* field;
        InspectorView::Tab tab;
        QString accessibleName;
        std::function<void(StudioProject&, const QString&)> fill;
        std::function<QString(const StudioProject&)> read;
    } cases[] = {
        {"product name", InspectorView::Tab::video, QStringLiteral("Product name"),
         [](StudioProject& p, const QString& text) { p.product.name = text; },
         [](const StudioProject& p) { return p.product.name; }},
        {"product details", InspectorView::Tab::video,
         QStringLiteral("Features and benefits (optional)"),
         [](StudioProject& p, const QString& text) { p.product.details = text; },
         [](const StudioProject& p) { return p.product.details; }},
        {"product link", InspectorView::Tab::video, QStringLiteral("Product link (optional)"),
         [](StudioProject& p, const QString& text) { p.product.link = text; },
         [](const StudioProject& p) { return p.product.link; }},
        {"selected concept's hook", InspectorView::Tab::video, QStringLiteral("Opening hook"),
         [](StudioProject& p, const QString& text) {
             VideoConcept chosen = conceptOf(QStringLiteral("Short"));
             chosen.hook = text;
             p.concepts = {chosen};
             p.selectedConceptID = chosen.id;
         },
         [](const StudioProject& p) { return p.concepts.value(0).hook; }},
        {"voiceover script", InspectorView::Tab::voiceover, QStringLiteral("Narration script"),
         [](StudioProject& p, const QString& text) { p.script = text; },
         [](const StudioProject& p) { return p.script; }},
        {"caption text", InspectorView::Tab::captions, QStringLiteral("Text, caption 1"),
         setOverlayCaption,
         [](const StudioProject& p) { return p.timeline.captions.value(0).text; }},
    };
    // Longer than a field shows, with words and an end of its own, and no letter "b".
    const QString twelveThousand = QString(11992, QLatin1Char('w')) + QStringLiteral(" the end");
    const QString pasted = QString(15000, QLatin1Char('p'));
    for (const auto& each : cases) {
        SCOPED_TRACE(each.field);
        const auto typeInto = [&](const QString& value, const std::function<void(QWidget&)>& edit) {
            StudioProject project = projectWithCuts({3});
            each.fill(project, value);
            StudioScreenRig rig(project);
            StudioView view(*rig.studio);
            view.resize(1100, 800);
            view.show();
            view.findChild<InspectorView*>()->setTab(each.tab);
            QApplication::processEvents();
            QWidget* field = textFieldNamed(view, each.accessibleName);
            if (!field) {
                ADD_FAILURE() << "no field";
                return QString();
            }
            edit(*field);
            QTest::keyClicks(field, QStringLiteral("b"));
            QApplication::processEvents();
            rig.studio->saveNow();
            const QString saved = each.read(rig.env.store().load(project.id));
            EXPECT_EQ(saved, each.read(rig.studio->project()));
            return saved;
        };

        const QString edited = typeInto(twelveThousand, [](QWidget&) {});
        EXPECT_EQ(edited.size(), twelveThousand.size() + 1);
        EXPECT_EQ(QString(edited).remove(QLatin1Char('b')), twelveThousand);

        const QString afterPaste = typeInto(QStringLiteral("x"), [&](QWidget& field) {
            QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
            pasteInto(field, pasted);
            QApplication::processEvents();
        });
        EXPECT_EQ(afterPaste.size(), pasted.size() + 1);
    }
}

// A paste too long to edit is shown from its start like a long document field, and kept
// whole; typing goes on at the end of what the field shows, in the order typed.
TEST(LongFieldTests, AVeryLongPasteIsShownFromItsStartAndKeptWhole) {
    GrowingTextField field(QStringLiteral("Text"), 2, 5);
    field.show();
    // The document takes each edit and hands it back, as the studio does.
    QObject::connect(&field, &GrowingTextField::textEdited, &field,
                     [&field](const QString& value) { field.setText(value); });
    const QString pasted = QString(kLongestEditedText, QLatin1Char('p')) + QStringLiteral("tail");
    pasteInto(field, pasted);
    EXPECT_EQ(field.text(), pasted);
    EXPECT_EQ(field.toPlainText(), pasted.left(kLongestLaidOutText));
    EXPECT_EQ(field.textCursor().position(), kLongestLaidOutText);

    QTest::keyClicks(&field, QStringLiteral("bc"));
    EXPECT_EQ(field.text(), pasted.left(kLongestLaidOutText) + QStringLiteral("bc") +
                                pasted.mid(kLongestLaidOutText));
}

// Once an edit leaves room for the rest of a long text, the field shows it: emptied, a field
// never holds text the user cannot see.
TEST(LongFieldTests, TheRestComesIntoViewOnceItFits) {
    GrowingTextField field(QStringLiteral("Text"), 2, 5);
    field.show();
    const QString rest(2000, QLatin1Char('z'));
    field.setText(QString(kLongestLaidOutText, QLatin1Char('a')) + rest);
    // The document takes each edit and hands it back, as the studio does.
    QObject::connect(&field, &GrowingTextField::textEdited, &field,
                     [&field](const QString& value) { field.setText(value); });

    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), rest);
    EXPECT_EQ(field.toPlainText(), rest) << "what the user did not delete, now in view";

    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.toPlainText(), QString());
    EXPECT_EQ(field.text(), QString());

    // One letter deleted makes room: the rest comes into view, the cursor stays where it was.
    const QString oneTooLong = QString(kLongestLaidOutText, QLatin1Char('a')) + QStringLiteral("z");
    field.setText(oneTooLong);
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(5);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.toPlainText(), oneTooLong.mid(1));
    EXPECT_EQ(field.textCursor().position(), 5);
}

} // namespace
} // namespace tavrin::testing
