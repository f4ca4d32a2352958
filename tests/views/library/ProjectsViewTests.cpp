#include "studio/StudioViewModel.h"
#include "views/library/ProjectRow.h"
#include "views/library/ProjectsView.h"
#include "views/library/support/LibraryRig.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/EmptyStateView.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/ProminentButton.h"
#include "views/shared/support/FakeFileManager.h"
#include "views/shared/support/ShownText.h"

#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::LibraryRig;
using testing::shownText;

QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const ElidedLabel* label : widget.findChildren<ElidedLabel*>())
        texts.append(label->fullText());
    return texts;
}

QAction* rowAction(const ProjectRow& row, const QString& text) {
    for (QAction* action : row.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

QPushButton* messageButton(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return static_cast<QPushButton*>(button);
    return nullptr;
}

class ProjectsViewTest : public ::testing::Test {
protected:
    ProjectRow* rowNamed(const QString& name) const {
        for (ProjectRow* row : view.rows())
            if (row->project().name == name)
                return row;
        return nullptr;
    }
    QStringList listedNames() const {
        QStringList names;
        for (const ProjectRow* row : view.rows())
            names.append(row->project().name);
        return names;
    }

    LibraryRig rig;
    std::shared_ptr<testing::FakeFileManager> fileManager =
        std::make_shared<testing::FakeFileManager>();
    ProjectsView view{*rig.app, fileManager};
};

TEST_F(ProjectsViewTest, AnEmptyWorkspaceShowsTheEmptyStateAndBothNewProjectButtonsAsk) {
    EXPECT_TRUE(view.isShowingEmptyState());
    EXPECT_TRUE(view.rows().isEmpty());
    const QList<ProminentButton*> buttons = view.findChildren<ProminentButton*>();
    ASSERT_EQ(buttons.size(), 2) << "the header's button and the empty state's";
    int asked = 0;
    QObject::connect(&view, &ProjectsView::newProjectRequested, [&] { ++asked; });
    for (ProminentButton* button : buttons) {
        EXPECT_EQ(button->text(), QStringLiteral("New Project"));
        button->click();
    }
    EXPECT_EQ(asked, 2);
}

TEST_F(ProjectsViewTest, ListsTheLibraryInItsOrderWithNameProductAndClipCount) {
    StudioProject older =
        LibraryRig::makeProject(QStringLiteral("Fan review"), QStringLiteral("Mini Fan"), 1, 0);
    older.modifiedAt = QDateTime::currentDateTime().addDays(-2);
    rig.add(older);
    rig.add(LibraryRig::makeProject(QStringLiteral("Blender demo"), QString(), 2, 1));
    rig.add(LibraryRig::makeProject(QStringLiteral("Empty"), QStringLiteral("Lamp")));

    EXPECT_FALSE(view.isShowingEmptyState());
    ASSERT_EQ(listedNames().size(), 3);
    QStringList expected;
    for (const StudioProject& project : rig.app->projects())
        expected.append(project.name);
    EXPECT_EQ(listedNames(), expected) << "the library's order, newest first";
    EXPECT_EQ(listedNames().last(), QStringLiteral("Fan review"));

    EXPECT_EQ(labelTexts(*rowNamed(QStringLiteral("Blender demo"))),
              (QStringList{QStringLiteral("Blender demo"), QStringLiteral("No product name"),
                           QStringLiteral("3 clips · edited just now")}));
    EXPECT_EQ(labelTexts(*rowNamed(QStringLiteral("Empty")))[2],
              QStringLiteral("0 clips · edited just now"));
    const QStringList fan = labelTexts(*rowNamed(QStringLiteral("Fan review")));
    EXPECT_EQ(fan[1], QStringLiteral("Mini Fan"));
    EXPECT_TRUE(fan[2].startsWith(QStringLiteral("1 clip · edited "))) << fan[2].toStdString();
    EXPECT_NE(fan[2], QStringLiteral("1 clip · edited just now"));
}

TEST_F(ProjectsViewTest, TheRowMenuHoldsTheProjectActionsInOrder) {
    rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    ProjectRow* row = rowNamed(QStringLiteral("Fan review"));
    ASSERT_NE(row, nullptr);
    QStringList texts;
    for (const QAction* action : row->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Open"), QStringLiteral("Rename…"),
                                  QStringLiteral("Duplicate"),
                                  QStringLiteral("Show Project Folder in File Manager"),
                                  QStringLiteral("-"), QStringLiteral("Delete…")}));
    EXPECT_EQ(row->menuButton()->accessibleName(), QStringLiteral("More actions for Fan review"));
}

TEST_F(ProjectsViewTest, OpenButtonMenuAndDoubleClickOpenTheProjectButASingleClickDoesNot) {
    const StudioProject fan = rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    view.resize(800, 600);
    view.show();

    const auto openedWith = [&](const std::function<void(ProjectRow&)>& gesture) {
        rig.app->closeStudio();
        rig.app->setSection(SidebarSection::projects);
        ProjectRow* row = rowNamed(QStringLiteral("Fan review"));
        gesture(*row);
        return rig.app->studio() && rig.app->studio()->project().id == fan.id &&
               rig.app->section() == SidebarSection::studio;
    };
    EXPECT_TRUE(openedWith([](ProjectRow& row) { row.openButton()->click(); }));
    EXPECT_TRUE(
        openedWith([](ProjectRow& row) { rowAction(row, QStringLiteral("Open"))->trigger(); }));
    EXPECT_TRUE(openedWith([](ProjectRow& row) {
        QTest::mouseDClick(&row, Qt::LeftButton, {}, QPoint(row.width() / 2, 4));
    }));
    EXPECT_FALSE(openedWith([](ProjectRow& row) {
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() / 2, 4));
    }));
}

TEST_F(ProjectsViewTest, RenameOpensWithTheCurrentNameAndAppliesTheTypedOne) {
    const StudioProject fan = rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    view.show();

    rowAction(*rowNamed(QStringLiteral("Fan review")), QStringLiteral("Rename…"))->trigger();
    QInputDialog* alert = view.renameAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Rename Project"));
    EXPECT_EQ(alert->textValue(), QStringLiteral("Fan review"));
    ASSERT_TRUE(view.renaming());
    alert->setTextValue(QStringLiteral("  Desk fan review \n"));
    alert->reject();
    EXPECT_FALSE(view.renaming());
    EXPECT_EQ(rig.stored(fan.id).name, QStringLiteral("Fan review")) << "Cancel renames nothing";

    rowAction(*rowNamed(QStringLiteral("Fan review")), QStringLiteral("Rename…"))->trigger();
    alert = view.renameAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->textValue(), QStringLiteral("Fan review"));
    alert->setTextValue(QStringLiteral("  Desk fan review \n"));
    alert->accept();
    ASSERT_TRUE(testing::StudioTestEnvironment::settleWorkers());
    EXPECT_FALSE(view.renaming());
    EXPECT_EQ(rig.stored(fan.id).name, QStringLiteral("Desk fan review"));
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Desk fan review")});
}

TEST_F(ProjectsViewTest, DuplicateAddsACopyToTheList) {
    rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    rowAction(*rowNamed(QStringLiteral("Fan review")), QStringLiteral("Duplicate"))->trigger();
    ASSERT_TRUE(testing::StudioTestEnvironment::settleWorkers());
    QStringList names = listedNames();
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Fan review"), QStringLiteral("Fan review copy")}));
}

TEST_F(ProjectsViewTest, DeleteAsksFirstAndMovesTheProjectToTheTrashOnlyWhenConfirmed) {
    const StudioProject fan = rig.add(LibraryRig::makeProject(QStringLiteral("Fan review"), {}, 1));
    view.show();

    for (const QString& answer :
         {QStringLiteral("Cancel"), QStringLiteral("Move Project to Trash")}) {
        rowAction(*rowNamed(QStringLiteral("Fan review")), QStringLiteral("Delete…"))->trigger();
        QMessageBox* confirmation = view.deleteConfirmation();
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->text(), QStringLiteral("Delete “Fan review”?"));
        EXPECT_EQ(confirmation->informativeText(), ProjectsView::deleteMessage(fan));
        EXPECT_EQ(confirmation->defaultButton()->text(), QStringLiteral("Cancel"));
        messageButton(*confirmation, answer)->click();
        EXPECT_FALSE(view.deleting());
    }
    ASSERT_TRUE(testing::StudioTestEnvironment::settleWorkers());
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rig.app->store().projectFolder(fan.id)));
    EXPECT_TRUE(view.isShowingEmptyState());
}

TEST_F(ProjectsViewTest, AProjectNameIsShownLetterForLetterInItsRowAndTheDeleteQuestion) {
    const QString name = QStringLiteral("<img src=x><b>y</b>");
    rig.add(LibraryRig::makeProject(name));
    view.resize(900, 600);
    view.show();
    ProjectRow* row = rowNamed(name);
    ASSERT_NE(row, nullptr);
    const QList<ElidedLabel*> labels = row->findChildren<ElidedLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels[0]->fullText(), name);
    EXPECT_EQ(shownText(*labels[0]), name);

    rowAction(*row, QStringLiteral("Delete…"))->trigger();
    QMessageBox* confirmation = view.deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->textFormat(), Qt::PlainText);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Delete “") + name + QStringLiteral("”?"));
    messageButton(*confirmation, QStringLiteral("Cancel"))->click();
}

// A name as long as a document may hold is laid out from its start only, in the row and the
// delete question; the project keeps all of it.
TEST_F(ProjectsViewTest, AVeryLongNameIsShownFromItsStart) {
    const QString name = QString(5 * kLongestLaidOutText, QLatin1Char('W')) + QStringLiteral("end");
    rig.add(LibraryRig::makeProject(name));
    view.resize(900, 600);
    view.show();
    ProjectRow* row = rowNamed(name);
    ASSERT_NE(row, nullptr);
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        EXPECT_LE(label->text().size(), kLongestLaidOutText);
        EXPECT_LE(label->toolTip().size(), kLongestLaidOutText);
    }

    rowAction(*row, QStringLiteral("Delete…"))->trigger();
    QMessageBox* confirmation = view.deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(),
              QStringLiteral("Delete “") + name.left(kLongestLaidOutText) + QStringLiteral("”?"));
    messageButton(*confirmation, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(row->project().name, name);
}

TEST(ProjectsViewDeleteMessageTest, NamesTheCopiedRecordingsThatGoToTheTrash) {
    const QString always = QStringLiteral(
        "The project, its captions, voiceover, and thumbnails will move to the Trash. Your "
        "original recordings are not deleted, and videos you already exported stay where they "
        "are.");
    struct Case {
        int copied;
        int referenced;
        QString ending;
    };
    const Case cases[]{
        {0, 0, QString()},
        {0, 2, QString()},
        {1, 1,
         QStringLiteral(" 1 recording was copied into this project; that copy goes to the Trash "
                        "with it.")},
        {3, 0,
         QStringLiteral(" 3 recordings were copied into this project; those copies go to the "
                        "Trash with it.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectsView::deleteMessage(
                      LibraryRig::makeProject(QStringLiteral("P"), {}, c.copied, c.referenced)),
                  always + c.ending)
            << c.copied << " copied, " << c.referenced << " referenced";
    EXPECT_EQ(ProjectsView::deleteMessage(std::nullopt), QString());
}

TEST_F(ProjectsViewTest, ShowProjectFolderSelectsThatProjectsFolderInTheWorkspace) {
    const StudioProject fan = rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    rowAction(*rowNamed(QStringLiteral("Fan review")),
              QStringLiteral("Show Project Folder in File Manager"))
        ->trigger();
    EXPECT_EQ(fileManager->shown, QStringList{rig.app->store().projectFolder(fan.id)});
}

TEST_F(ProjectsViewTest, ASaveOfTheOpenProjectUpdatesItsRowInPlaceAndKeepsTheScrollPosition) {
    for (int index = 0; index < 12; ++index)
        rig.add(LibraryRig::makeProject(QStringLiteral("Project %1").arg(index)));
    view.resize(800, 400);
    view.show();
    auto* scroller = view.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar* bar = scroller->verticalScrollBar();
    ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil([&] { return bar->maximum() > 200; }));

    const QString lastName = listedNames().last();
    const StudioProject last = rowNamed(lastName)->project();
    rig.app->openProject(last);
    ASSERT_NE(rig.app->studio(), nullptr);
    QApplication::processEvents();
    const QList<ProjectRow*> rowsBefore = view.rows();
    bar->setValue(bar->maximum() - 40);
    const int position = bar->value();

    StudioProject edited = rig.app->studio()->project();
    edited.name = QStringLiteral("Renamed by an autosave");
    rig.app->studio()->setProject(edited);
    rig.app->studio()->saveNow();
    QApplication::processEvents();

    EXPECT_EQ(bar->value(), position) << "the list stays where the user scrolled it";
    EXPECT_EQ(view.rows(), rowsBefore) << "the same rows, updated where they stand";
    const ProjectRow* saved = rowsBefore.last();
    EXPECT_EQ(saved->project().name, QStringLiteral("Renamed by an autosave"));
    EXPECT_EQ(labelTexts(*saved).first(), QStringLiteral("Renamed by an autosave"));
    EXPECT_EQ(saved->menuButton()->accessibleName(),
              QStringLiteral("More actions for Renamed by an autosave"));

    // The kept row acts on the project as it is now.
    rowAction(*saved, QStringLiteral("Rename…"))->trigger();
    EXPECT_EQ(view.renameText(), QStringLiteral("Renamed by an autosave"));
    view.renameAlert()->reject();
}

} // namespace
} // namespace tavrin
