#pragma once

class QWidget;

namespace tavrin {

class AppState;
class StudioViewModel;

// The studio screen of the open project, shown in the main window's Studio section. The
// main window makes a new one for each controller it shows and owns it.
// TODO(studio screen): return the real screen once it exists; until then a plain page names
// the open project.
QWidget* makeStudioScreen(StudioViewModel& studio, AppState& app);

} // namespace tavrin
