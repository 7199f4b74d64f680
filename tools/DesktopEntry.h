#pragma once
// The program in the desktop's applications menu: a freedesktop desktop
// entry for the current user (XDG_DATA_HOME/applications, by default
// ~/.local/share/applications) that starts the program of an installation
// folder, with the program's icon beside it.

#include <QString>
#include <QStringList>

namespace kurulum {

// The program the entry starts: <target>/Ziyaretci.
QString programFile(const QString &target);
// Throws Failure when the folder holds no program to start.
void requireProgram(const QString &target);

// The entry's text for the program of an installation folder; paths are
// written as the format wants them (quoted and escaped where needed).
QString desktopEntry(const QString &target);

// Writes the program's icon into the installation folder and the entry into
// the applications folder (each file complete or not at all); returns what
// was written, line by line. Throws Failure when the program is not in the
// folder or a file cannot be written.
QStringList installDesktopEntry(const QString &target, const QString &applicationsFolder);

// The applications folder of the current user.
QString applicationsFolder();

}  // namespace kurulum
