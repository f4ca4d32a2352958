#pragma once

class QWidget;

namespace tavrin {

class AppState;
class StudioViewModel;

// The studio screen of the open project, shown in the main window's Studio section. The
// main window makes a new one for each controller it shows and owns it.
QWidget* makeStudioScreen(StudioViewModel& studio, AppState& app);

} // namespace tavrin
