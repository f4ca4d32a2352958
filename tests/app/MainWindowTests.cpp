#include "app/Appearance.h"
#include "app/MainWindow.h"
#include "app/MainWindowView.h"
#include "app/TavrinApp.h"
#include "async/Background.h"
#include "media/support/FixtureFolder.h"
#include "media/support/PipedRecording.h"
#include "model/PreferenceKey.h"
#include "storage/ProjectLeftovers.h"
#include "studio/RunningImports.h"
#include "studio/StudioViewModel.h"
#include "views/library/ExportsView.h"
#include "views/library/NewProjectSheet.h"
#include "views/library/ProjectsView.h"
#include "views/library/support/LibraryRig.h"
#include "views/settings/SettingsWindow.h"
#include "views/shared/EmptyStateView.h"
#include "views/shared/ErrorAlert.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SidebarButton.h"
#include "views/shared/SystemColor.h"
#include "views/shared/ToneLabel.h"
#include "views/studio/StudioTaskStarters.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::LibraryRig;

QStringList toneTexts(const QWidget& widget) {
    QStringList texts;
    for (const ToneLabel* label : widget.findChildren<ToneLabel*>())
        texts.append(label->text());
    return texts;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowView& view() { return *window.view(); }

    LibraryRig rig;
    MainWindow window{*rig.app};
};

TEST_F(MainWindowTest, OpensTitledAtItsDefaultSizeWithAMinimumAndAFixedSidebar) {
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_EQ(window.size(), MainWindow::kDefaultSize);
    EXPECT_EQ(window.minimumSize(), MainWindow::kMinimumSize);
    const QWidget* sidebar = view().sidebarButton(SidebarSection::projects)->parentWidget();
    const int sidebarWidth = sidebar->width();
    EXPECT_EQ(sidebarWidth, 184 + 2 * 12);
    window.resize(1500, 900);
    QApplication::processEvents();
    EXPECT_EQ(sidebar->width(), sidebarWidth) << "only the detail column grows";
    EXPECT_GT(view().currentPage()->width(), 1500 - sidebarWidth - 4);
}

TEST(MainWindowHarnessTest, ShowsOnlyAnEmptyViewOfAFixedSize) {
    LibraryRig rig;
    MainWindow window(*rig.app, true);
    EXPECT_EQ(window.view(), nullptr);
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_EQ(window.centralWidget()->size(), MainWindow::kHarnessContentSize);
    EXPECT_TRUE(window.centralWidget()->children().isEmpty());
}

TEST_F(MainWindowTest, SidebarRowsSelectTheirSectionAndSettingsOpensTheSettingsWindowOnly) {
    int settingsOpened = 0;
    MainWindowView view(*rig.app, [&] { ++settingsOpened; });
    const std::pair<SidebarSection, QWidget*> pages[]{
        {SidebarSection::studio, view.studioContent()->parentWidget()},
        {SidebarSection::exports, view.exportsView()},
        {SidebarSection::projects, view.projectsView()},
    };
    for (const auto& [section, page] : pages) {
        view.sidebarButton(section)->click();
        EXPECT_EQ(rig.app->section(), section);
        EXPECT_EQ(view.currentPage(), page);
        for (SidebarSection other : allSidebarSections())
            EXPECT_EQ(view.sidebarButton(other)->isSelected(), other == section);
    }

    view.sidebarButton(SidebarSection::exports)->click();
    view.sidebarButton(SidebarSection::settings)->click();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(rig.app->section(), SidebarSection::exports);
    EXPECT_TRUE(view.sidebarButton(SidebarSection::exports)->isSelected());
    EXPECT_FALSE(view.sidebarButton(SidebarSection::settings)->isSelected());
    EXPECT_EQ(view.currentPage(), view.exportsView());
}

TEST_F(MainWindowTest, SettingsRowAndMenuCommandOpenOneSettingsWindow) {
    window.show();
    rig.app->setSection(SidebarSection::exports);
    view().sidebarButton(SidebarSection::settings)->click();
    const QList<SettingsWindow*> opened = window.findChildren<SettingsWindow*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0]->isVisible());
    EXPECT_TRUE(opened[0]->isWindow());
    EXPECT_EQ(rig.app->section(), SidebarSection::exports);

    opened[0]->close();
    window.settingsAction()->trigger();
    EXPECT_EQ(window.findChildren<SettingsWindow*>(), opened) << "the same window again";
    EXPECT_TRUE(opened[0]->isVisible());
}

TEST_F(MainWindowTest, StartsWithTheFocusOnNewProject) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr) << "a named control, not a filler";
    EXPECT_EQ(focused->text(), QStringLiteral("New Project"));
    EXPECT_TRUE(view().projectsView()->isAncestorOf(focused));
}

TEST_F(MainWindowTest, EscapeClosesTheSettingsWindow) {
    window.show();
    window.settingsAction()->trigger();
    auto* settings = window.findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QWidget* focused = settings->focusWidget();
    QTest::keyClick(focused ? focused : settings, Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, StudioWithoutAProjectShowsItsEmptyStateWhoseButtonShowsTheSheet) {
    window.show();
    view().sidebarButton(SidebarSection::studio)->click();
    auto* empty = qobject_cast<EmptyStateView*>(view().studioContent());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(toneTexts(*empty).contains(QStringLiteral("No project open")));
    EXPECT_TRUE(toneTexts(*empty).contains(
        QStringLiteral("Open a project from Projects, or start a new one.")));
    empty->findChild<ProminentButton*>()->click();
    EXPECT_TRUE(view().showNewProject());
    ASSERT_NE(view().newProjectSheet(), nullptr);
    EXPECT_TRUE(view().newProjectSheet()->isVisible());
}

TEST_F(MainWindowTest, NewProjectCommandShowsAFreshSheetInEverySection) {
    window.show();
    EXPECT_EQ(window.newProjectAction()->text(), QStringLiteral("New Project…"));
    EXPECT_EQ(window.newProjectAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    for (SidebarSection section :
         {SidebarSection::projects, SidebarSection::studio, SidebarSection::exports}) {
        rig.app->setSection(section);
        window.newProjectAction()->trigger();
        NewProjectSheet* sheet = view().newProjectSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->nameField()->text().isEmpty()) << "a sheet starts empty each time";
        sheet->nameField()->setText(QStringLiteral("typed"));
        sheet->cancelButton()->click();
        EXPECT_FALSE(view().showNewProject());
    }
}

TEST_F(MainWindowTest, NewProjectAndSettingsShortcutsWorkInTheSettingsWindowToo) {
    EXPECT_EQ(window.newProjectAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(window.settingsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    window.show();
    window.settingsAction()->trigger();
    auto* settings = window.findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil(
        [&] { return QApplication::activeWindow() == settings; }));

    QSignalSpy settingsAsked(window.settingsAction(), &QAction::triggered);
    QTest::keyClick(settings, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settingsAsked.count(), 1);

    QTest::keyClick(settings, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(view().showNewProject());
    ASSERT_NE(view().newProjectSheet(), nullptr);
    EXPECT_TRUE(view().newProjectSheet()->isVisible());
}

TEST_F(MainWindowTest, ProjectsNewProjectButtonShowsTheSheet) {
    window.show();
    emit view().projectsView()->newProjectRequested();
    EXPECT_TRUE(view().showNewProject());
}

TEST_F(MainWindowTest, TheAlertShowsTheLatestMessageAndOKClearsIt) {
    window.show();
    rig.app->setErrorMessage(QStringLiteral("The project could not be duplicated."));
    rig.app->setErrorMessage(QStringLiteral("The project could not be moved to the Trash."));
    QMessageBox* box = view().errorAlert()->box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window.findChildren<QMessageBox*>().size(), 1) << "messages are not queued";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_EQ(box->text(), QStringLiteral("The project could not be moved to the Trash."));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("OK"));

    box->buttons()[0]->click();
    EXPECT_EQ(rig.app->errorMessage(), std::nullopt);
    EXPECT_EQ(view().errorAlert()->box(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(testing::visibleDialog<QMessageBox>(window), nullptr) << "it does not come back";

    rig.app->setErrorMessage(QStringLiteral("1 project could not be read and was skipped."));
    ASSERT_NE(view().errorAlert()->box(), nullptr);
    QTest::keyClick(view().errorAlert()->box(), Qt::Key_Escape);
    EXPECT_EQ(rig.app->errorMessage(), std::nullopt);
}

TEST_F(MainWindowTest, OpeningAProjectShowsAFreshStudioScreenAndClosingItTheEmptyState) {
    const StudioProject a = rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    const StudioProject b = rig.add(LibraryRig::makeProject(QStringLiteral("Lamp review")));
    window.show();

    rig.app->openProject(a);
    EXPECT_EQ(view().currentPage(), view().studioContent()->parentWidget());
    QWidget* first = view().studioContent();
    EXPECT_TRUE(toneTexts(*first).contains(QStringLiteral("Fan review")));

    rig.app->openProject(b);
    QWidget* second = view().studioContent();
    EXPECT_NE(second, first);
    EXPECT_TRUE(toneTexts(*second).contains(QStringLiteral("Lamp review")));

    rig.app->trashProject(b);
    EXPECT_NE(qobject_cast<EmptyStateView*>(view().studioContent()), nullptr);
    EXPECT_EQ(rig.app->section(), SidebarSection::studio);
}

TEST_F(MainWindowTest, LeavingTheApplicationSavesTheOpenProjectAndComingBackDoesNot) {
    const StudioProject fan = rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    rig.app->openProject(fan);
    ASSERT_NE(rig.app->studio(), nullptr);
    const auto rename = [&](const QString& name) {
        StudioProject edited = rig.app->studio()->project();
        edited.name = name;
        rig.app->studio()->setProject(edited);
    };

    rename(QStringLiteral("Renamed while active"));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(rig.stored(fan.id).name, QStringLiteral("Fan review"));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(rig.stored(fan.id).name, QStringLiteral("Renamed while active"));

    rename(QStringLiteral("Renamed before quitting"));
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_EQ(rig.stored(fan.id).name, QStringLiteral("Renamed before quitting"));
}

constexpr int kPatienceMs = 20000;
// More openings than any import makes of one file.
constexpr int kEveryOpening = 100;

// Three recordings to import; the second arrives through a pipe (PipedRecording), as from a
// network share that may stop sending.
struct ImportThroughAPipe {
    // Sends a movie, or `sent`.
    explicit ImportThroughAPipe(std::optional<int> stallAt = {},
                                std::optional<QByteArray> sent = {}) {
        fixtures::MovieFixtureOptions oneSecond;
        oneSecond.duration = 1;
        picked = {files.movie(QStringLiteral("one.mp4"), oneSecond),
                  files.path(QStringLiteral("piped.mp4")),
                  files.movie(QStringLiteral("three.mp4"), oneSecond)};
        if (!sent) {
            fixtures::MovieFixtureOptions streamable = oneSecond;
            streamable.indexFirst = true;
            QFile movie(files.movie(QStringLiteral("sent.mp4"), streamable));
            if (!movie.open(QIODevice::ReadOnly))
                ADD_FAILURE() << "no movie to send";
            sent = movie.readAll();
        }
        pipe = std::make_unique<fixtures::PipedRecording>(picked[1], *sent, stallAt);
    }

    fixtures::FixtureFolder files;
    QStringList picked;
    std::unique_ptr<fixtures::PipedRecording> pipe;
};

// Runs the event loop until the application quits (0) or something ends the loop with its own
// code; gives up (1) after the patience.
int runUntilQuit() {
    QTimer patience;
    patience.setSingleShot(true);
    patience.callOnTimeout([] { QCoreApplication::exit(1); });
    patience.start(kPatienceMs);
    return QCoreApplication::exec();
}

// The process ends here: its workers finish, and what they handed to the event loop after its
// end is never run.
void endProcess() {
    abandonableWorkers().waitForDone();
    studioWorkers().waitForDone();
    QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
}

QStringList importedNames(const StudioProject& project) {
    QStringList names;
    for (const VideoAsset& clip : project.assets)
        names.append(clip.originalFilename);
    return names;
}

// Every clip of the project has its copy in the project folder.
void expectCopiesOf(const ProjectStore& store, const StudioProject& project) {
    const QDir folder(store.projectFolder(project.id));
    for (const VideoAsset& clip : project.assets) {
        SCOPED_TRACE(clip.originalFilename.toStdString());
        ASSERT_NE(clip.storage.asManaged(), nullptr);
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(clip.storage.asManaged()->relativePath)));
    }
}

// The action of the widget that its shortcut triggers there.
QAction* actionFor(const QWidget& widget, QKeySequence::StandardKey key) {
    for (QAction* action : widget.actions())
        if (action->shortcut() == QKeySequence(key))
            return action;
    return nullptr;
}

QAbstractButton* buttonTitled(const QMessageBox& box, const QString& title) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

// A library whose imports copy the recordings into the project.
class QuitDuringImportTest : public ::testing::Test {
protected:
    QuitDuringImportTest() { rig.env.preferences->setValue(PreferenceKey::copyOnImport, true); }

    // Shows the window, opens a new project of that name in the studio and starts importing
    // the files into it.
    StudioProject importInto(MainWindow& window, const QString& name, const QStringList& files) {
        window.show();
        const StudioProject project = rig.add(LibraryRig::makeProject(name));
        rig.app->openProject(project);
        if (!rig.app->studio())
            ADD_FAILURE() << "not opened";
        else
            startImportVideos(*rig.app->studio(), files);
        return project;
    }

    LibraryRig rig;
};

TEST_F(QuitDuringImportTest, QuittingStopsTheImportAfterTheFileItIsCopyingAndEndsOnceItIsRecorded) {
    ImportThroughAPipe source;
    StudioProject project;
    {
        MainWindow window(*rig.app);
        project = importInto(window, QStringLiteral("Quitting"), source.picked);

        QString shownWhileWaiting;
        QTimer::singleShot(0, &window, [&] {
            // The import has come to the second recording: the user quits, then it arrives.
            ASSERT_TRUE(source.pipe->waitForOpening(1, kPatienceMs));
            QCoreApplication::quit();
            shownWhileWaiting = window.statusBar()->currentMessage();
            source.pipe->allow(kEveryOpening);
        });
        EXPECT_EQ(runUntilQuit(), 0);
        EXPECT_EQ(shownWhileWaiting, MainWindow::kFinishingImportMessage);
    }
    endProcess();
    rig.app.reset();

    // The next start takes the project's lock anew, which clears what no record names.
    const std::unique_ptr<AppState> again = rig.env.makeAppState();
    again->openProject(project);
    ASSERT_NE(again->studio(), nullptr);
    const StudioProject reopened = again->studio()->project();
    EXPECT_EQ(importedNames(reopened), (QStringList{"one.mp4", "piped.mp4"}))
        << "the third is never read";
    expectCopiesOf(again->store(), reopened);
}

TEST_F(QuitDuringImportTest, WhatTheImportHadToSayIsShownBeforeTheApplicationEnds) {
    constexpr int kStillOpen = 2;
    // The piped recording is no movie: the import refuses it.
    ImportThroughAPipe source({}, QByteArray("plain text"));
    MainWindow window(*rig.app);
    const StudioProject project = importInto(window, QStringLiteral("Told"), source.picked);

    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(source.pipe->waitForOpening(1, kPatienceMs));
        window.close();
        EXPECT_EQ(window.statusBar()->currentMessage(), MainWindow::kFinishingImportMessage);
        source.pipe->allow(kEveryOpening);
    });
    // Once the import has ended and the application has had its turn, the test ends the run.
    QTimer ended;
    ended.callOnTimeout([&] {
        if (rig.app->runningImports().any())
            return;
        ended.stop();
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(kStillOpen); });
    });
    ended.start(10);
    EXPECT_EQ(runUntilQuit(), kStillOpen);

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    ASSERT_TRUE(rig.app->studio()->errorMessage());
    EXPECT_TRUE(rig.app->studio()->errorMessage()->contains(QStringLiteral("piped.mp4")));
    EXPECT_EQ(importedNames(rig.stored(project.id)), QStringList{"one.mp4"});
    window.close();
    EXPECT_FALSE(window.isVisible()) << "asked again, with nothing running";
    endProcess();
}

TEST_F(QuitDuringImportTest, AskedAgainWhileAReadHangsTheUserMayQuitAtOnce) {
    // The copy of the piped recording (its second opening, after the inspection's) stalls.
    ImportThroughAPipe source(2);
    source.pipe->allow(kEveryOpening);
    StudioProject project;
    QDir copies;
    const auto unfinishedCopies = [&] {
        return copies.entryList({QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden);
    };
    {
        MainWindow window(*rig.app);
        project = importInto(window, QStringLiteral("Hanging"), source.picked);
        copies.setPath(QDir(rig.app->store().projectFolder(project.id)).filePath("source"));

        QTimer::singleShot(0, &window, [&] {
            ASSERT_TRUE(source.pipe->waitForStall(kPatienceMs));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !unfinishedCopies().isEmpty(); }));
            QCoreApplication::quit();
            EXPECT_EQ(window.statusBar()->currentMessage(), MainWindow::kFinishingImportMessage);
            EXPECT_EQ(window.quitNowOffer(), nullptr) << "the first time, it only waits";

            window.close();
            QMessageBox* offer = window.quitNowOffer();
            ASSERT_NE(offer, nullptr);
            EXPECT_TRUE(offer->isVisible());
            EXPECT_EQ(offer->text(), MainWindow::kQuitNowQuestion);
            EXPECT_EQ(offer->informativeText(), MainWindow::kQuitNowExplanation);
            ASSERT_NE(offer->defaultButton(), nullptr);
            EXPECT_EQ(offer->defaultButton()->text(), MainWindow::kKeepWaitingButton);
            QTest::keyClick(offer, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(window.quitNowOffer(), nullptr);
            EXPECT_TRUE(window.isVisible()) << "still waiting";

            QCoreApplication::quit();
            offer = window.quitNowOffer();
            ASSERT_NE(offer, nullptr);
            QAbstractButton* quitNow = buttonTitled(*offer, MainWindow::kQuitNowButton);
            ASSERT_NE(quitNow, nullptr);
            quitNow->click();
        });
        EXPECT_EQ(runUntilQuit(), 0);
    }
    const StudioProject stored = rig.stored(project.id);
    EXPECT_EQ(importedNames(stored), QStringList{"one.mp4"});
    expectCopiesOf(rig.app->store(), stored);
    EXPECT_EQ(unfinishedCopies().size(), 1) << "left for the clean-up on opening";
    // What the next opening does: the unfinished copy goes, the recorded one stays.
    removeImportLeftovers(rig.app->store(), stored);
    EXPECT_TRUE(unfinishedCopies().isEmpty());
    expectCopiesOf(rig.app->store(), stored);

    // The process that quit ends with the read; here the share sends on, and the import ends,
    // its copy gone from under it.
    source.pipe->release();
    EXPECT_TRUE(testing::StudioTestEnvironment::waitUntil(
        [&] { return !rig.app->runningImports().any(); }, kPatienceMs));
    EXPECT_EQ(importedNames(rig.stored(project.id)), QStringList{"one.mp4"});
}

TEST_F(QuitDuringImportTest, QuitInTheNewProjectSheetWhileItCreatesIsAnswered) {
    ImportThroughAPipe source;
    const RecordingsChooser choose = [&](QWidget*, bool) -> std::optional<QStringList> {
        return source.picked;
    };
    {
        MainWindow window(*rig.app, false, choose);
        window.show();
        window.view()->setShowNewProject(true);
        QPointer<NewProjectSheet> sheet = window.view()->newProjectSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->nameField()->setText(QStringLiteral("Made while quitting"));
        sheet->importButton()->click();
        sheet->createButton()->click();
        ASSERT_TRUE(sheet->isCreating());

        QString shownWhileWaiting;
        QTimer::singleShot(0, &window, [&] {
            ASSERT_TRUE(source.pipe->waitForOpening(1, kPatienceMs));
            // Ctrl+Q while the sheet has the keyboard: the offscreen platform maps no keys to
            // shortcuts, so the sheet's action for it is triggered as the key would.
            QAction* quit = actionFor(*sheet, QKeySequence::Quit);
            ASSERT_NE(quit, nullptr);
            quit->trigger();
            EXPECT_FALSE(sheet && sheet->isVisible())
                << "the sheet goes; the window says why it stays";
            shownWhileWaiting = window.statusBar()->currentMessage();
            source.pipe->allow(kEveryOpening);
        });
        EXPECT_EQ(runUntilQuit(), 0);
        EXPECT_EQ(shownWhileWaiting, MainWindow::kFinishingImportMessage);
    }
    // The library's listing after the creation lands.
    EXPECT_TRUE(testing::StudioTestEnvironment::settleWorkers());
    const QList<StudioProject> made = rig.env.store().list().projects;
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(importedNames(made[0]), (QStringList{"one.mp4", "piped.mp4"}));
}

TEST(AppearanceTest, DarkLightAndTheDesktopsOwnPalette) {
    ASSERT_TRUE(appearancePalette(Preferences::Appearance::dark));
    EXPECT_TRUE(isDarkPalette(*appearancePalette(Preferences::Appearance::dark)));
    ASSERT_TRUE(appearancePalette(Preferences::Appearance::light));
    EXPECT_FALSE(isDarkPalette(*appearancePalette(Preferences::Appearance::light)));
    EXPECT_EQ(appearancePalette(Preferences::Appearance::system), std::nullopt);
}

TEST(AppearanceTest, TheApplicationFollowsTheAppearancePreference) {
    const QPalette desktop = QApplication::palette();
    {
        testing::StudioTestEnvironment env;
        TavrinApp tavrin(env.services());
        tavrin.mainWindow().show();
        EXPECT_TRUE(isDarkPalette(QApplication::palette())) << "dark when nothing is stored";
        EXPECT_TRUE(isDarkPalette(tavrin.mainWindow().palette()));

        struct Case {
            const char* stored;
            bool dark;
        };
        for (const Case& c : {Case{"light", false}, Case{"Light", true}, Case{"light", false},
                              Case{"dusk", true}}) {
            env.preferences->setValue(PreferenceKey::appearance, QString::fromLatin1(c.stored));
            // The open window is repainted from the event loop.
            EXPECT_TRUE(testing::StudioTestEnvironment::waitUntil([&] {
                return isDarkPalette(tavrin.mainWindow().palette()) == c.dark;
            })) << c.stored;
        }
        env.preferences->setValue(PreferenceKey::appearance, QStringLiteral("system"));
        EXPECT_EQ(QApplication::palette(), desktop) << "the desktop's own palette again";
    }
    applyAppearance(Preferences::Appearance::system);
}

} // namespace
} // namespace tavrin
