#include "views/shared/KeyboardNavigation.h"

#include "views/shared/support/ScrolledIntoView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace tavrin {
namespace {

using testing::isScrolledIntoView;

// Long enough to wait out the pressed look of a button pressed from the keyboard.
constexpr int kPressMs = 400;

void activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A window with a button above and below a short column that scrolls a tall list of fields,
// as the settings and the studio's inspector have.
class ColumnWindow {
public:
    ColumnWindow() {
        QApplication::instance()->installEventFilter(&navigation);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(above);
        auto* fields = new QWidget;
        auto* stack = new QVBoxLayout(fields);
        for (int index = 0; index < 12; ++index) {
            column.append(new QLineEdit);
            stack->addWidget(column.last());
            stack->addSpacing(80);
        }
        area->setWidget(fields);
        area->setWidgetResizable(true);
        // Not a stop of its own, as the application's columns are not.
        area->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(area);
        layout->addWidget(below);
        window.resize(300, 320);
        activate(window);
    }

    void scrollTo(int value) { area->verticalScrollBar()->setValue(value); }
    int scrolled() const { return area->verticalScrollBar()->value(); }
    int scrolledToEnd() const { return area->verticalScrollBar()->maximum(); }

    KeyboardNavigation navigation;
    QWidget window;
    QPushButton* above = new QPushButton(QStringLiteral("Above"));
    QScrollArea* area = new QScrollArea;
    QList<QLineEdit*> column;
    QPushButton* below = new QPushButton(QStringLiteral("Below"));
};

TEST(KeyboardNavigationTests, WhatTakesTheFocusIsScrolledIntoViewHoweverItGotThere) {
    struct Case {
        const char* how;
        bool startAtEnd;
        std::function<QWidget*(ColumnWindow&)> move; // moves the focus, gives where it should be
    };
    const Case cases[] = {
        {"Tab from above into a column scrolled to its end", true,
         [](ColumnWindow& w) {
             w.above->setFocus(Qt::TabFocusReason);
             QTest::keyClick(w.above, Qt::Key_Tab);
             return w.column.first();
         }},
        {"Shift+Tab from below into a column scrolled to its start", false,
         [](ColumnWindow& w) {
             w.below->setFocus(Qt::TabFocusReason);
             QTest::keyClick(w.below, Qt::Key_Backtab);
             return w.column.last();
         }},
        {"an action that puts the focus below what is shown", false,
         [](ColumnWindow& w) {
             w.column[8]->setFocus(Qt::OtherFocusReason);
             return w.column[8];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ColumnWindow w;
        ASSERT_GT(w.scrolledToEnd(), 0) << "the column scrolls";
        w.scrollTo(c.startAtEnd ? w.scrolledToEnd() : 0);
        QWidget* target = c.move(w);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), target);
        EXPECT_TRUE(QTest::qWaitFor([target] { return isScrolledIntoView(*target); }, 2000));
    }
}

TEST(KeyboardNavigationTests, AClickLeavesTheColumnWhereTheUserScrolledIt) {
    ColumnWindow w;
    w.scrollTo(w.scrolledToEnd());
    // What a click focuses is under the pointer; focus that comes back with its window is
    // where it was.
    for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::ActiveWindowFocusReason}) {
        w.column.first()->setFocus(reason);
        QTest::qWait(50);
        EXPECT_EQ(w.scrolled(), w.scrolledToEnd()) << reason;
        w.below->setFocus(Qt::MouseFocusReason);
    }
}

// One button of the given kind in a window of its own; in a dialog, beside the dialog's
// default button.
struct ButtonWindow {
    ButtonWindow(QAbstractButton* button, bool inDialog) : button(button) {
        QApplication::instance()->installEventFilter(&navigation);
        window.reset(inDialog ? new QDialog : new QWidget);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(button);
        if (auto* dialog = qobject_cast<QDialog*>(window.get())) {
            defaultButton = new QPushButton(QStringLiteral("OK"));
            defaultButton->setDefault(true);
            layout->addWidget(defaultButton);
            QObject::connect(defaultButton, &QPushButton::clicked, dialog, &QDialog::accept);
        }
        activate(*window);
    }

    KeyboardNavigation navigation;
    std::unique_ptr<QWidget> window;
    QAbstractButton* button;
    QPushButton* defaultButton = nullptr;
};

QPushButton* plainButton() {
    auto* button = new QPushButton(QStringLiteral("Plain"));
    // As the application's own buttons in its sheets are: Return goes to the default one.
    button->setAutoDefault(false);
    return button;
}

TEST(KeyboardNavigationTests, ReturnPressesTheFocusedButtonOutsideDialogs) {
    struct Case {
        const char* what;
        std::function<QAbstractButton*()> make;
        bool inDialog;
        int pressed;
        int defaultPressed;
    };
    const Case cases[] = {
        {"a push button", plainButton, false, 1, 0},
        {"a tool button", [] { return new QToolButton; }, false, 1, 0},
        {"a check box keeps to its space bar", [] { return new QCheckBox(QStringLiteral("On")); },
         false, 0, 0},
        {"a radio button keeps to its space bar",
         [] { return new QRadioButton(QStringLiteral("One")); }, false, 0, 0},
        {"a dialog keeps its default button", plainButton, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonWindow w(c.make(), c.inDialog);
        QSignalSpy pressed(w.button, &QAbstractButton::clicked);
        std::optional<QSignalSpy> defaultPressed;
        if (w.defaultButton)
            defaultPressed.emplace(w.defaultButton, &QAbstractButton::clicked);
        w.button->setFocus(Qt::TabFocusReason);

        QTest::keyClick(w.button, Qt::Key_Return);
        QTest::qWait(kPressMs);

        EXPECT_EQ(pressed.count(), c.pressed);
        EXPECT_FALSE(w.button->isChecked());
        EXPECT_EQ(defaultPressed ? defaultPressed->count() : 0, c.defaultPressed);
    }
}

} // namespace
} // namespace tavrin
