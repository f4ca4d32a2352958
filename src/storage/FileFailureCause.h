#pragma once

namespace tavrin {

// What a failed file operation's system error means to the user: the few cases a message
// can name a remedy for, and everything else.
enum class FileFailureCause { noSpace, noPermission, folderGone, other };

// The cause of an errno value; 0 (no error recorded) counts as other.
FileFailureCause fileFailureCause(int systemError);

} // namespace tavrin
