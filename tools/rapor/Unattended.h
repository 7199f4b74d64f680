#pragma once
// ziyaretci-rapor: one list of a company written to a file without a window,
// for a scheduled job (an evacuation list each morning, a nightly export).
// It reads the installation's settings like the program, logs in like the
// login window, opens the list as its window would (with the same period
// unless told another) and writes it through the list's report template
// (PDF) or as "Excel'e Aktar" writes its grid (spreadsheet, CSV): the visible
// columns of the stored grid layout, in their order, values in their types.

#include "data/filter/Filter.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace rapor {

enum ExitCode {
    Ok = 0,
    Usage = 1,          // unknown list or period, missing or clashing options
    LoginRefused = 2,   // unknown company, wrong user name or password
    DatabaseFault = 3,  // settings or databases that cannot be read
    OutputFault = 4,    // a template missing or faulty, a file that cannot be written
};

enum class Output { Pdf, Xls, Csv };

struct Request {
    QString installation;   // the folder holding Ayarlar/ and Rapor/
    QString company;
    QString user;
    QString password;
    QString list;           // "ziyaretci-cikis"
    QString period;         // "dun"; empty: as the list's window opens
    Output output = Output::Pdf;
    QString file;
};

// A failure to report: Turkish text for standard error and the exit code.
class Failure : public std::runtime_error {
public:
    Failure(ExitCode code, const QString &text) : std::runtime_error(text.toStdString()), m_code(code), m_text(text) {}
    ExitCode code() const { return m_code; }
    QString text() const { return m_text; }

private:
    ExitCode m_code;
    QString m_text;
};

// Every list the command knows, and the period words of --donem.
QStringList listNames();
QStringList periodWords();
bool periodOf(const QString &word, db::Period *period);

// Does it all; throws Failure. Returns what was written, for standard output.
QString run(const Request &request);

}  // namespace rapor
