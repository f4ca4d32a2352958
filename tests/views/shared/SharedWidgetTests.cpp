#include "views/shared/ElidedLabel.h"
#include "views/shared/FilePanel.h"
#include "views/shared/SectionLabel.h"
#include "views/shared/SettingsRow.h"
#include "views/shared/SidebarButton.h"
#include "views/shared/StatusBadge.h"
#include "views/shared/SystemColor.h"
#include "views/shared/ToneLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

void click(QWidget& widget, QPoint at) {
    const QPointF global = widget.mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

bool near(QColor a, QColor b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int pixelsNear(const QImage& image, QColor colour, int tolerance = 12) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance);
    return count;
}

TEST(ToneLabelTests, FollowsASwitchBetweenDarkAndLightPalettes) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Highlight, QColor(10, 132, 255));
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    light.setColor(QPalette::WindowText, QColor(10, 10, 10));
    light.setColor(QPalette::Highlight, QColor(0, 100, 220));

    QWidget window;
    auto* secondary = new ToneLabel(QStringLiteral("Subtitle"), 11, QFont::Normal,
                                    SystemColor::secondary, &window);
    auto* orange =
        new ToneLabel(QStringLiteral("Warning"), 10, QFont::Normal, SystemColor::orange, &window);
    for (const QPalette& palette : {dark, light, dark}) {
        window.setPalette(palette);
        EXPECT_EQ(secondary->palette().color(QPalette::WindowText),
                  systemColor(SystemColor::secondary, palette));
        EXPECT_EQ(orange->palette().color(QPalette::WindowText),
                  systemColor(SystemColor::orange, palette));
        EXPECT_EQ(secondary->palette().color(QPalette::Window), palette.color(QPalette::Window))
            << "only the text colour is the label's own";
    }
    EXPECT_NE(systemColor(SystemColor::orange, dark), systemColor(SystemColor::orange, light));
}

TEST(FilePanelTests, APanelsTitleIsItsQuestionWithoutTheFullStop) {
    const std::pair<QString, QString> cases[] = {
        {"Choose where to save the exported video.", "Choose where to save the exported video"},
        {"Choose the recordings to import.", "Choose the recordings to import"},
        {"Export Captions", "Export Captions"},
    };
    for (const auto& [question, title] : cases)
        EXPECT_EQ(filePanelTitle(question), title) << question.toStdString();
}

TEST(ElidedLabelTests, ACutNameIsShownWhollyAndLetterForLetterInItsToolTip) {
    const QString name = QStringLiteral("<b>Unboxing</b> & review <i>take 2</i>.mp4");
    ElidedLabel label(QString(), 12, QFont::Normal, SystemColor::primary);
    label.resize(60, 20);
    label.setFullText(name);
    ASSERT_NE(label.text(), name) << "the name is cut";

    QTextDocument toolTip;
    toolTip.setHtml(label.toolTip());
    EXPECT_TRUE(Qt::mightBeRichText(label.toolTip()));
    EXPECT_EQ(toolTip.toPlainText(), name);

    label.resize(2000, 20);
    label.setFullText(name);
    EXPECT_EQ(label.toolTip(), QString()) << "a name that fits needs no tool tip";
}

TEST(SectionLabelTests, ShowsItsTextInUpperCaseWithSymbolsAndSpacesKept) {
    EXPECT_EQ(SectionLabel(QStringLiteral("Voice & captions · 2")).text(),
              QStringLiteral("VOICE & CAPTIONS · 2"));
}

TEST(SidebarButtonTests, ClickAnywhereInTheRowRunsTheActionWithoutChangingSelection) {
    for (bool selected : {false, true}) {
        SidebarButton button(QStringLiteral("Studio"), QStringLiteral("film"));
        button.setSelected(selected);
        button.resize(220, button.sizeHint().height());
        button.show();
        int clicks = 0;
        QObject::connect(&button, &SidebarButton::clicked, [&] { ++clicks; });

        // Well past the title: the empty end of the row.
        click(button, QPoint(button.width() - 4, button.height() / 2));
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(button.isSelected(), selected);
    }
}

TEST(SidebarButtonTests, SelectedRowIsWhiteOnTheAccentAndReportsItself) {
    SidebarButton button(QStringLiteral("Projects"), QStringLiteral("square.grid.2x2"));
    button.resize(220, button.sizeHint().height());
    button.show();
    const QColor accent = systemColor(SystemColor::accent, button.palette());
    const QPoint emptyEnd(button.width() - 6, button.height() / 2);

    const QImage plain = button.grab().toImage();
    EXPECT_FALSE(near(plain.pixelColor(emptyEnd), accent, 30));
    EXPECT_EQ(pixelsNear(plain, Qt::white, 8), 0);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(access, nullptr);
    // A row of the sidebar, read as a button that is selected or not: no check box.
    EXPECT_EQ(access->role(), QAccessible::Button);
    EXPECT_FALSE(access->state().checkable);
    EXPECT_FALSE(access->state().selected);

    button.setSelected(true);
    const QImage selected = button.grab().toImage();
    EXPECT_TRUE(near(selected.pixelColor(emptyEnd), accent, 30));
    EXPECT_GT(pixelsNear(selected, Qt::white, 8), 20) << "white title and symbol";
    EXPECT_TRUE(access->state().selected);
}

TEST(StatusBadgeTests, EachStatusHasItsWordSymbolAndColour) {
    const struct {
        ProjectStatus status;
        const char* text;
        const char* symbol;
        SystemColor color;
    } cases[] = {
        {ProjectStatus::draft, "Draft", "pencil.circle", SystemColor::secondary},
        {ProjectStatus::readyForAnalysis, "Ready for Analysis", "sparkle.magnifyingglass",
         SystemColor::accent},
        {ProjectStatus::analyzing, "Analyzing", "hourglass", SystemColor::orange},
        {ProjectStatus::readyForEditing, "Ready for Editing", "scissors", SystemColor::accent},
        {ProjectStatus::exporting, "Exporting", "square.and.arrow.up", SystemColor::orange},
        {ProjectStatus::completed, "Completed", "checkmark.circle", SystemColor::green},
        {ProjectStatus::failed, "Failed", "exclamationmark.triangle", SystemColor::red},
    };
    StatusBadge badge(ProjectStatus::draft);
    badge.show();
    for (const auto& c : cases) {
        const std::string name = rawValue(c.status).toStdString();
        badge.setStatus(c.status);
        EXPECT_EQ(badge.text(), QString::fromUtf8(c.text)) << name;
        EXPECT_EQ(badge.symbol(), QString::fromLatin1(c.symbol)) << name;
        EXPECT_EQ(badge.color(), c.color) << name;
        EXPECT_EQ(badge.accessibleName(), QString::fromUtf8(c.text)) << name;
        if (c.color != SystemColor::secondary) {
            badge.adjustSize();
            EXPECT_GT(pixelsNear(badge.grab().toImage(), systemColor(c.color, badge.palette()), 24),
                      5)
                << name << ": word and symbol drawn in the status colour";
        }
    }
}

TEST(SettingsRowTests, SubtitleIsLeftOutWhenEmptyAndWrapsWhenLong) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* bare = new SettingsRow(QStringLiteral("folder"), SystemColor::accent,
                                 QStringLiteral("Project location"), QString());
    auto* wordy = new SettingsRow(
        QStringLiteral("doc.on.doc"), SystemColor::orange,
        QStringLiteral("Copy imported videos into the project"),
        QStringLiteral("Uses more disk space; projects keep working if originals are moved or "
                       "deleted. Videos stay where they are and are not duplicated otherwise."));
    layout->addWidget(bare);
    layout->addWidget(wordy);
    layout->addStretch();
    column.resize(360, 400);
    column.show();
    layout->activate();

    const auto subtitleOf = [](SettingsRow* row) {
        for (auto* label : row->findChildren<QLabel*>())
            if (label->text() == row->subtitle())
                return label;
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_NE(subtitleOf(bare), nullptr);
    EXPECT_FALSE(subtitleOf(bare)->isVisible());

    QLabel* subtitle = subtitleOf(wordy);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->isVisible());
    const int oneLine = subtitle->fontMetrics().height();
    EXPECT_GE(subtitle->height(), 2 * oneLine) << "wrapped onto more lines";
    EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width()))
        << "never cut vertically";
    EXPECT_GT(wordy->height(), bare->height());
}

} // namespace
} // namespace tavrin
