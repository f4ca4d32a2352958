#include "model/support/QtPrinters.h"
#include "studio/StudioViewModel.h"
#include "views/shared/LaidOutText.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/InspectorView.h"
#include "views/studio/StudioView.h"
#include "views/studio/support/StudioScreenRig.h"

#include <QAbstractButton>
#include <QApplication>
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
        {"caption",
         [](StudioProject& p, const QString& text) {
             CaptionSegment caption;
             caption.kind = CaptionKind::overlay;
             caption.text = text;
             caption.end = 2;
             p.timeline.captions = {caption};
         }},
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

// The field keeps a long text whole until the user edits it; from then on its text is what
// it shows, the edit included.
TEST(LongFieldTests, AnEditedLongTextIsWhatTheFieldShows) {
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
    const QString edited = QStringLiteral("b") + text.left(kLongestLaidOutText);
    EXPECT_EQ(edits[0][0].toString(), edited);
    EXPECT_EQ(field.text(), edited);
}

} // namespace
} // namespace tavrin::testing
