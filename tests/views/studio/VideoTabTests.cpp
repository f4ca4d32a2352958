#include "views/studio/VideoTab.h"

#include "ai/AIProviderManager.h"
#include "media/playback/PreviewPlayer.h"
#include "media/support/MovieFixture.h"
#include "model/VideoTemplate.h"
#include "model/support/QtPrinters.h"
#include "storage/KeychainBackend.h"
#include "storage/KeychainError.h"
#include "storage/support/LockedKeychainBackend.h"
#include "studio/AppServices.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/SmallButton.h"
#include "views/shared/SymbolLabel.h"
#include "views/shared/ToneLabel.h"
#include "views/studio/AnalysisSummary.h"
#include "views/studio/ClipRow.h"
#include "views/studio/ConceptCard.h"
#include "views/studio/DurationPicker.h"
#include "views/studio/GrowingTextField.h"
#include "views/studio/InspectorView.h"
#include "views/studio/SymbolButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The two ids carry no state of their own. A clip counts as present because addPresentClip wrote
// its file, and some tests use kPresentClipID for a clip that has no file at all.
const QUuid kPresentClipID =
    QUuid::fromString(QLatin1String("{11111111-0000-4000-8000-000000000001}"));
const QUuid kMissingClipID =
    QUuid::fromString(QLatin1String("{11111111-0000-4000-8000-000000000002}"));

VideoAsset managedClip(const QUuid& id, const QString& name) {
    VideoAsset clip;
    clip.id = id;
    clip.originalFilename = name;
    clip.storage = AssetStorage::managed(QStringLiteral("source/") + name);
    clip.duration = 12.34;
    clip.width = 1080;
    clip.height = 1920;
    clip.frameRate = 30;
    clip.hasAudio = true;
    return clip;
}

// The texts are derived from the name, so a card can be told by them: "Honest review" gets the
// hook "Honest review hook". Assertions spell these results out, so a changed suffix here breaks
// them. Without a footage note the card must show none.
VideoConcept makeConcept(const QString& id, const QString& name, double length,
                         std::optional<QString> footageNote = std::nullopt) {
    return VideoConcept{id,
                        name,
                        name + QStringLiteral(" summary"),
                        name + QStringLiteral(" hook"),
                        name + QStringLiteral(" script"),
                        length,
                        std::move(footageNote)};
}

// Concept ids are plain strings, unlike clip ids. The same string selects a concept in
// selectedConceptID and keys its saved plan in planCache.
const QString kFirstConcept = QStringLiteral("C0000000-0000-4000-8000-000000000001");
const QString kSecondConcept = QStringLiteral("C0000000-0000-4000-8000-000000000002");

// The frame count and model here reappear in the basis line that the analysis test expects: "Based
// on 12 sampled frames · claude-sonnet-4-5".
FootageAnalysis analysis(QList<QString> uncertainties, QList<QString> missingFootage) {
    FootageAnalysis result;
    result.summary = QStringLiteral("Bright desk footage, steady hands.");
    result.uncertainties = std::move(uncertainties);
    result.missingFootage = std::move(missingFootage);
    result.frameCount = 12;
    result.providerID = QStringLiteral("anthropic");
    result.model = QStringLiteral("claude-sonnet-4-5");
    result.isAIGenerated = true;
    return result;
}

// An inspector on a controller of a project in the test workspace. Clips made with
// addPresentClip have a file in the project folder; the others are missing.
class VideoTabTest : public ::testing::Test {
protected:
    // Starts from a project without clips. Tests add to `project` before they call open().
    VideoTabTest() : project(QStringLiteral("Desk lamp"), {}) {}

    // Opens the project anew, dropping an inspector and controller opened before; keys are
    // read from `secrets` when given. Its folder is there, as for the application's studio.
    void open(std::shared_ptr<SecretStore> secrets = nullptr) {
        // The inspector is built on a reference to the controller, so it has to be destroyed
        // first.
        inspector.reset();
        studio.reset();
        env.store().ensureProjectFolders(project.id);
        StudioServices services = env.studioServices();
        // Only the provider manager is swapped for one that reads the given store; it keeps the
        // environment's HTTP, preferences and base URLs. Without an argument the keys written by
        // storeKey() are the ones that count.
        if (secrets)
            services.providers =
                AIProviderManager(std::move(secrets), env.http, env.preferences, env.baseURLs);
        studio = std::make_unique<StudioViewModel>(project, std::move(services),
                                                   env.services().makePlayer());
        inspector = std::make_unique<InspectorView>(*studio);
        // Stands in for the file panel: it notes whether several files were allowed and returns
        // the prepared answer. The answer is read at each call, so a test can cancel first and
        // choose a file on the next click. Each open() makes a new tab, so the chooser has to be
        // set again.
        tab().setRecordingsChooser([this](QWidget*, bool allowsMultiple) {
            chooserCalls.append(allowsMultiple);
            return chooserAnswer;
        });
        // The width matters to the test that clip details fit on their lines. The window has to be
        // shown as well, since isVisible() is false for a widget whose window is not.
        inspector->resize(318, 1400);
        inspector->show();
    }

    // The tab belongs to the current inspector, so a reference kept from before another open() is
    // no longer valid.
    VideoTab& tab() { return inspector->videoTab(); }

    // Changes a copy and hands the whole project back to the controller, as a change made outside
    // the tab would arrive. The fixture's own `project` is left as it was, which lets tests
    // compare against it.
    void edit(const std::function<void(StudioProject&)>& change) {
        StudioProject edited = studio->project();
        change(edited);
        studio->setProject(edited);
    }

    // Call this before open(), with a managed clip: the path is read from its managed storage.
    void addPresentClip(VideoAsset clip) {
        const QString path = env.store().projectFolder(project.id) + QLatin1Char('/') +
                             clip.storage.asManaged()->relativePath;
        // Creates the "source" subfolder too, because QFile does not create folders.
        QDir().mkpath(QFileInfo(path).path());
        // Opening for writing creates an empty file. That is enough for a clip to count as
        // present, though it holds no movie to play or read.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        project.assets.append(std::move(clip));
    }

    // Writes straight into the secret store, past the controller. Call it before open(), or hide
    // and show the inspector afterwards so that the tab reads the key.
    void storeKey() {
        env.secrets->write(QStringLiteral("sk-test"),
                           AIProviderManager::apiKeyAccount(QStringLiteral("openai")));
    }

    // Members are destroyed in reverse order: the inspector goes before the controller it refers
    // to, and both go before the environment. Keep this order when adding members.
    testing::StudioTestEnvironment env;
    StudioProject project;
    std::unique_ptr<StudioViewModel> studio;
    std::unique_ptr<InspectorView> inspector;
    // One entry for each time the chooser was asked: true when several files were allowed, false
    // for a single one.
    QList<bool> chooserCalls;
    // No value means that the panel was cancelled.
    std::optional<QStringList> chooserAnswer;
};

// Covers both directions: each field writes its own property as keys are typed, and a project set
// from outside replaces what was typed.
TEST_F(VideoTabTest, ProductFieldsWriteTheProjectAndFollowIt) {
    open();
    QTest::keyClicks(&tab().productNameField(), QStringLiteral("Lamp"));
    QTest::keyClicks(&tab().productDetailsField(), QStringLiteral("Warm light"));
    QTest::keyClicks(&tab().productLinkField(), QStringLiteral("https://shop.example/1"));
    EXPECT_EQ(studio->project().product.name, QStringLiteral("Lamp"));
    EXPECT_EQ(studio->project().product.details, QStringLiteral("Warm light"));
    EXPECT_EQ(studio->project().product.link, QStringLiteral("https://shop.example/1"));

    edit([](StudioProject& edited) {
        // The link is left empty on purpose, to show that a field is cleared and does not keep its
        // old text.
        edited.product = {QStringLiteral("Desk lamp"), QStringLiteral("Dimmable"), QString()};
    });
    EXPECT_EQ(tab().productNameField().text(), QStringLiteral("Desk lamp"));
    EXPECT_EQ(tab().productDetailsField().text(), QStringLiteral("Dimmable"));
    EXPECT_EQ(tab().productLinkField().text(), QString());
}

// Analysis and video creation need a clip, so only the import is open to the user here.
TEST_F(VideoTabTest, ProjectWithoutClipsCanOnlyImport) {
    open();
    EXPECT_TRUE(tab().clipRows().isEmpty());
    EXPECT_TRUE(tab().importButton().isEnabled());
    EXPECT_FALSE(tab().analyzeButton().isEnabled());
    EXPECT_FALSE(tab().createVideoButton().isEnabled());
    EXPECT_EQ(tab().analyzeButton().text(), QStringLiteral("Analyze Video"));
    EXPECT_EQ(tab().analysisSummary(), nullptr);
    // isHidden() asks whether the button itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(tab().generateConceptsButton().isHidden());
}

// The clip with a file, the analysis and the key are the conditions under which all five buttons
// start out enabled. Without them a button could be disabled for another reason and the check
// during the job would prove nothing.
TEST_F(VideoTabTest, EveryButtonThatStartsAJobWaitsWhileOneRuns) {
    addPresentClip(managedClip(kPresentClipID, QStringLiteral("desk.mov")));
    project.analysis = analysis({}, {});
    storeKey();
    open();
    // No plan is saved here, so the new plan button is not on show. Its enabled state is still
    // kept up to date and can be checked.
    const QList<QAbstractButton*> jobButtons{&tab().importButton(), &tab().analyzeButton(),
                                             &tab().generateConceptsButton(),
                                             &tab().createVideoButton(), &tab().newPlanButton()};
    for (QAbstractButton* button : jobButtons)
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    // The activity is set by hand instead of starting a job, so the busy state lasts exactly until
    // it is cleared below.
    studio->setActivity(StudioActivity{QStringLiteral("Importing video"), std::nullopt});
    for (QAbstractButton* button : jobButtons)
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    studio->setActivity(std::nullopt);
    for (QAbstractButton* button : jobButtons)
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
}

// The orientation word follows from comparing the sides: 1080 × 1920 is Portrait, 720 × 720 is
// Square and 1920 × 1080 is Landscape.
TEST_F(VideoTabTest, ClipRowsDescribeEachClipInProjectOrder) {
    const struct {
        int width;
        int height;
        bool hasAudio;
        QString details;
        QString audio;
        QString symbol;
    } cases[]{
        {1080, 1920, true, QStringLiteral("12.3 s · 1080 × 1920 · Portrait"),
         QStringLiteral("Has audio"), QStringLiteral("speaker.wave.2")},
        {720, 720, false, QStringLiteral("12.3 s · 720 × 720 · Square"), QStringLiteral("No audio"),
         QStringLiteral("speaker.slash")},
        {1920, 1080, true, QStringLiteral("12.3 s · 1920 × 1080 · Landscape"),
         QStringLiteral("Has audio"), QStringLiteral("speaker.wave.2")},
    };
    for (int index = 0; index < 3; ++index) {
        // Each clip gets its own id and, through the index in the name, its own file and a visible
        // mark of its position.
        VideoAsset clip =
            managedClip(QUuid::createUuid(), QStringLiteral("clip-%1.mp4").arg(index));
        clip.width = cases[index].width;
        clip.height = cases[index].height;
        clip.hasAudio = cases[index].hasAudio;
        addPresentClip(clip);
    }
    open();
    ASSERT_EQ(tab().clipRows().size(), 3);
    for (int index = 0; index < 3; ++index) {
        const ClipRow& row = *tab().clipRows()[index];
        EXPECT_EQ(row.clip().originalFilename, QStringLiteral("clip-%1.mp4").arg(index));
        EXPECT_FALSE(row.showsMissing());
        EXPECT_EQ(row.detailsText(), cases[index].details);
        // Whole in the inspector's width, "Landscape" included: on a second line if need be.
        const ToneLabel& shown = *row.detailsLabel();
        EXPECT_EQ(shown.text(), cases[index].details);
        // heightForWidth() is the height the wrapped text needs at the label's present width. A
        // label lower than that would cut off its last line.
        EXPECT_GE(shown.height(), shown.heightForWidth(shown.width())) << index;
        EXPECT_EQ(row.audioText(), cases[index].audio);
        EXPECT_EQ(row.audioSymbol(), cases[index].symbol);
        EXPECT_TRUE(row.addButton().isVisible());
        EXPECT_FALSE(row.relinkButton().isVisible());
        // The accessible name includes the file name, so that the Add buttons of several rows can
        // be told apart by a screen reader.
        EXPECT_EQ(row.addButton().accessibleName(),
                  QStringLiteral("Add clip-%1.mp4 to timeline").arg(index));
    }
}

TEST_F(VideoTabTest, MissingClipOffersRelinkAndRemovalOnly) {
    // Appended directly, without addPresentClip, so there is no file behind the record and the
    // clip is missing from the start.
    project.assets.append(managedClip(kMissingClipID, QStringLiteral("gone.mov")));
    open();
    ASSERT_EQ(tab().clipRows().size(), 1);
    ClipRow& row = *tab().clipRows().first();
    EXPECT_TRUE(row.showsMissing());
    EXPECT_TRUE(row.relinkButton().isVisible());
    EXPECT_FALSE(row.addButton().isVisible());
    EXPECT_TRUE(row.removeButton().isVisible());
    EXPECT_EQ(row.removeButton().accessibleName(), QStringLiteral("Remove gone.mov from project"));

    // A cancelled panel changes nothing.
    row.relinkButton().click();
    // Relinking replaces one clip by one recording, so the panel must not allow several files. The
    // chooser has no answer yet, which counts as a cancel.
    EXPECT_EQ(chooserCalls, QList<bool>{false});
    EXPECT_EQ(studio->project().assets, project.assets);

    // A chosen recording takes the clip's place; the clip is no longer missing.
    const QString recording = env.home.filePath(QStringLiteral("found.mp4"));
    // A movie is written this time, since an empty file as made by addPresentClip would not do for
    // a recording that is to be taken in. It is kept short to keep the test quick.
    fixtures::MovieFixtureOptions movie;
    movie.duration = 0.8;
    fixtures::writeMovieFixture(recording, movie);
    chooserAnswer = QStringList{recording};
    row.relinkButton().click();
    // The click only starts the relink; the project changes later, while waitUntil lets the event
    // loop run.
    ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil([&] {
        return studio->project().assets.first().originalFilename == QStringLiteral("found.mp4");
    }));
    // The rows are fetched again and `row` is not used any more, because the change of the project
    // may have replaced the widgets.
    ASSERT_EQ(tab().clipRows().size(), 1);
    EXPECT_FALSE(tab().clipRows().first()->showsMissing());
}

// A managed clip is known to be missing as soon as the tab opens. A referenced one is looked for
// first, so its row changes only when that search has ended.
TEST_F(VideoTabTest, AReferencedClipShowsAsMissingOnceTheSearchForItComesBack) {
    VideoAsset referenced = managedClip(kMissingClipID, QStringLiteral("far away.mov"));
    referenced.storage = AssetStorage::reference({}, QStringLiteral("/nowhere/far away.mov"));
    project.assets = {referenced};
    open();
    ASSERT_EQ(tab().clipRows().size(), 1);
    // The row is fetched anew at each poll, so the check also holds if the result of the search
    // replaces it. The row count is asserted before, as first() needs a list that is not empty.
    ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil(
        [&] { return tab().clipRows().first()->showsMissing(); }));
    EXPECT_TRUE(tab().clipRows().first()->relinkButton().isVisible());
    EXPECT_FALSE(tab().clipRows().first()->addButton().isVisible());
}

TEST_F(VideoTabTest, RemovingAClipAsksFirstWithTheMessageForItsStorage) {
    VideoAsset referenced = managedClip(kMissingClipID, QStringLiteral("far away.mov"));
    referenced.storage = AssetStorage::reference({}, QStringLiteral("/nowhere/far away.mov"));
    // The order fixes the row numbers used below: 0 is the managed copy, 1 the referenced
    // recording.
    project.assets = {managedClip(kPresentClipID, QStringLiteral("copy.mov")), referenced};
    open();
    const struct {
        int row;
        QString title;
        QString message;
    } cases[]{
        {0, QStringLiteral("Remove “copy.mov” from this project?"),
         QStringLiteral("Its cuts leave the timeline and the copy inside the project folder "
                        "moves to the Trash. Your original recording is not affected.")},
        {1, QStringLiteral("Remove “far away.mov” from this project?"),
         QStringLiteral("Its cuts leave the timeline. The recording itself stays where it is on "
                        "this computer.")},
    };
    // Both cases end in Cancel, so the project stays complete and the second case still finds its
    // row. The message has to match the storage: a managed copy goes to the Trash, a referenced
    // recording is not touched.
    for (const auto& [rowIndex, title, message] : cases) {
        tab().clipRows()[rowIndex]->removeButton().click();
        QMessageBox* dialog = tab().removalDialog();
        ASSERT_NE(dialog, nullptr);
        // The clip waiting for an answer is held by the tab until the dialog is answered, by
        // Cancel as well as by removal.
        EXPECT_EQ(tab().removing()->id, project.assets[rowIndex].id);
        EXPECT_EQ(dialog->text(), title);
        // The title contains a file name. As plain text, a name with tags in it is shown literally
        // and not rendered as markup.
        EXPECT_EQ(dialog->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog->informativeText(), message);
        dialog->button(QMessageBox::Cancel)->click();
        EXPECT_FALSE(tab().removing().has_value());
        EXPECT_EQ(studio->project().assets, project.assets);
        // The dialog outlives the click for a moment. Waiting until it is gone makes sure that the
        // next case looks at its own dialog and not at this one.
        ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil(
            [&] { return tab().removalDialog() == nullptr; }));
    }

    // Now the same question is answered with yes, for the referenced clip in row 1.
    tab().clipRows()[1]->removeButton().click();
    QMessageBox* dialog = tab().removalDialog();
    ASSERT_NE(dialog, nullptr);
    QAbstractButton* remove = nullptr;
    // Remove Clip is a custom button, so it has no standard button value to look it up by. It is
    // found by its text.
    for (QAbstractButton* button : dialog->buttons()) {
        if (button->text() == QStringLiteral("Remove Clip"))
            remove = button;
    }
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(dialog->buttonRole(remove), QMessageBox::DestructiveRole);
    remove->click();
    EXPECT_FALSE(tab().removing().has_value());
    // The removal takes effect within the click, so there is no wait here. The managed clip in row
    // 0 must be the one that is left.
    ASSERT_EQ(studio->project().assets.size(), 1);
    EXPECT_EQ(studio->project().assets.first().id, kPresentClipID);
    ASSERT_EQ(tab().clipRows().size(), 1);
}

TEST_F(VideoTabTest, ImportOpensThePanelForSeveralFilesAndImportsWhatWasChosen) {
    open();
    // The chooser has no answer yet, so this first click is a cancelled panel. It must ask for
    // several files and import none.
    tab().importButton().click();
    EXPECT_EQ(chooserCalls, QList<bool>{true});
    EXPECT_TRUE(studio->project().assets.isEmpty());

    const QString recording = env.home.filePath(QStringLiteral("unboxing.mp4"));
    fixtures::MovieFixtureOptions movie;
    movie.duration = 0.8;
    fixtures::writeMovieFixture(recording, movie);
    chooserAnswer = QStringList{recording};
    tab().importButton().click();
    // Waits for the end of the job as well as for the clip. The project can have the clip while
    // the import still runs, and Create Video stays disabled until then.
    ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil(
        [&] { return studio->project().assets.size() == 1 && !studio->activity(); }));
    ASSERT_EQ(tab().clipRows().size(), 1);
    EXPECT_EQ(tab().clipRows().first()->clip().originalFilename, QStringLiteral("unboxing.mp4"));
    EXPECT_TRUE(tab().createVideoButton().isEnabled());
}

TEST_F(VideoTabTest, AnalysisShowsItsSummaryAndNotes) {
    const struct {
        QList<QString> uncertainties;
        QList<QString> missing;
        QStringList lines;
    } cases[]{
        {{}, {}, {}},
        {{QStringLiteral("Brand not visible")},
         {QStringLiteral("A close-up of the switch")},
         {QStringLiteral("Brand not visible"),
          QStringLiteral("Worth recording: A close-up of the switch")}},
    };
    // Uncertainties come first and are shown as they are. Missing footage follows with "Worth
    // recording: " in front. With both lists empty there must be no note lines at all.
    for (const auto& [uncertainties, missing, lines] : cases) {
        project.analysis = analysis(uncertainties, missing);
        // Opens a new inspector for each case, so no note lines of the case before can remain.
        open();
        EXPECT_EQ(tab().analyzeButton().text(), QStringLiteral("Analyze Again"));
        EXPECT_FALSE(tab().generateConceptsButton().isHidden());
        ASSERT_NE(tab().analysisSummary(), nullptr);
        EXPECT_EQ(tab().analysisSummary()->basisText(),
                  QStringLiteral("Based on 12 sampled frames · claude-sonnet-4-5"));
        QStringList shown;
        for (const SymbolLabel* line : tab().analysisSummary()->noteLines())
            shown.append(line->text());
        EXPECT_EQ(shown, lines);
    }
    // Taking the analysis away must bring the tab back to how it looks before a first analysis.
    edit([](StudioProject& edited) { edited.analysis.reset(); });
    EXPECT_EQ(tab().analysisSummary(), nullptr);
    EXPECT_EQ(tab().analyzeButton().text(), QStringLiteral("Analyze Video"));
    EXPECT_TRUE(tab().generateConceptsButton().isHidden());
}

TEST_F(VideoTabTest, ConceptCardsShowTheSelectionAndWriteTheHook) {
    project.analysis = analysis({}, {});
    // The length of 29.9 is cut to whole seconds, giving "29 s" and not "30 s".
    project.concepts = {makeConcept(kFirstConcept, QStringLiteral("Actual test"), 29.9,
                                    QStringLiteral("Needs a close-up")),
                        makeConcept(kSecondConcept, QStringLiteral("Honest review"), 45)};
    project.selectedConceptID = kFirstConcept;
    open();
    ASSERT_EQ(tab().conceptCards().size(), 2);
    ConceptCard* selected = tab().conceptCards()[0];
    ConceptCard* other = tab().conceptCards()[1];
    EXPECT_TRUE(selected->isSelected());
    EXPECT_EQ(selected->lengthText(), QStringLiteral("29 s"));
    EXPECT_TRUE(selected->showsFootageNote());
    // The selected card offers an editable hook and a label in place of the button. The other card
    // has it the other way round: the hook as quoted text, a button and no field, which its
    // accessors report as null.
    ASSERT_NE(selected->hookField(), nullptr);
    EXPECT_EQ(selected->hookField()->text(), QStringLiteral("Actual test hook"));
    EXPECT_EQ(selected->selectButton(), nullptr);
    ASSERT_NE(selected->selectedLabel(), nullptr);
    EXPECT_EQ(selected->selectedLabel()->text(), QStringLiteral("Selected"));
    EXPECT_FALSE(other->isSelected());
    EXPECT_EQ(other->hookField(), nullptr);
    EXPECT_EQ(other->hookText(), QStringLiteral("“Honest review hook”"));
    EXPECT_FALSE(other->showsFootageNote());
    ASSERT_NE(other->selectButton(), nullptr);

    // Typing keeps the field (and its cursor) while the project takes each keystroke.
    selected->hookField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(selected->hookField(), QStringLiteral("!?"));
    EXPECT_EQ(studio->project().concepts[0].hook, QStringLiteral("Actual test hook!?"));
    // Compares the pointers: a rebuilt card would show the same text but would have lost the focus
    // and the cursor in the middle of typing.
    EXPECT_EQ(tab().conceptCards()[0], selected);

    other->selectButton()->click();
    EXPECT_EQ(studio->project().selectedConceptID, kSecondConcept);
    ASSERT_EQ(tab().conceptCards().size(), 2);
    EXPECT_FALSE(tab().conceptCards()[0]->isSelected());
    EXPECT_TRUE(tab().conceptCards()[1]->isSelected());
}

// Guards against rebuilding the cards inside their own click. A button deleted while it still
// handles the mouse release would leave Qt working on a dead object.
TEST_F(VideoTabTest, ASelectPressedWithTheMouseKeepsItsCardWhileTheClickIsDelivered) {
    project.analysis = analysis({}, {});
    project.concepts = {makeConcept(kFirstConcept, QStringLiteral("Actual test"), 30),
                        makeConcept(kSecondConcept, QStringLiteral("Honest review"), 45)};
    project.selectedConceptID = kFirstConcept;
    open();
    ASSERT_EQ(tab().conceptCards().size(), 2);
    // A QPointer becomes null when its object is deleted, so a lost card makes an assertion fail
    // where a plain pointer would dangle.
    const QPointer<ConceptCard> first = tab().conceptCards()[0];
    const QPointer<ConceptCard> second = tab().conceptCards()[1];
    const QPointer<QPushButton> select = second->selectButton();
    ASSERT_NE(select, nullptr);

    // The release that clicks runs on inside the button after the selection has changed.
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(studio->project().selectedConceptID, kSecondConcept);
    ASSERT_FALSE(second.isNull()) << "the card went while its button delivered the click";
    ASSERT_FALSE(select.isNull());
    EXPECT_TRUE(second->isSelected());

    // Nothing the event loop finishes later takes the cards away either.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The same two objects in the same order: the selection moved by changing the cards and not by
    // replacing them.
    EXPECT_EQ(tab().conceptCards(), (QList<ConceptCard*>{first, second}));
    EXPECT_FALSE(first->isSelected());
    ASSERT_NE(first->selectButton(), nullptr);
    // isVisibleTo() asks whether the widget would be seen if the card were shown, so the result
    // does not depend on the window.
    EXPECT_TRUE(first->selectButton()->isVisibleTo(first));
    EXPECT_EQ(first->hookText(), QStringLiteral("“Actual test hook”"));
    ASSERT_NE(second->hookField(), nullptr);
    EXPECT_TRUE(second->hookField()->isVisibleTo(second));
    EXPECT_EQ(second->hookField()->text(), QStringLiteral("Honest review hook"));
    EXPECT_TRUE(second->selectedLabel()->isVisibleTo(second));
    // The pressed button still exists but is hidden, now that its card is the selected one.
    EXPECT_TRUE(select->isHidden());
}

// Once a concept is selected its Select button is hidden. The focus has to go to the hook, or a
// keyboard user would lose their place.
TEST_F(VideoTabTest, SelectPutsTheFocusOnTheHookOfTheConceptItSelected) {
    project.analysis = analysis({}, {});
    project.concepts = {makeConcept(kFirstConcept, QStringLiteral("Actual test"), 30),
                        makeConcept(kSecondConcept, QStringLiteral("Honest review"), 45)};
    open();
    // Keyboard focus belongs to the active window, so focusWidget() tells nothing useful until the
    // inspector is active.
    QApplication::setActiveWindow(inspector.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
    ConceptCard* second = tab().conceptCards()[1];
    QPushButton* select = second->selectButton();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->accessibleName(), QStringLiteral("Select concept: Honest review"));

    select->setFocus();
    // Space presses the focused button by keyboard, which takes a different way through Qt than
    // the mouse click of the test before.
    QTest::keyClick(select, Qt::Key_Space);
    ASSERT_EQ(studio->project().selectedConceptID, kSecondConcept);
    ASSERT_NE(second->hookField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), second->hookField());
}

// Walks the focus through the tab with the Tab key and checks that the widgets it reaches do not
// go up the page. The project has a present and a missing clip, an analysis and two concepts, so
// that most sections have controls to visit.
TEST_F(VideoTabTest, TabGoesDownTheTabInReadingOrder) {
    addPresentClip(managedClip(kPresentClipID, QStringLiteral("desk.mov")));
    project.assets.append(managedClip(kMissingClipID, QStringLiteral("gone.mov")));
    project.analysis = analysis({}, {});
    project.concepts = {makeConcept(kFirstConcept, QStringLiteral("Actual test"), 30),
                        makeConcept(kSecondConcept, QStringLiteral("Honest review"), 45)};
    project.selectedConceptID = kFirstConcept;
    // No preset has 20 seconds, so the custom slider is shown and takes part in the walk.
    project.timeline.targetDuration = 20;
    open();
    QApplication::setActiveWindow(inspector.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));

    // Rows made after the tab (clips, concept cards) still come where they are shown.
    tab().productNameField().setFocus();
    QList<QWidget*> visited;
    // Stops when the focus leaves the tab or returns to a widget seen before. The second condition
    // is needed because the chain of focus is a ring and the walk could otherwise go on forever.
    for (QWidget* focus = QApplication::focusWidget();
         focus && tab().isAncestorOf(focus) && !visited.contains(focus);
         focus = QApplication::focusWidget()) {
        visited.append(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Widgets sit in different parents, so their centres are mapped to the tab to be comparable.
    const auto middle = [this](const QWidget* widget) {
        return widget->mapTo(&tab(), widget->rect().center()).y();
    };
    // Controls side by side share a middle, give or take a pixel of rounding.
    constexpr int kRowTolerance = 2;
    // Each widget may lie at most two pixels above the one before. After a middle of 101, one of
    // 100 passes, since 100 + 2 is not below 101, while 98 fails.
    for (qsizetype index = 1; index < visited.size(); ++index)
        EXPECT_GE(middle(visited[index]) + kRowTolerance, middle(visited[index - 1]))
            << visited[index - 1]->metaObject()->className() << " then "
            << visited[index]->metaObject()->className() << " at " << index;
    // The order check would also pass for a walk that ended early. These three widgets from
    // different sections show that it went far enough.
    EXPECT_TRUE(visited.contains(&tab().createVideoButton()));
    EXPECT_TRUE(visited.contains(tab().conceptCards()[1]->selectButton()));
    EXPECT_TRUE(visited.contains(&tab().durationPicker().slider()));
}

// The slider row is shown for lengths that are not a preset. Hiding it in the middle of a drag
// would take the handle from under the pointer, so the row waits for the release.
TEST_F(VideoTabTest, CustomSliderStaysWhileHeldAndGoesOnlyWhenLetGoOnAPreset) {
    project.timeline.targetDuration = 20;
    open();
    DurationPicker& picker = tab().durationPicker();
    QSlider& slider = picker.slider();
    // Reads the controller's project at each call, so every check sees the value after the latest
    // move.
    const auto target = [&] { return studio->project().timeline.targetDuration; };
    ASSERT_TRUE(picker.sliderRow().isVisible());

    // Held from 20 to 40 s, the handle passes 30: the row stays under the pointer.
    slider.setSliderDown(true);
    // setSliderDown() and setSliderPosition() imitate a drag without depending on pixel positions.
    // The target follows each step, including the preset 30.
    for (int seconds : {25, 30, 35, 40}) {
        slider.setSliderPosition(seconds);
        EXPECT_EQ(target(), seconds);
        EXPECT_TRUE(picker.sliderRow().isVisible()) << seconds;
    }
    // Let go on 40, which is no preset, so the row has to stay.
    slider.setSliderDown(false);
    EXPECT_EQ(picker.picker().currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(picker.sliderRow().isVisible());

    // Held onto 45: the picker names the preset at once, the row goes when let go.
    slider.setSliderDown(true);
    slider.setSliderPosition(45);
    EXPECT_EQ(target(), 45);
    EXPECT_EQ(picker.picker().currentText(), QStringLiteral("45 seconds"));
    EXPECT_TRUE(picker.sliderRow().isVisible());
    slider.setSliderDown(false);
    EXPECT_FALSE(picker.sliderRow().isVisible());

    // A step by keyboard onto a preset is a whole move: the row goes at once.
    edit([](StudioProject& edited) { edited.timeline.targetDuration = 58; });
    ASSERT_TRUE(picker.sliderRow().isVisible());
    // The key goes straight to the slider, which was not given the focus here. One step from 58
    // gives the preset 59, and with no drag going on there is no release to wait for.
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(target(), 59);
    EXPECT_FALSE(picker.sliderRow().isVisible());
}

// Counterpart to the test before: when the slider has the focus, hiding its row would drop the
// focus in the middle of stepping with the arrow keys.
TEST_F(VideoTabTest, CustomSliderStaysWhileItHasTheKeyboardFocus) {
    project.timeline.targetDuration = 20;
    open();
    QApplication::setActiveWindow(inspector.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector.get()));
    DurationPicker& picker = tab().durationPicker();
    QSlider& slider = picker.slider();
    slider.setFocus();
    ASSERT_TRUE(slider.hasFocus());
    for (int preset : {15, 30, 45, 59}) {
        // Starts one second below the preset, so that a single step lands on it: from 29 the key
        // gives 30.
        edit([preset](StudioProject& edited) { edited.timeline.targetDuration = preset - 1; });
        QTest::keyClick(&slider, Qt::Key_Right);
        EXPECT_EQ(studio->project().timeline.targetDuration, preset);
        EXPECT_EQ(picker.picker().currentText(), QString::number(preset) + " seconds");
        EXPECT_TRUE(picker.sliderRow().isVisible()) << preset;
        EXPECT_TRUE(slider.hasFocus()) << preset;
    }
    // Once the focus moves on, the row of a preset goes.
    picker.picker().setFocus();
    EXPECT_FALSE(picker.sliderRow().isVisible());
}

TEST_F(VideoTabTest, DurationPickerOffersPresetsAndACustomSlider) {
    open();
    DurationPicker& picker = tab().durationPicker();
    QStringList options;
    for (int index = 0; index < picker.picker().count(); ++index)
        options.append(picker.picker().itemText(index));
    EXPECT_EQ(options,
              (QStringList{"15 seconds", "30 seconds", "45 seconds", "59 seconds", "Custom"}));
    // QComboBox emits activated() only for a choice by the user and not for setCurrentIndex(). The
    // helper emits it by hand to imitate that choice.
    const auto choose = [&](const QString& option) {
        const int index = picker.picker().findText(option);
        picker.picker().setCurrentIndex(index);
        emit picker.picker().activated(index);
    };
    const auto target = [&] { return studio->project().timeline.targetDuration; };

    EXPECT_EQ(target(), 30);
    EXPECT_EQ(picker.picker().currentText(), QStringLiteral("30 seconds"));
    EXPECT_FALSE(picker.sliderRow().isVisible());

    // Custom needs a length that is not a preset, or the picker would go straight back to naming
    // one. The target therefore moves from 30 to 20.
    choose(QStringLiteral("Custom"));
    EXPECT_EQ(target(), 20);
    EXPECT_EQ(picker.picker().currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(picker.sliderRow().isVisible());
    EXPECT_EQ(picker.slider().value(), 20);
    EXPECT_EQ(picker.sliderValueText(), QStringLiteral("20 s"));

    // Dragged onto 45 and let go.
    picker.slider().setSliderDown(true);
    picker.slider().setSliderPosition(45);
    picker.slider().setSliderDown(false);
    EXPECT_EQ(target(), 45);
    EXPECT_EQ(picker.picker().currentText(), QStringLiteral("45 seconds"));
    EXPECT_FALSE(picker.sliderRow().isVisible());

    // 60 lies just past the last preset of 59 seconds. Set from outside, it must bring back the
    // row and put the slider on the value.
    edit([](StudioProject& edited) { edited.timeline.targetDuration = 60; });
    EXPECT_EQ(picker.picker().currentText(), QStringLiteral("Custom"));
    EXPECT_TRUE(picker.sliderRow().isVisible());
    EXPECT_EQ(picker.slider().value(), 60);

    choose(QStringLiteral("15 seconds"));
    EXPECT_EQ(target(), 15);
}

// The pickers write only when the user chooses, so activated() is emitted by hand here as well.
TEST_F(VideoTabTest, EditingStylePickersShowAndWriteTheTimeline) {
    open();
    QComboBox& templates = tab().templatePicker();
    ASSERT_EQ(templates.count(), VideoTemplate::catalogue().size());
    EXPECT_EQ(templates.currentData().toString(), studio->project().timeline.templateID);

    const VideoTemplate& last = VideoTemplate::catalogue().last();
    // The last template is taken so that the choice differs from the one shown at the start.
    // Choosing a template also sets the default framing that belongs to it.
    templates.setCurrentIndex(templates.count() - 1);
    emit templates.activated(templates.count() - 1);
    EXPECT_EQ(studio->project().timeline.templateID, last.id);
    EXPECT_EQ(studio->project().timeline.defaultFraming, last.defaultFraming);
    EXPECT_EQ(tab().templateSummary().text(), last.summary);

    // A project can name a template that the catalogue does not have. The picker then shows no
    // choice, while the summary still comes from whatever templateForID() returns for that id.
    edit([](StudioProject& edited) { edited.timeline.templateID = QStringLiteral("gone"); });
    EXPECT_EQ(templates.currentIndex(), -1);
    EXPECT_EQ(tab().templateSummary().text(),
              VideoTemplate::templateForID(QStringLiteral("gone")).summary);

    QComboBox& framing = tab().framingPicker();
    EXPECT_EQ(framing.itemText(0), QStringLiteral("Fit with background"));
    EXPECT_EQ(framing.itemText(1), QStringLiteral("Fit"));
    EXPECT_EQ(framing.itemText(2), QStringLiteral("Fill (crop)"));
    // Index 2 is the entry "Fill (crop)" checked above, so a new order of the entries has to be
    // followed here.
    framing.setCurrentIndex(2);
    emit framing.activated(2);
    EXPECT_EQ(studio->project().timeline.defaultFraming, FramingMode::fill);
}

TEST_F(VideoTabTest, CreateVideoCaptionSaysWhatPressingItWillDo) {
    const QString evenSpread = QStringLiteral(
        "Without a concept, cuts are spread evenly across your clips. No AI or internet needed.");
    const QString aiPlan = QStringLiteral(
        "Uses the selected concept and your AI provider to choose the cuts. The plan is saved, "
        "so making this concept again is free.");
    const QString savedPlan = QStringLiteral("This concept’s editing plan is saved, so Create "
                                             "Video reuses it without using API credits.");
    // The saved plan decides first, with or without a key. Failing that, the AI caption needs both
    // a selected concept and a key, and everything else gets the even spread.
    const struct {
        const char* name;
        bool selected;
        bool key;
        bool saved;
        QString caption;
    } cases[]{
        {"no concept", false, true, false, evenSpread},
        {"concept without key", true, false, false, evenSpread},
        {"concept with key", true, true, false, aiPlan},
        {"saved plan without key", true, false, true, savedPlan},
        {"saved plan with key", true, true, true, savedPlan},
    };
    for (const auto& row : cases) {
        // Each row starts from a new project, and the key of the row before is removed, because
        // the environment lives through the whole loop.
        project = StudioProject(QStringLiteral("Desk lamp"), {});
        env.secrets->remove(AIProviderManager::apiKeyAccount(QStringLiteral("openai")));
        if (row.key)
            storeKey();
        project.assets = {managedClip(kPresentClipID, QStringLiteral("desk.mov"))};
        project.analysis = analysis({}, {});
        project.concepts = {makeConcept(kFirstConcept, QStringLiteral("Actual test"), 30)};
        // The id "other" matches no concept in the project, which must count the same as no
        // selection.
        project.selectedConceptID =
            row.selected ? std::optional(kFirstConcept) : std::optional(QStringLiteral("other"));
        open();
        if (row.saved) {
            // The plan is added after open() because its signature has to come from the
            // controller. Asking for it, and not writing one down, makes the plan match the
            // project as it is now.
            edit([&](StudioProject& edited) {
                CachedEditingPlan cached;
                cached.signature = studio->planSignature(edited.concepts.first());
                cached.plan.cuts = {{QStringLiteral("clip-1"), 0, 5, QStringLiteral("Hook")}};
                cached.model = QStringLiteral("gpt-test");
                edited.planCache = QMap<QString, CachedEditingPlan>{{kFirstConcept, cached}};
            });
        }
        EXPECT_EQ(tab().createVideoCaption().text(), row.caption) << row.name;
        EXPECT_EQ(tab().newPlanButton().isVisible(), row.saved) << row.name;
        // Reusing a saved plan needs no key, but asking for a new one does. The state is checked
        // only in the rows where the button is on show.
        if (row.saved) {
            EXPECT_EQ(tab().newPlanButton().isEnabled(), row.key) << row.name;
        }
    }
}

// The fraction is dropped and not rounded, as on the concept cards: 29.9 is named as 29 seconds.
TEST_F(VideoTabTest, CreateVideoHelpNamesTheTargetInWholeSeconds) {
    open();
    const struct {
        double target;
        QString help;
    } cases[]{
        {45,
         QStringLiteral("Cut the clips into a 45-second video. Replaces the current timeline.")},
        {30.0,
         QStringLiteral("Cut the clips into a 30-second video. Replaces the current timeline.")},
        {29.9,
         QStringLiteral("Cut the clips into a 29-second video. Replaces the current timeline.")},
    };
    for (const auto& [target, help] : cases) {
        edit([&](StudioProject& edited) { edited.timeline.targetDuration = target; });
        EXPECT_EQ(tab().createVideoButton().toolTip(), help);
    }
}

// Amounts have two decimals, so 0.004 would read as $0.00 and gets its own wording, while 0.01 is
// already shown as a figure. At zero the whole line is hidden.
TEST_F(VideoTabTest, SpendLineShowsTheEstimateOnlyAboveZero) {
    open();
    const struct {
        double estimate;
        std::optional<QString> amount;
    } cases[]{
        {0, std::nullopt},
        {0.004, QStringLiteral("less than $0.01")},
        {0.01, QStringLiteral("$0.01")},
        {0.5, QStringLiteral("$0.50")},
        {12.345, QStringLiteral("$12.35")},
    };
    for (const auto& [estimate, amount] : cases) {
        edit([&](StudioProject& edited) { edited.estimatedAICostUSD = estimate; });
        EXPECT_EQ(tab().spendLine().isVisible(), amount.has_value()) << estimate;
        if (amount) {
            EXPECT_EQ(tab().spendLine().text(),
                      QStringLiteral("Estimated AI spend on this project: ") + *amount +
                          QStringLiteral(". Your provider’s bill is the exact figure."));
        }
    }
}

TEST_F(VideoTabTest, ProviderLineNamesTheProviderOnceItHasAKey) {
    open();
    EXPECT_EQ(tab().providerLine().text(),
              QStringLiteral("Add an AI provider in Settings to use AI features."));
    storeKey();
    // The key was stored without the controller being told. Showing the inspector again is what
    // makes the tab look for keys once more.
    inspector->hide();
    inspector->show();
    EXPECT_EQ(tab().providerLine().text(), QStringLiteral("Uses OpenAI · requires internet"));
}

TEST_F(VideoTabTest, ProviderLineOfALockedKeyringSaysSoRatherThanToAddAProvider) {
    const auto keyring = std::make_shared<testing::LockedKeychainBackend>();
    keyring->answer();
    open(AppServices::keyring(keyring));
    // The expected text is built from the error itself, so rewording the message does not break
    // this test. What counts is that the tab passes it on.
    const QString locked =
        KeychainError(KeychainBackend::itemLocked, KeychainError::Operation::read).message();
    // The answer of the keyring can reach the line after open() has returned, so the text is
    // awaited. On a timeout the text actually shown is printed.
    EXPECT_TRUE(testing::StudioTestEnvironment::waitUntil([&] {
        return tab().providerLine().text() == locked;
    })) << tab().providerLine().text().toStdString();
    EXPECT_TRUE(tab().providerLine().isVisibleTo(&tab()));
}

} // namespace
} // namespace tavrin
