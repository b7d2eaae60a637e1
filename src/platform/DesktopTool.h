// The desktop's command-line tools (update-mime-database, gsettings ...),
// run with a bounded wait so that a hung tool never holds the program.
// Depends on QtCore; used by the file association and the wallpaper.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the installed tool Name with Arguments and waits at most ten seconds
// (a tool still running then is killed). True when it ran and exited with
// 0; its standard output goes to Output when given, else nowhere. A missing
// tool gives false.
bool RunDesktopTool(const QString& Name, const QStringList& Arguments, QByteArray* Output = nullptr);
