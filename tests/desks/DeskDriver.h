#pragma once
// One desk of the program, driven command by command. The program's own
// windows run headless: the login window logs in, the main window embeds the
// visitor list, its navigation handlers run the commands, entry forms and the
// archive open modally as they do for an operator. Message boxes are
// answered by a script (Yes/No from queued answers) and reported back.
//
// Commands, one per line (fields separated by tabs):
//   login CODE USER PASSWORD   the login window's "&Tamam"
//   show                       the visitor group chosen again (lists re-read)
//   focus giris|cikis ID       a click on the visit's row in the inside list
//                              or the list of those who left
//   run HANDLER                a navigation item ("z_cikisClick")
//   answer yes|no              the answer to the next question
//   set FIELD VALUE            a value typed in the open entry form
//   tamam | iptal              the entry form's buttons
//   archive | choose ID        the archive button of "Adı Soyadı"; "SEÇ" on a
//                              known visitor in the archive window
//   photo                      "Kameraya Bağlan" (a camera showing a fixed
//                              picture), then "Fotograf Çek"
//   clock ISO | clock system   the desk's clock
//   state                      the lists' rows and states
//   cycles DESK FIRST COUNT [perday N] [hold N]
//                              operator cycles for the bench (DeskCycles.cpp)
//   quit
// Every reply lists the message boxes shown meanwhile ("msg", icon,
// caption, text), the window on top ("top", objectName or "none") and ends
// with a line ".". A command's reply comes once the program has settled: a
// modal window it opened is open and waits for the next command.

#include "data/filter/Clock.h"
#include "platform/ScriptedPrompter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class TFrm_Giris;
class QWidget;

namespace desks {

class DeskDriver : public QObject {
    Q_OBJECT
public:
    // `programFolder` stands for the executable's folder: Ayarlar/ and the
    // placeholder picture are there.
    explicit DeskDriver(const QString &programFolder, QObject *parent = nullptr);
    ~DeskDriver() override;

    // Reads commands from standard input and writes replies to standard output.
    void serve();

private:
    using Step = std::function<void()>;
    using Lines = QStringList;

    void readInput();
    void runNext();
    // Runs the steps one after another, each once the program has settled
    // after the one before; then calls `finished`.
    void runSteps(QVector<Step> steps, std::function<void()> finished);
    void afterSettling(std::function<void()> next, int rounds = 3);
    void reply();
    void fail(const QString &text);

    QVector<Step> stepsFor(const QStringList &command, bool &ok);
    QWidget *topWindow() const;
    // A message box as a reply line: "msg", icon, caption, text.
    static QString escaped(QString text);
    static QString iconName(ui::Icon icon);
    static QString messageLine(const ui::ScriptedPrompter::Asked &message);
    Lines stateLines() const;
    bool focusVisit(bool lowerList, qint64 id);

    // --- the bench's operator cycles (DeskCycles.cpp) -------------------------
    struct CycleRun;
    // One operator action of a cycle: its steps, and how the operator sees
    // on the re-read lists that it was done (after an error box).
    struct Action {
        QString name;
        std::function<QVector<Step>()> steps;
        std::function<bool()> done;
    };
    void startCycles(const QStringList &command);
    void cycle(std::shared_ptr<CycleRun> run);
    QVector<Action> cycleActions(std::shared_ptr<CycleRun> run);
    void runActions(std::shared_ptr<CycleRun> run, QVector<Action> actions, std::function<void()> finished);
    void recover(std::shared_ptr<CycleRun> run, QVector<Action> actions, std::function<void()> finished);
    void holdEntry(std::shared_ptr<CycleRun> run);
    int errorsSince(int first) const;

    QString m_folder;
    ui::ScriptedPrompter m_prompter;
    int m_reported = 0;  // message boxes already reported
    std::unique_ptr<db::FixedClock> m_clock;
    TFrm_Giris *m_login = nullptr;
    QStringList m_pending;
    Lines m_extra;  // lines of the reply being gathered
    QByteArray m_input;
    bool m_busy = false;
    bool m_endOfInput = false;
    QTextStream m_out;
};

}  // namespace desks
