#include "views/shared/PlainText.h"
#include "views/shared/support/ShownText.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::shownText;
using testing::shownToolTip;

// Outside texts as an AI reply, a vendor or a file system may hand them over.
const QString kOutsideTexts[] = {
    QStringLiteral("<img src=x><b>y</b>"), QStringLiteral("<p>Two  spaces\nand a second line</p>"),
    QStringLiteral("Fish & chips <3"),     QStringLiteral("&lt;b&gt; stays written out"),
    QStringLiteral("Show the lid"),
};

TEST(PlainTextTests, AToolTipShowsOutsideTextLetterForLetter) {
    for (const QString& text : kOutsideTexts)
        EXPECT_EQ(shownToolTip(plainToolTip(text)), text) << text.toStdString();
    EXPECT_EQ(plainToolTip(QStringLiteral("Show the lid")), QStringLiteral("Show the lid"))
        << "a text that cannot pass for markup is left as it is";
    EXPECT_EQ(plainToolTip(QString()), QString()) << "no text, no tool tip";
}

TEST(PlainTextTests, LabelsAndMessageBoxesShowOutsideTextLetterForLetter) {
    for (const QString& text : kOutsideTexts) {
        QLabel label;
        label.setTextFormat(Qt::AutoText);
        showPlainText(label, text);
        EXPECT_EQ(shownText(label), text) << text.toStdString();

        QMessageBox box;
        showPlainText(box, text);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), text);
    }
}

} // namespace
} // namespace tavrin
