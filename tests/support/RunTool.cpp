/*
 * Runs a program to its end with the given environment and input, then collects its exit code and
 * output as UTF-8.
 */
#include "tests/support/RunTool.h"

#include <QProcess>

namespace testsupport {

ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input,
                   const QProcessEnvironment &environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    ToolResult r;
    // After two minutes with no end, r keeps code -1 and empty text.
    if (!p.waitForFinished(120000))
        return r;
    // A crash leaves code at -1 but still collects output.
    if (p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace testsupport
