/*
 * Builds the studio view with no parent, leaving its lifetime to the caller.
 */
#include "app/StudioScreenFactory.h"

#include "views/studio/StudioView.h"

namespace tavrin {

QWidget* makeStudioScreen(StudioViewModel& studio, AppState&) {
    return new StudioView(studio);
}

} // namespace tavrin
