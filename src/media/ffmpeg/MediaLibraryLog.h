#pragma once

namespace tavrin {

// FFmpeg writes a line of information to the terminal for every file it opens and every
// encoder it starts; the application keeps only its errors.
void limitMediaLibraryLogToErrors();

} // namespace tavrin
