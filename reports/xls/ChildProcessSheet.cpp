/*
 * Runs the external reader program on a workbook and parses what it writes to standard output into
 * a CellSheet with cellstream::read. Only a failure to start throws. A crash, a non-zero exit, a
 * timeout, or output that is too large or unparsable all yield nullptr, so the caller treats the
 * file as unreadable.
 */
#include "reports/xls/ChildProcessSheet.h"

#include "reports/xls/CellSheet.h"
#include "reports/xls/CellStream.h"
#include "reports/xls/XlsError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace xls {

namespace {

QString g_program;

// A worksheet of Excel 97-2003 holds at most 65,536 x 256 cells; their texts
// stay far below this. More means something is wrong.
constexpr qint64 MaxOutput = 256LL * 1024 * 1024;
constexpr int TimeLimitMs = 60 * 1000;

}  // namespace

QString xlsReaderProgram()
{
    // An empty override means the default program name in the application directory.
    if (!g_program.isEmpty())
        return g_program;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ziyaretci-xls-okuyucu"));
}

void setXlsReaderProgram(const QString &program)
{
    g_program = program;
}

std::unique_ptr<XlsReader::Sheet> readXlsInChildProcess(const QString &path)
{
    QProcess child;
    child.setProgram(xlsReaderProgram());
    child.setArguments({QFileInfo(path).absoluteFilePath()});
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted())
        throw unreadableFile(path, QStringLiteral("okuyucu çalıştırılamadı: %1")
                                       .arg(QDir::toNativeSeparators(xlsReaderProgram())));

    QByteArray output;
    const QDeadlineTimer deadline(TimeLimitMs);
    bool tooMuch = false;
    // Output is drained every 100 ms while the child runs, so it does not pile up in the pipe. The
    // size and the deadline are checked on each turn.
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
        if (output.size() > MaxOutput || deadline.hasExpired()) {
            tooMuch = true;
            child.kill();
            child.waitForFinished();
            break;
        }
    }
    // Picks up what the child wrote between the last read and its exit.
    output += child.readAllStandardOutput();
    if (tooMuch || output.size() > MaxOutput || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return nullptr;

    auto sheet = std::make_unique<CellSheet>();
    if (!cellstream::read(output, *sheet))
        return nullptr;
    return sheet;
}

}  // namespace xls
