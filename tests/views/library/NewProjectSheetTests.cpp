#include "model/PreferenceKey.h"
#include "studio/StudioViewModel.h"
#include "views/library/NewProjectSheet.h"
#include "views/library/support/LibraryRig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::LibraryRig;

// Answers the recordings chooser with the next prepared answer.
struct ScriptedChooser {
    QList<std::optional<QStringList>> answers;
    QList<bool> askedForSeveral;

    RecordingsChooser chooser() {
        return [this](QWidget*, bool allowsMultiple) {
            askedForSeveral.append(allowsMultiple);
            return answers.takeFirst();
        };
    }
};

QStringList paths(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("/videos/clip%1.mp4").arg(i));
    return list;
}

class NewProjectSheetTest : public ::testing::Test {
protected:
    bool waitForOpenProject() {
        return testing::StudioTestEnvironment::waitUntil(
            [&] { return rig.app->studio() != nullptr; });
    }

    LibraryRig rig;
    ScriptedChooser chooser;
};

TEST_F(NewProjectSheetTest, ChosenRecordingsReplaceTheEarlierChoiceAndACancelKeepsIt) {
    chooser.answers = {paths(3), paths(1), paths(2), std::nullopt};
    NewProjectSheet sheet(*rig.app, chooser.chooser());
    EXPECT_EQ(sheet.videoCountText(), QStringLiteral("MOV or MP4. You can add more later."));

    const QStringList expected{
        QStringLiteral("3 videos selected"), QStringLiteral("1 video selected"),
        QStringLiteral("2 videos selected"), QStringLiteral("2 videos selected")};
    for (const QString& text : expected) {
        sheet.importButton()->click();
        EXPECT_EQ(sheet.videoCountText(), text);
    }
    EXPECT_EQ(sheet.videoPaths(), paths(2));
    EXPECT_EQ(chooser.askedForSeveral, (QList<bool>{true, true, true, true}));
}

TEST_F(NewProjectSheetTest, TheCopyToggleIsThePreferenceItselfEvenWhenTheSheetIsCancelled) {
    NewProjectSheet sheet(*rig.app, chooser.chooser());
    EXPECT_FALSE(sheet.copyToggle()->isChecked());
    EXPECT_EQ(sheet.copyExplanation(),
              QStringLiteral("Videos stay where they are and are not duplicated. Keep the "
                             "originals available."));

    sheet.copyToggle()->click();
    EXPECT_TRUE(rig.env.preferences->boolean(PreferenceKey::copyOnImport));
    EXPECT_EQ(sheet.copyExplanation(),
              QStringLiteral("Uses more disk space, but the project keeps working if the "
                             "originals are moved or deleted."));
    sheet.cancelButton()->click();
    EXPECT_TRUE(rig.env.preferences->boolean(PreferenceKey::copyOnImport));

    // Set elsewhere (the General settings page) while a sheet is open.
    NewProjectSheet next(*rig.app, chooser.chooser());
    EXPECT_TRUE(next.copyToggle()->isChecked());
    rig.env.preferences->setValue(PreferenceKey::copyOnImport, false);
    EXPECT_FALSE(next.copyToggle()->isChecked());
}

TEST(NewProjectSheetNameTest, TrimsSpacesAndTabsButNotLineBreaks) {
    const std::pair<QString, QString> cases[]{
        {QStringLiteral("  Fan review  "), QStringLiteral("Fan review")},
        {QStringLiteral("\tFan\t review\t"), QStringLiteral("Fan\t review")},
        {QStringLiteral("Fan review\n"), QStringLiteral("Fan review\n")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto& [typed, created] : cases)
        EXPECT_EQ(NewProjectSheet::trimmedName(typed), created) << typed.toStdString();
}

TEST_F(NewProjectSheetTest, CreateWithEveryFieldEmptyOpensAnUntitledProjectAndCloses) {
    NewProjectSheet sheet(*rig.app, chooser.chooser());
    sheet.show();
    sheet.createButton()->click();
    EXPECT_TRUE(sheet.isCreating());
    EXPECT_EQ(sheet.createButton()->text(), QStringLiteral("Creating…"));
    EXPECT_FALSE(sheet.createButton()->isEnabled()) << "a second press is impossible";

    ASSERT_TRUE(waitForOpenProject());
    const StudioProject& created = rig.app->studio()->project();
    EXPECT_EQ(created.name, QStringLiteral("Untitled Project"));
    EXPECT_TRUE(created.assets.isEmpty());
    EXPECT_EQ(rig.app->section(), SidebarSection::studio);
    EXPECT_TRUE(testing::StudioTestEnvironment::waitUntil([&] { return !sheet.isVisible(); }));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(NewProjectSheetTest, ReturnCreatesTheProjectAsTypedAndEscapeCloses) {
    {
        NewProjectSheet sheet(*rig.app, chooser.chooser());
        sheet.show();
        QTest::keyClick(&sheet, Qt::Key_Escape);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(rig.app->projects().size(), 0);
    }
    NewProjectSheet sheet(*rig.app, chooser.chooser());
    sheet.show();
    sheet.nameField()->setText(QStringLiteral("  Fan review "));
    sheet.productNameField()->setText(QStringLiteral(" Mini Fan"));
    sheet.detailsEditor()->setPlainText(QStringLiteral("Quiet.\nThree speeds."));
    sheet.linkField()->setText(QStringLiteral("https://shop.example/fan"));
    sheet.nameField()->setFocus();
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);

    ASSERT_TRUE(waitForOpenProject());
    const StudioProject created = rig.app->studio()->project();
    EXPECT_EQ(created.name, QStringLiteral("Fan review"));
    EXPECT_EQ(created.product,
              (ProductDetails{QStringLiteral(" Mini Fan"), QStringLiteral("Quiet.\nThree speeds."),
                              QStringLiteral("https://shop.example/fan")}))
        << "the product is kept exactly as typed";
    EXPECT_EQ(rig.stored(created.id).name, QStringLiteral("Fan review"));
}

} // namespace
} // namespace tavrin
