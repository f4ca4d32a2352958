#pragma once

namespace tavrin {

// What the program sets up once its QApplication exists and before any window is made: its
// names for the desktop, icon, style and caption fonts, and the media libraries' logging.
void setUpApplication();

} // namespace tavrin
