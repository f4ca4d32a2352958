#include "views/shared/HomeFolderWrap.h"

#include "views/shared/ErrorAlert.h"
#include "views/shared/OpenRefusal.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The lines a text is broken into at the given width, as a wrapping label breaks them.
QStringList wrappedLines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Whether a line before the last ends at the "~/" of a path.
bool strandsHomeFolder(const QStringList& lines) {
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        if (lines[index].endsWith(QStringLiteral(" ~/")) || lines[index] == QStringLiteral("~/"))
            return true;
    }
    return false;
}

TEST(HomeFolderWrapTests, ALineNeverEndsAtTheHomeFolderOfAPath) {
    const QFont font;
    const QString sentence =
        QStringLiteral("The desktop could not open “fan.mp4”. It is in the folder "
                       "~/Videos/Tavrin. Install or choose an application that plays videos.");
    // Widths a message takes, many words to a line.
    int strandedWithout = 0;
    for (int width = 150; width <= 450; ++width) {
        const bool strands = strandsHomeFolder(wrappedLines(sentence, font, width));
        strandedWithout += strands;
        const int wrap = HomeFolderWrap::wrapWidth(sentence, font, width);
        EXPECT_FALSE(strandsHomeFolder(wrappedLines(sentence, font, wrap)))
            << width << " " << wrap << " "
            << wrappedLines(sentence, font, wrap).join(QStringLiteral(" | ")).toStdString();
        if (!strands) {
            EXPECT_EQ(wrap, width) << "narrower only where that is needed";
        }
    }
    EXPECT_GT(strandedWithout, 0) << "some widths would leave the ~/ behind";

    for (const QString& other : {QStringLiteral("It is in the folder /srv/projects/Tavrin."),
                                 QStringLiteral("A name with a~/ inside it, then more words.")}) {
        for (int width = 60; width <= 200; width += 7)
            EXPECT_EQ(HomeFolderWrap::wrapWidth(other, font, width), width) << other.toStdString();
    }
}

TEST(HomeFolderWrapTests, AnAlertShowsThePathAsItIsWithItsHomeFolderKeptWithTheFolder) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    ErrorAlert alert(&window);
    const QString folder = QDir::homePath() + QStringLiteral("/Videos/Tavrin");
    int strandedWithout = 0;
    // File names of every length put the folder's "~/" at every place on its line.
    for (int length = 1; length <= 40; ++length) {
        SCOPED_TRACE(length);
        const QString message =
            showRefusedMessage(folder + '/' + QString(length, QLatin1Char('f')) + ".mp4");
        ASSERT_TRUE(message.contains(QStringLiteral(" ~/Videos/Tavrin.")))
            << "the path as it is, nothing added";
        alert.setMessage(message);
        ASSERT_NE(alert.box(), nullptr);
        auto* label = alert.box()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QTest::qWait(20);

        EXPECT_EQ(label->text(), message);
        EXPECT_EQ(alert.box()->text(), message);
        strandedWithout += strandsHomeFolder(wrappedLines(message, label->font(), label->width()));
        EXPECT_FALSE(
            strandsHomeFolder(wrappedLines(message, label->font(), label->contentsRect().width())));
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line is cut off";
        alert.setMessage(std::nullopt);
    }
    EXPECT_GT(strandedWithout, 0) << "some names would leave the ~/ behind";
}

} // namespace
} // namespace tavrin
