#include "views/shared/ElidedLabel.h"

#include "views/shared/LaidOutText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ElidedLabelTests, ACutTextsToolTipShowsTheWholeTextAsItIs) {
    const QString path = QStringLiteral("/home/me/<b>Launch</b> & more/a long folder name/Exports");
    ElidedLabel label(path, 12, QFont::Normal, SystemColor::secondary, Qt::ElideMiddle);
    label.resize(80, label.sizeHint().height());
    label.show();
    ASSERT_NE(label.text(), path);
    // Tool tips take what looks like markup as markup; read it the way they would.
    QTextDocument shown;
    if (Qt::mightBeRichText(label.toolTip()))
        shown.setHtml(label.toolTip());
    else
        shown.setPlainText(label.toolTip());
    EXPECT_EQ(shown.toPlainText(), path);

    label.resize(label.sizeHint());
    EXPECT_EQ(label.text(), path);
    EXPECT_TRUE(label.toolTip().isEmpty());
}

// A text too long to lay out (a name in a document may be megabytes long) is measured, cut
// and offered as a tool tip from its start; the label still holds all of it.
TEST(ElidedLabelTests, ATextTooLongToLayOutIsShownFromItsStart) {
    const QString name = QString(3 * kLongestLaidOutText, QLatin1Char('W')) + QStringLiteral("end");
    ElidedLabel label(QString(), 12, QFont::Normal, SystemColor::primary);
    label.setFullText(name);
    label.resize(200, label.sizeHint().height());
    label.show();
    EXPECT_EQ(label.fullText(), name);
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_LE(label.toolTip().size(), kLongestLaidOutText);
}

} // namespace
} // namespace tavrin
