#include "views/shared/ElidedLabel.h"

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

} // namespace
} // namespace tavrin
