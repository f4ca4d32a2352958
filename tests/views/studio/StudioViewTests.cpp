/*
 * Puts a whole studio screen on a view model and checks that the title bar, notices strip, alerts
 * and export sheet follow it. State goes in through the controller's setters and the widgets are
 * read straight after, so the screen has to react within the setter call; only outcomes that need
 * the event loop are waited for. Input travels the other way: clicks and keys go to the widgets,
 * and the result is read from the controller or the view. Each test builds its own ScreenFixture,
 * so no state carries over between tests.
 */
#include "studio/StudioViewModel.h"
#include "studio/support/LongJobs.h"
#include "views/shared/ActivitySpinner.h"
#include "views/shared/AlertDialog.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/ErrorAlert.h"
#include "views/shared/support/ShownText.h"
#include "views/studio/NoticesStrip.h"
#include "views/studio/StudioTitleBar.h"
#include "views/studio/StudioView.h"
#include "views/studio/SymbolButton.h"
#include "views/studio/TransportBar.h"
#include "views/studio/support/StudioScreenRig.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavrin::testing {
namespace {

// A studio screen on a controller, shown offscreen.
struct ScreenFixture {
    explicit ScreenFixture(StudioProject project) : rig(std::move(project)), view(*rig.studio) {
        // The fixed width is also the limit that the long-name test holds the window to.
        view.resize(1100, 800);
        // A child widget reports isVisible() as true only when its ancestors are shown too, so the
        // visibility checks below depend on this call.
        view.show();
    }

    StudioViewModel& studio() { return *rig.studio; }

    // Declared before the view because members are built in declaration order and the view is
    // constructed from *rig.studio. Teardown runs in reverse, so the view goes before the
    // controller it was built on.
    StudioScreenRig rig;
    StudioView view;
};

// Searches all descendants and returns the first exact match, or null. The comparison uses the raw
// text, so an ampersand that Qt draws as one character has to be given here as two.
QPushButton* buttonLabelled(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST(StudioTitleBarTests, NamesTheProjectAndItsStatus) {
    const std::pair<ProjectStatus, const char*> words[] = {
        {ProjectStatus::draft, "Draft"},
        {ProjectStatus::readyForAnalysis, "Ready for Analysis"},
        {ProjectStatus::analyzing, "Analyzing"},
        {ProjectStatus::readyForEditing, "Ready for Editing"},
        {ProjectStatus::exporting, "Exporting"},
        {ProjectStatus::completed, "Completed"},
        {ProjectStatus::failed, "Failed"},
    };
    ScreenFixture screen(projectWithCuts({3}));
    StudioTitleBar& bar = *screen.view.titleBar();
    EXPECT_EQ(bar.nameLabel()->fullText(), QStringLiteral("Rice cooker review"));
    // One screen steps through all the statuses, so the label has to change on every setProject
    // call and not just when the bar is built.
    for (const auto& [status, word] : words) {
        StudioProject project = screen.studio().project();
        project.status = status;
        screen.studio().setProject(project);
        EXPECT_EQ(bar.statusLabel()->text(), QLatin1String(word));
    }
}

TEST(StudioTitleBarTests, AVeryLongNameStaysOnOneLineCutShort) {
    StudioProject project = projectWithCuts({3});
    // 400 wide letters cannot fit in the 1100-wide window, so the label is forced to shorten the
    // name.
    project.name = QString(400, QLatin1Char('W'));
    ScreenFixture screen(project);
    const StudioTitleBar& bar = *screen.view.titleBar();
    // The whole name must not count towards the bar's minimum width, or a long one would stop the
    // left column from shrinking to its own minimum.
    EXPECT_LE(bar.minimumSizeHint().width(), StudioView::kLeftColumnMinimumWidth);
    // A layout whose minimum exceeds the window's size would push the window wider than the
    // fixture made it.
    EXPECT_LE(screen.view.width(), 1100);
    // U+2026 is the ellipsis that ends shortened text; fullText() still holds the whole name.
    EXPECT_TRUE(bar.nameLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(bar.nameLabel()->fullText(), project.name);
}

TEST(StudioTitleBarTests, AProjectNameIsShownLetterForLetterWholeOrCutShort) {
    StudioProject project = projectWithCuts({3});
    // Looks like HTML on purpose: a label or tooltip left to detect rich text would render this
    // name instead of spelling it out.
    project.name = QStringLiteral("<img src=x><b>y</b>");
    ScreenFixture screen(project);
    const ElidedLabel& name = *screen.view.titleBar()->nameLabel();
    EXPECT_EQ(shownText(name), project.name);

    project.name = project.name.repeated(40);
    screen.studio().setProject(project);
    // Guards the next check: the tooltip matters as the place to read the whole name only when the
    // label itself is shortened.
    ASSERT_NE(name.text(), project.name) << "the name is cut short";
    EXPECT_EQ(shownToolTip(name.toolTip()), project.name);
}

TEST(StudioTitleBarTests, ActivityRowShowsTheJobWithSpinnerOrProgress) {
    ScreenFixture screen(projectWithCuts({3}));
    StudioTitleBar& bar = *screen.view.titleBar();
    EXPECT_FALSE(bar.activityRow()->isVisible());

    // No progress value means the length of the job is unknown, which calls for the spinner
    // instead of the bar.
    screen.studio().setActivity(StudioActivity{QStringLiteral("Analyzing footage"), std::nullopt});
    EXPECT_TRUE(bar.activityRow()->isVisible());
    EXPECT_TRUE(bar.spinner()->isVisible());
    EXPECT_TRUE(bar.spinner()->isSpinning());
    EXPECT_FALSE(bar.progressBar()->isVisible());
    EXPECT_EQ(bar.activityLabel()->text(), QStringLiteral("Analyzing footage"));
    EXPECT_TRUE(bar.cancelButton()->isVisible());

    screen.studio().setActivity(StudioActivity{QStringLiteral("Rendering video"), 0.42});
    EXPECT_FALSE(bar.spinner()->isVisible());
    // Hiding is not enough; the animation has to stop as well.
    EXPECT_FALSE(bar.spinner()->isSpinning());
    ASSERT_TRUE(bar.progressBar()->isVisible());
    EXPECT_EQ(bar.progressBar()->width(), 90);
    // Compares the filled fraction, so the test does not depend on the bar's maximum. The cast
    // matters: integer division of a value below the maximum would give 0.
    EXPECT_DOUBLE_EQ(static_cast<double>(bar.progressBar()->value()) / bar.progressBar()->maximum(),
                     0.42);
    EXPECT_EQ(bar.activityLabel()->text(), QStringLiteral("Rendering video"));

    screen.studio().setActivity(std::nullopt);
    EXPECT_FALSE(bar.activityRow()->isVisible());
}

TEST(StudioTitleBarTests, CancelStopsTheRunningJobAndTheRowGoesWithIt) {
    ScreenFixture screen(projectWithCuts({3}));
    StudioTitleBar& bar = *screen.view.titleBar();
    // Started as a real job, unlike the setActivity calls above, so that Cancel has something to
    // stop.
    screen.studio().startActivity(QStringLiteral("Analyzing footage"), std::nullopt,
                                  runUntilCancelled);
    ASSERT_TRUE(bar.activityRow()->isVisible());
    EXPECT_EQ(bar.activityLabel()->text(), QStringLiteral("Analyzing footage"));

    clickButton(*bar.cancelButton());
    // The click only asks the job to stop; the activity is cleared once the job has ended, so this
    // has to wait.
    ASSERT_TRUE(StudioTestEnvironment::waitUntil(
        [&screen] { return !screen.studio().activity().has_value(); }));
    EXPECT_FALSE(bar.activityRow()->isVisible());
    EXPECT_FALSE(screen.studio().errorMessage().has_value()) << "a cancelled job shows nothing";
    EXPECT_EQ(screen.view.errorAlert()->box(), nullptr);
}

TEST(StudioTitleBarTests, ExportIsOfferedOnlyWithCutsAndNoJobRunning) {
    struct Case {
        bool cuts;
        bool job;
        bool enabled;
    };
    // Covers all four combinations of cuts and job; only cuts without a job enable the button.
    for (const Case c : {Case{false, false, false}, Case{true, false, true},
                         Case{true, true, false}, Case{false, true, false}}) {
        ScreenFixture screen(c.cuts ? projectWithCuts({3}) : emptyProject());
        if (c.job)
            screen.studio().setActivity(StudioActivity{QStringLiteral("Working"), std::nullopt});
        EXPECT_EQ(screen.view.titleBar()->exportButton()->isEnabled(), c.enabled)
            << c.cuts << c.job;
    }

    // The cases above set up a fresh screen each time. This one starts empty and gains a cut while
    // shown, so the button has to update in place.
    ScreenFixture screen(emptyProject());
    QPushButton& exportButton = *screen.view.titleBar()->exportButton();
    EXPECT_EQ(exportButton.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(exportButton.toolTip(), QStringLiteral("Export the video as an MP4"));
    screen.studio().setProject(projectWithCuts({2}));
    EXPECT_TRUE(exportButton.isEnabled()) << "enabled once the first cut is there";
}

TEST(StudioViewTests, ExportButtonShowsTheSheetUntilItIsClosed) {
    ScreenFixture screen(projectWithCuts({3}));
    EXPECT_FALSE(screen.view.isExportSheetShown());
    clickButton(*screen.view.titleBar()->exportButton());
    ASSERT_TRUE(screen.view.isExportSheetShown());
    QDialog* sheet = screen.view.exportSheet();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // Asking again while the sheet is open has to keep the same dialog, which the pointer
    // comparison shows.
    clickButton(*screen.view.titleBar()->exportButton());
    EXPECT_EQ(screen.view.exportSheet(), sheet) << "one sheet at a time";

    // From here on the old pointer is not used, as closing ends that sheet's time as the current
    // one.
    sheet->reject();
    EXPECT_FALSE(screen.view.isExportSheetShown());
    screen.view.showExportSheet();
    EXPECT_TRUE(screen.view.isExportSheetShown()) << "shown again, made afresh";
}

TEST(StudioViewTests, ControlEShowsTheSheetOnlyWhileExportIsOffered) {
    ScreenFixture screen(emptyProject());
    // Qt delivers shortcuts only to the active window, so the key press would be lost without
    // activating the view and waiting for it.
    QApplication::setActiveWindow(&screen.view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.view));
    QPushButton& exportButton = *screen.view.titleBar()->exportButton();
    QTest::keyClick(&screen.view, Qt::Key_E, Qt::ControlModifier);
    // A shortcut makes a button press itself down briefly and click on release, so isDown() right
    // after the key tells whether the shortcut was taken.
    EXPECT_FALSE(exportButton.isDown()) << "a disabled button takes no shortcut";

    screen.studio().setProject(projectWithCuts({3}));
    QTest::keyClick(&screen.view, Qt::Key_E, Qt::ControlModifier);
    // The click follows when that short press ends, so the sheet appears only after the event loop
    // has run.
    EXPECT_TRUE(
        StudioTestEnvironment::waitUntil([&screen] { return screen.view.isExportSheetShown(); }));
}

TEST(NoticesStripTests, ShowsEachNoticeInOrderAndDismissesThemAll) {
    ScreenFixture screen(projectWithCuts({3}));
    NoticesStrip& strip = *screen.view.noticesStrip();
    EXPECT_FALSE(strip.isVisible());

    // 14 characters repeated 30 times make 420, enough to need several lines at this width.
    const QString longNotice = QStringLiteral("A long notice ").repeated(30);
    screen.studio().setNotices({QStringLiteral("First"), longNotice});
    ASSERT_TRUE(strip.isVisible());
    // Asserted, not expected, because the checks below index both lines.
    ASSERT_EQ(strip.lines().size(), 2);
    EXPECT_EQ(strip.lines()[0]->text(), QStringLiteral("First"));
    EXPECT_EQ(strip.lines()[1]->text(), longNotice);
    EXPECT_TRUE(strip.lines()[1]->wordWrap());
    EXPECT_GT(strip.lines()[1]->height(), 2 * strip.lines()[0]->height())
        << "a long notice wraps instead of being cut";
    EXPECT_EQ(strip.dismissButton()->accessibleName(), QStringLiteral("Dismiss notes"));

    clickButton(*strip.dismissButton());
    EXPECT_TRUE(screen.studio().notices().isEmpty());
    EXPECT_FALSE(strip.isVisible());
    EXPECT_TRUE(strip.lines().isEmpty());
}

TEST(StudioViewTests, ErrorAlertShowsTheMessageUntilOKClearsIt) {
    ScreenFixture screen(projectWithCuts({3}));
    ErrorAlert& alert = *screen.view.errorAlert();
    EXPECT_EQ(alert.box(), nullptr);

    // The tags must reach the user as typed, hence the plain text format checked below.
    const QString message = QStringLiteral("The <b>file</b> could not be read.");
    screen.studio().setErrorMessage(message);
    QMessageBox* box = alert.box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_EQ(box->text(), message);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);

    screen.studio().setErrorMessage(QStringLiteral("A later failure."));
    ASSERT_EQ(alert.box(), box) << "the later message replaces the waiting one";
    EXPECT_EQ(box->text(), QStringLiteral("A later failure."));

    QPushButton* ok = buttonLabelled(*box, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    // The box must not be used after this click: the alert lets go of it and box() becomes null.
    clickButton(*ok);
    EXPECT_FALSE(screen.studio().errorMessage().has_value());
    EXPECT_EQ(alert.box(), nullptr);

    screen.studio().setErrorMessage(QStringLiteral("Again."));
    ASSERT_NE(alert.box(), nullptr) << "a new message is shown at once";
    // The other direction: the controller withdraws the message and the box closes without an
    // answer from the user.
    screen.studio().setErrorMessage(std::nullopt);
    EXPECT_EQ(alert.box(), nullptr) << "gone when the controller clears it";
}

TEST(StudioViewTests, UploadConfirmationRunsItsActionOnlyWhenConfirmed) {
    enum class Answer { confirm, cancel, escape };
    struct Case {
        Answer answer;
        int runs;
    };
    for (const Case c :
         {Case{Answer::confirm, 1}, Case{Answer::cancel, 0}, Case{Answer::escape, 0}}) {
        ScreenFixture screen(projectWithCuts({3}));
        int runs = 0;
        UploadConfirmation question;
        question.title = QStringLiteral("Send footage to OpenAI?");
        question.message = QStringLiteral("12 still frames & the product details are sent.");
        question.confirmLabel = QStringLiteral("Analyze & Send");
        question.action = [&runs] { ++runs; };
        screen.studio().setConfirmation(question);

        AlertDialog* alert = screen.view.confirmationAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), question.title);
        EXPECT_EQ(alert->message(), question.message);
        switch (c.answer) {
        case Answer::confirm: {
            // Qt reads a single ampersand in a button's text as a shortcut mark, so the label
            // "Analyze & Send" has to be set with the ampersand doubled.
            QPushButton* confirm = buttonLabelled(*alert, QStringLiteral("Analyze && Send"));
            ASSERT_NE(confirm, nullptr);
            // Being the default button, it also answers to Enter.
            EXPECT_TRUE(confirm->isDefault());
            clickButton(*confirm);
            break;
        }
        case Answer::cancel:
            clickButton(*buttonLabelled(*alert, QStringLiteral("Cancel")));
            break;
        case Answer::escape:
            // QDialog treats Escape as a rejection, so it has to count as Cancel and leave the
            // action unrun.
            QTest::keyClick(alert, Qt::Key_Escape);
            break;
        }
        EXPECT_EQ(runs, c.runs) << static_cast<int>(c.answer);
        // Every answer, not just the confirming one, has to clear the question in the controller.
        EXPECT_FALSE(screen.studio().confirmation().has_value());
        EXPECT_EQ(screen.view.confirmationAlert(), nullptr);
    }
}

TEST(StudioViewTests, ConfirmationTakenBackByTheControllerClosesWithoutRunning) {
    ScreenFixture screen(projectWithCuts({3}));
    int runs = 0;
    UploadConfirmation question;
    question.title = QStringLiteral("Transcribe?");
    question.confirmLabel = QStringLiteral("Transcribe");
    question.action = [&runs] { ++runs; };
    screen.studio().setConfirmation(question);
    ASSERT_NE(screen.view.confirmationAlert(), nullptr);

    // Closing the alert from code must not be taken for an answer, so the count stays at 0.
    screen.studio().setConfirmation(std::nullopt);
    EXPECT_EQ(screen.view.confirmationAlert(), nullptr);
    EXPECT_EQ(runs, 0);
}

// The colour of the most opaque pixel of the button's symbol.
QColor symbolColour(const QToolButton& button) {
    const QImage image = button.icon().pixmap(button.iconSize()).toImage();
    // Starts at alpha 0 and is replaced only by a strictly higher alpha, so the first of equally
    // opaque pixels wins. Soft edge pixels lose to the solid body of the symbol, and an empty
    // image gives transparent.
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = image.pixelColor(x, y);
    return strongest;
}

TEST(StudioViewTests, SymbolsFollowASwitchBetweenDarkAndLight) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    light.setColor(QPalette::WindowText, QColor(10, 10, 10));

    ScreenFixture screen(projectWithCuts({3}));
    const QToolButton& play = *screen.view.transportBar()->playButton();
    // Dark comes twice so that the switch is tested in both directions on the same view.
    for (const QPalette& palette : {dark, light, dark}) {
        screen.view.setPalette(palette);
        // The two text colours have lightness 240 and 10. A symbol still drawn for the previous
        // palette would be 230 off, far beyond the 40 allowed for rendering differences.
        EXPECT_LT(std::abs(symbolColour(play).lightness() -
                           palette.color(QPalette::WindowText).lightness()),
                  40);
    }
}

} // namespace
} // namespace tavrin::testing
