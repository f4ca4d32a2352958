#include "views/shared/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin {
namespace {

constexpr int kNotch = 120;

// A tall column in a short scrolled window, a control of each kind in its middle.
class WheelColumn {
public:
    WheelColumn() {
        QApplication::instance()->installEventFilter(&guard);
        auto* column = new QWidget;
        auto* stack = new QVBoxLayout(column);
        stack->addSpacing(300);
        combo->addItems({QStringLiteral("Clean Review"), QStringLiteral("Boxed Captions"),
                         QStringLiteral("Bold Hook")});
        combo->setCurrentIndex(1);
        slider->setRange(0, 100);
        slider->setValue(50);
        spin->setRange(0, 100);
        spin->setValue(50);
        doubleSpin->setRange(0, 100);
        doubleSpin->setValue(50);
        for (QWidget* control : controls())
            stack->addWidget(control);
        stack->addSpacing(1500);
        area.setWidget(column);
        area.setWidgetResizable(true);
        area.resize(300, 400);
        area.show();
        QApplication::setActiveWindow(&area);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
        // The window gives its first control the focus; the user has not chosen one yet.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        area.verticalScrollBar()->setValue(200);
    }

    QList<QWidget*> controls() const { return {combo, slider, spin, doubleSpin}; }

    // One notch of the wheel, turned toward the user, over the middle of the control.
    static void turnWheel(QWidget& control) {
        const QPointF centre = QRectF(control.rect()).center();
        QWheelEvent turn(centre, control.mapToGlobal(centre), QPoint(), QPoint(0, -kNotch),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&control, &turn);
    }

    WheelGuard guard;
    QScrollArea area;
    QComboBox* combo = new QComboBox;
    QSlider* slider = new QSlider(Qt::Horizontal);
    QSpinBox* spin = new QSpinBox;
    QDoubleSpinBox* doubleSpin = new QDoubleSpinBox;
};

QString valueOf(const QWidget& control) {
    if (auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo->currentText();
    if (auto* slider = qobject_cast<const QSlider*>(&control))
        return QString::number(slider->value());
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&control))
        return spin->text();
    return {};
}

TEST(WheelGuardTests, AnUnfocusedControlLeavesTheWheelToTheColumn) {
    WheelColumn window;
    for (QWidget* control : window.controls()) {
        SCOPED_TRACE(control->metaObject()->className());
        const QString before = valueOf(*control);
        const int scrolled = window.area.verticalScrollBar()->value();
        WheelColumn::turnWheel(*control);
        EXPECT_EQ(valueOf(*control), before) << "the setting stays";
        EXPECT_GT(window.area.verticalScrollBar()->value(), scrolled) << "the column scrolls";
        EXPECT_FALSE(control->hasFocus());
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << "the wheel gives no focus";
    }
}

TEST(WheelGuardTests, AFocusedControlTakesTheWheelAndTheColumnStays) {
    WheelColumn window;
    for (QWidget* control : window.controls()) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        const QString before = valueOf(*control);
        const int scrolled = window.area.verticalScrollBar()->value();
        WheelColumn::turnWheel(*control);
        EXPECT_NE(valueOf(*control), before);
        EXPECT_EQ(window.area.verticalScrollBar()->value(), scrolled);
    }
}

TEST(WheelGuardTests, ScrollBarsAndOtherWidgetsAreLeftAlone) {
    QScrollBar bar(Qt::Vertical);
    QWidget plain;
    QComboBox combo;
    EXPECT_FALSE(WheelGuard::guards(bar));
    EXPECT_FALSE(WheelGuard::guards(plain));
    EXPECT_TRUE(WheelGuard::guards(combo));
}

} // namespace
} // namespace tavrin
