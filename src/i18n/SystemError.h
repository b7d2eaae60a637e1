// The system's reason for a failed file operation (an errno value) as a
// sentence in the interface's language, for the messages that name the file.
// Depends on QtCore and the translatable strings; used wherever a reason of
// the system reaches the user.
#pragma once

#include <QString>

// One sentence for the reasons a file operation commonly fails for (missing,
// refused, read-only file system, full disk, quota, a folder where a file was
// meant or the reverse, an existing name, a device error, ...); any other
// reason as the system's number and its own text.
QString SystemErrorText(int Error);
