#include "views/studio/support/TabProbe.h"

#include "views/studio/StudioView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin::testing {

namespace {
constexpr int kInspectorSidePadding = 12;
} // namespace

const int kInspectorColumnWidth = StudioView::kInspectorWidth - 2 * kInspectorSidePadding;

QStringList pickerLabels(const QComboBox& picker) {
    QStringList labels;
    for (int index = 0; index < picker.count(); ++index)
        labels.append(picker.itemText(index));
    return labels;
}

void choose(QComboBox& picker, const QString& label) {
    const int index = picker.findText(label);
    ASSERT_GE(index, 0) << "no choice " << label.toStdString();
    picker.setCurrentIndex(index);
    emit picker.activated(index);
}

void typeAndCommit(QLineEdit& field, const QString& text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

bool isShown(const QWidget* widget) {
    return widget && widget->isVisibleTo(widget->window());
}

QList<int> leftEdges(QWidget& tab, const QList<QWidget*>& widgets) {
    tab.resize(kInspectorColumnWidth, tab.sizeHint().height());
    tab.show();
    QApplication::processEvents();
    QList<int> edges;
    for (const QWidget* widget : widgets)
        edges.append(widget->mapTo(&tab, QPoint()).x());
    return edges;
}

} // namespace tavrin::testing
