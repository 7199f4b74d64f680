#pragma once
// Runs one of the installation's command-line tools (or any program) to its
// end, as a script or an administrator would, and gives back what it said.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ToolResult {
    int code = -1;   // -1: did not start, crashed or did not end in time
    QString out;
    QString err;
};

// `input` goes to the program's standard input, then the input is closed.
ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input = {},
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

}  // namespace testsupport
