#include "views/shared/LinkLabel.h"

#include "views/shared/support/OpenedURLs.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(LinkLabelTests, TabStopsOnceOnTheLinkWithItsMarkAndReturnOpensIt) {
    testing::OpenedURLs opened(QStringLiteral("https"));
    const QUrl console(QStringLiteral("https://console.example/keys"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* link = new LinkLabel;
    link->setLink(console, QStringLiteral("Open the console"));
    auto* after = new QPushButton(QStringLiteral("After"));
    for (QWidget* widget :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(link), static_cast<QWidget*>(after)})
        layout->addWidget(widget);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    const QImage unmarked = link->grab().toImage();

    // Forward, back, and forward again: the label keeps where its link was between visits.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), link);
        EXPECT_EQ(link->selectedText(), QStringLiteral("Open the console")) << "the link is marked";
        EXPECT_NE(link->grab().toImage(), unmarked) << "and the mark is drawn";
        QTest::keyClick(link, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << "one stop";

        QTest::keyClick(after, Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), link);
        EXPECT_EQ(link->selectedText(), QStringLiteral("Open the console"));
        QTest::keyClick(link, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), before) << "one stop back";
    }

    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(opened.urls, QList<QUrl>{console});
}

} // namespace
} // namespace tavrin
