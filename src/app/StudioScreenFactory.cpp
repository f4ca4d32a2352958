#include "app/StudioScreenFactory.h"

#include "studio/StudioViewModel.h"
#include "views/shared/ToneLabel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr double kTitlePoints = 16;
constexpr int kPadding = 28;
} // namespace

QWidget* makeStudioScreen(StudioViewModel& studio, AppState&) {
    auto* screen = new QWidget;
    auto* title =
        new ToneLabel(studio.project().name, kTitlePoints, QFont::Bold, SystemColor::primary);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(title);
    layout->addStretch(1);
    QObject::connect(&studio, &StudioViewModel::projectChanged, title,
                     [title, studio = QPointer(&studio)] {
                         if (studio)
                             title->setText(studio->project().name);
                     });
    return screen;
}

} // namespace tavrin
