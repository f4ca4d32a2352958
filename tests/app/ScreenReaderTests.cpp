// What a screen reader finds on each screen: every control it can stop on has a name that says
// what it acts on, no two controls on one screen share a name, so a listener can tell them
// apart, and nothing Tab stops on is left unnamed.
#include "app/MainWindow.h"
#include "app/MainWindowView.h"
#include "model/VideoConcept.h"
#include "studio/AppState.h"
#include "studio/StudioViewModel.h"
#include "studio/support/TimelineFixtures.h"
#include "views/library/NewProjectSheet.h"
#include "views/library/support/LibraryRig.h"
#include "views/settings/SegmentedPicker.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsWindow.h"
#include "views/shared/DisclosureGroup.h"
#include "views/shared/LinkLabel.h"
#include "views/shared/SidebarButton.h"
#include "views/studio/InspectorView.h"
#include "views/studio/StudioView.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::captionOf;
using testing::cutOf;
using testing::LibraryRig;

// The roles the walk below counts as controls. Anything else, such as a group or plain text, is
// walked through without a check of its name, so a new kind of control needs its role here.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Controls whose parts (a combo box's list, a text field's scroll bars) are read as one.
bool readsAsOne(QAccessible::Role role) {
    return role == QAccessible::ComboBox || role == QAccessible::EditableText ||
           role == QAccessible::SpinBox || role == QAccessible::Slider;
}

// The name a listener hears: the label that names the control, else its own name. A name
// that only repeats the value shown (a combo box's choice) says nothing of what it is for.
QString spokenName(QAccessibleInterface& control) {
    // Labels are tried in the order given, and the first whose name is not blank wins over the
    // control's own name. A blank label is passed over instead of making the control nameless.
    for (const auto& [label, relation] : control.relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            return label->text(QAccessible::Name).trimmed();
    }
    const QString name = control.text(QAccessible::Name).trimmed();
    // A combo box named "Fast" while it shows "Fast" comes back empty and is reported as unnamed;
    // one named "Speed" keeps its name.
    if (control.role() == QAccessible::ComboBox && name == control.text(QAccessible::Value))
        return {};
    return name;
}

struct Control {
    QString name;
    QString what;
};

// Tells a failure's reader which widget is meant, for instance QComboBox showing "Fast" (speed).
// An accessible element with no object behind it is called "element" and has empty brackets.
QString describe(QAccessibleInterface& control) {
    QObject* object = control.object();
    return QString::fromLatin1(object ? object->metaObject()->className() : "element") +
           QStringLiteral(" showing \"") + control.text(QAccessible::Value) +
           QStringLiteral("\" (") + (object ? object->objectName() : QString()) + QLatin1Char(')');
}

// Walks the accessible tree depth first, a parent before its children, and appends to the list.
// Only children are tested, never the node passed in, so the root is not counted and may itself be
// a window.
void collectControls(QAccessibleInterface& node, QList<Control>& found) {
    for (int index = 0; index < node.childCount(); ++index) {
        QAccessibleInterface* child = node.child(index);
        // A hidden child is left out with everything under it, so a name used again on a page that
        // is not showing is no duplicate.
        if (!child || child->state().invisible)
            continue;
        if (auto* widget = qobject_cast<QWidget*>(child->object()); widget && widget->isWindow())
            continue; // another screen
        if (isControl(child->role()))
            found.append({spokenName(*child), describe(*child)});
        if (!readsAsOne(child->role()))
            collectControls(*child, found);
    }
}

// Names that do not say what they act on, heard where several things could be meant.
bool saysTooLittle(const QString& name) {
    // The whole name has to match: "Remove" is too vague, while "Remove Desk fan" passes.
    static const QStringList vague{QStringLiteral("Change…"), QStringLiteral("Remove")};
    return vague.contains(name);
}

// A widget inside another that Tab stops on is a part of it (a spin box's field).
bool isPartOfAStop(const QWidget& widget, const QWidget& screen) {
    // The screen itself is not looked at, or one that takes Tab focus would excuse everything
    // inside it.
    for (const QWidget* up = widget.parentWidget(); up && up != &screen; up = up->parentWidget())
        if (up->focusPolicy() & Qt::TabFocus)
            return true;
    return false;
}

// Goes by focus policy instead of accessible role, so it also catches a widget whose role the walk
// does not count as a control. Two stops may share a name here; only a missing one fails.
void expectEachFocusStopNamed(QWidget& screen) {
    for (QWidget* widget : screen.findChildren<QWidget*>()) {
        // Tab focus is one bit of the policy, so strong focus counts and click focus does not.
        // Hidden and disabled widgets are skipped because Tab passes them by, and those of another
        // window because findChildren also returns what is inside an owned dialog.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() ||
            !widget->isEnabled() || widget->window() != screen.window() ||
            isPartOfAStop(*widget, screen))
            continue;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
        if (!read || spokenName(*read).isEmpty())
            ADD_FAILURE() << "a focus stop without a name: "
                          << (read ? describe(*read).toStdString()
                                   : widget->metaObject()->className());
    }
}

// The screen must already be showing, because hidden widgets are left out. The title is attached
// to each failure, to tell apart the screens one test goes through. A missing root ends this
// function only; the calling test carries on.
void expectEachControlNamedOnce(QWidget& screen, const QString& title) {
    SCOPED_TRACE(title.toStdString());
    // Lets pending layout and show events run, so the walk sees the screen as it settles after a
    // change of section, tab or page.
    QApplication::processEvents();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&screen);
    ASSERT_NE(root, nullptr);
    QList<Control> controls;
    collectControls(*root, controls);
    // An empty list would pass the checks below without testing anything, so at least three
    // controls are required.
    EXPECT_GT(controls.size(), 2) << "the walk found the screen's controls";
    QMap<QString, QStringList> byName;
    for (const Control& control : controls) {
        // Unnamed controls stay out of the map, so each is reported by itself and not as several
        // sharing an empty name.
        if (control.name.isEmpty())
            ADD_FAILURE() << "no name: " << control.what.toStdString();
        else
            byName[control.name].append(control.what);
        if (saysTooLittle(control.name))
            ADD_FAILURE() << "\"" << control.name.toStdString()
                          << "\" says too little: " << control.what.toStdString();
    }
    for (auto named = byName.cbegin(); named != byName.cend(); ++named) {
        if (named.value().size() > 1)
            ADD_FAILURE() << "\"" << named.key().toStdString() << "\" names "
                          << named.value().join(QStringLiteral(", ")).toStdString();
    }
    expectEachFocusStopNamed(screen);
}

// Each call gives a new identifier, and texts that start with the name: "Cool desk" gets the hook
// "Cool desk hook". The values go by position, so they must keep the order VideoConcept expects.
VideoConcept conceptNamed(const QString& name) {
    return VideoConcept{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                        name,
                        name + QStringLiteral(" summary"),
                        name + QStringLiteral(" hook"),
                        name + QStringLiteral(" script"),
                        30,
                        std::nullopt};
}

// A project with something in every list: clips, cuts, an analysis with three concepts (one
// selected), a caption of each kind.
StudioProject fullProject() {
    StudioProject project =
        LibraryRig::makeProject(QStringLiteral("Fan review"), QStringLiteral("Desk fan"), 2);
    for (const VideoAsset& clip : project.assets)
        project.timeline.segments.append(cutOf(clip, 0, 2));
    FootageAnalysis analysis;
    analysis.summary = QStringLiteral("A fan on a desk.");
    analysis.frameCount = 12;
    analysis.providerID = QStringLiteral("openai");
    analysis.model = QStringLiteral("gpt-4o");
    analysis.date = QDateTime::currentDateTimeUtc();
    project.analysis = analysis;
    project.concepts = {conceptNamed(QStringLiteral("Quiet nights")),
                        conceptNamed(QStringLiteral("Cool desk")),
                        conceptNamed(QStringLiteral("Small room"))};
    // Taken from the list because the identifiers are random. It has to come after the concepts
    // are set, as first() needs a list that is not empty.
    project.selectedConceptID = project.concepts.first().id;
    project.timeline.captions = {captionOf(CaptionKind::overlay, QStringLiteral("Hook"), 0, 1),
                                 captionOf(CaptionKind::subtitle, QStringLiteral("Hello"), 1, 2)};
    project.voiceover.audioFile = QStringLiteral("voiceover.wav");
    project.voiceover.duration = 3;
    return project;
}

// A disclosure is read as a button that expands, and whether it is expanded; never as a
// check box that is checked.
void expectReadAsDisclosure(DisclosureGroup& group, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(group.toggle());
    EXPECT_EQ(toggle->role(), QAccessible::Button);
    EXPECT_EQ(toggle->text(QAccessible::Name), name);
    // The group must start collapsed: the first click has to expand it and the second closes it
    // again. The state is read anew after each click because it is a snapshot, and its flags are
    // bit fields, hence the conversions to bool.
    for (bool expanded : {true, false}) {
        group.toggle()->click();
        const QAccessible::State state = toggle->state();
        EXPECT_TRUE(state.expandable);
        EXPECT_FALSE(state.checkable);
        EXPECT_EQ(bool(state.expanded), expanded);
        EXPECT_EQ(bool(state.collapsed), !expanded);
    }
}

class ScreenReaderTest : public ::testing::Test {
protected:
    ScreenReaderTest() {
        window.resize(1400, 900);
        // Until the window is shown its widgets count as invisible, and the walk would find
        // nothing.
        window.show();
    }

    MainWindowView& view() { return *window.view(); }

    // Declared before the window, which is built on the rig's application object; members are
    // destroyed in reverse, so the window goes first.
    LibraryRig rig;
    MainWindow window{*rig.app};
};

// Two projects are needed: with one row a button called just "Open" would pass, while with two it
// is a shared name. The sheet is a root of its own, so its names are not compared with the list's.
TEST_F(ScreenReaderTest, ProjectsAndTheNewProjectSheetNameEachControlOnce) {
    rig.add(LibraryRig::makeProject(QStringLiteral("Fan review"), QStringLiteral("Desk fan")));
    rig.add(LibraryRig::makeProject(QStringLiteral("Lamp review"), QStringLiteral("Lamp")));
    rig.app->setSection(SidebarSection::projects);
    expectEachControlNamedOnce(window, QStringLiteral("Projects"));

    view().setShowNewProject(true);
    ASSERT_NE(view().newProjectSheet(), nullptr);
    expectEachControlNamedOnce(*view().newProjectSheet(), QStringLiteral("New Project sheet"));
}

TEST_F(ScreenReaderTest, TheEmptyProjectsScreenAndTheExportsScreenNameEachControlOnce) {
    // The empty screen has to be checked before the projects below are added.
    rig.app->setSection(SidebarSection::projects);
    expectEachControlNamedOnce(window, QStringLiteral("Projects, none yet"));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan review"));
    // Two exports of one project, a minute apart, and one of another: naming a control after the
    // project alone would give the first two the same name.
    fan.exports = {LibraryRig::makeExport(now, QStringLiteral("/videos/fan.mp4")),
                   LibraryRig::makeExport(now.addSecs(-60), QStringLiteral("/videos/fan 2.mp4"))};
    StudioProject lamp = LibraryRig::makeProject(QStringLiteral("Lamp review"));
    lamp.exports = {LibraryRig::makeExport(now.addDays(-1), QStringLiteral("/videos/lamp.mp4"))};
    rig.add(fan);
    rig.add(lamp);
    rig.app->setSection(SidebarSection::exports);
    expectEachControlNamedOnce(window, QStringLiteral("Exports"));
}

TEST_F(ScreenReaderTest, StudioWithEachInspectorTabAndTheExportSheetNameEachControlOnce) {
    rig.app->openProject(rig.add(fullProject()));
    auto* studio = qobject_cast<StudioView*>(view().studioContent());
    ASSERT_NE(studio, nullptr);
    auto* inspector = qobject_cast<InspectorView*>(studio->inspector());
    ASSERT_NE(inspector, nullptr);
    // The whole window is checked again for each inspector tab, so a name on a tab is compared
    // with the rest of the studio as well as with its own tab.
    for (InspectorView::Tab tab : InspectorView::allTabs()) {
        inspector->setTab(tab);
        expectEachControlNamedOnce(window, QStringLiteral("Studio, ") + InspectorView::title(tab));
    }

    studio->showExportSheet();
    ASSERT_NE(studio->exportSheet(), nullptr);
    expectEachControlNamedOnce(*studio->exportSheet(), QStringLiteral("Export sheet"));
}

TEST_F(ScreenReaderTest, EverySettingsPageNamesEachControlOnce) {
    window.settingsAction()->trigger();
    auto* settings = window.findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    // A tab added to allSettingsTabs is covered without a change here. The settings window is the
    // root, so its names are not compared with the main window's.
    for (SettingsTab tab : allSettingsTabs()) {
        settings->sidebarButton(tab)->click();
        expectEachControlNamedOnce(*settings, QStringLiteral("Settings, ") + settingsTabTitle(tab));
    }
}

TEST_F(ScreenReaderTest, WindowsLinksAndDisclosuresAreReadForWhatTheyAre) {
    window.settingsAction()->trigger();
    auto* settings = window.findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(settings)->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(settings)->text(QAccessible::Name),
              QStringLiteral("Settings"));

    settings->sidebarButton(SettingsTab::aiProviders)->click();
    auto* link = settings->findChild<LinkLabel*>();
    ASSERT_NE(link, nullptr);
    QAccessibleInterface* readLink = QAccessible::queryAccessibleInterface(link);
    EXPECT_EQ(readLink->role(), QAccessible::Link);
    EXPECT_EQ(readLink->text(QAccessible::Name), QStringLiteral("Open the OpenAI API console"));
    auto* speechModels = settings->findChild<DisclosureGroup*>();
    ASSERT_NE(speechModels, nullptr) << "the speech models are a disclosure";
    expectReadAsDisclosure(*speechModels, QStringLiteral("Speech models (advanced)"));

    rig.app->openProject(rig.add(fullProject()));
    auto* studio = qobject_cast<StudioView*>(view().studioContent());
    ASSERT_NE(studio, nullptr);
    studio->showExportSheet();
    auto* advanced = studio->exportSheet()->findChild<DisclosureGroup*>();
    ASSERT_NE(advanced, nullptr);
    expectReadAsDisclosure(*advanced, QStringLiteral("Advanced"));
}

TEST_F(ScreenReaderTest, SidebarRowsAreButtonsAndAppearanceChoicesRadioButtons) {
    window.settingsAction()->trigger();
    auto* settings = window.findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    settings->sidebarButton(SettingsTab::general)->click();
    QStringList titles;
    // The settings window is a child of the main window, so this search takes in the sidebar rows
    // of both.
    for (SidebarButton* row : window.findChildren<SidebarButton*>()) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Button) << row->text().toStdString();
        EXPECT_EQ(bool(read->state().selected), row->isSelected()) << row->text().toStdString();
        EXPECT_FALSE(read->state().checkable) << row->text().toStdString();
        titles.append(read->text(QAccessible::Name));
    }
    // Qt takes a single & in a button's text as the mark of a shortcut letter and leaves it out of
    // the name, so this title shows whether the row keeps it as text.
    EXPECT_TRUE(titles.contains(QStringLiteral("Voice & Captions"))) << "the & is read";
    EXPECT_TRUE(titles.contains(QStringLiteral("Projects")));

    auto* appearance = settings->findChild<SegmentedPicker*>();
    ASSERT_NE(appearance, nullptr);
    const QList<QPushButton*> choices = appearance->findChildren<QPushButton*>();
    ASSERT_EQ(choices.size(), 3);
    for (QPushButton* choice : choices) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(choice);
        EXPECT_EQ(read->role(), QAccessible::RadioButton) << choice->text().toStdString();
        EXPECT_EQ(bool(read->state().checked), choice->isChecked());
    }
}

} // namespace
} // namespace tavrin
