// Read by moc before each header it scans (see CMAKE_AUTOMOC_MOC_OPTIONS): with the standard
// library's configuration read first, <coroutine> and <concepts> no longer confuse it.
#include <utility>
