/*
 * Reads tab-separated commands from standard input, queues them, and runs one at a time through
 * the program's own windows, answering each with a reply on standard output. Each command becomes
 * a list of steps posted to the event loop, with a pause for the program to settle after each one.
 * A modal window opened by one step therefore runs its own loop while the later steps and the
 * reply run from inside it. m_busy keeps a second command from starting before the first has
 * replied. Once input has ended and nothing is queued or running, the process exits.
 */
#include "tests/desks/DeskDriver.h"

#include "tests/support/PictureCamera.h"
#include "tests/desks/DeskLists.h"

#include "app/AnaForm.h"
#include "app/giris.h"
#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/Paths.h"
#include "visitors/Ziyaretci_Arsiv.h"
#include "visitors/Ziyaretci_Giris.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/EntryForm.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTableView>
#include <QTimer>
#include <unistd.h>

namespace desks {

namespace {

// Gives the ID of each row in row order, joined by commas, or "closed" when the list is missing or
// inactive. Rows with IDs 10 and 12 give "10,12", and an open but empty list gives "".
QString rowIds(db::Dataset *ds)
{
    if (!ds || !ds->isActive())
        return QStringLiteral("closed");
    QStringList ids;
    for (int row = 0; row < ds->recordCount(); ++row)
        ids << ds->value(row, QStringLiteral("ID")).toString();
    return ids.join(QLatin1Char(','));
}

// A value as the entry form's editor would hand it to the dataset.
QVariant typedValue(db::Dataset *ds, const QString &field, const QString &text)
{
    // An empty text gives a null QVariant whatever the field's type, so the field is cleared
    // rather than set to 0 or to an invalid date.
    if (text.isEmpty())
        return QVariant();
    // Text that does not parse still gets through: "12a" becomes 0 in an Integer field, and a
    // non-ISO date becomes an invalid QDate. Types not listed keep the text as it is.
    switch (ds->fieldType(field)) {
    case db::FieldType::Integer: return text.toLongLong();
    case db::FieldType::Numeric: return text.toDouble();
    case db::FieldType::DateTime: return QDateTime::fromString(text, Qt::ISODate);
    case db::FieldType::Date: return QDate::fromString(text, Qt::ISODate);
    case db::FieldType::Time: return QTime::fromString(text, Qt::ISODate);
    default: return text;
    }
}

}  // namespace

// Backslashes are doubled first, so the backslashes added for newlines and tabs are not doubled
// again; "a\tb" becomes the six characters a\tb. A tab inside a caption or text would otherwise
// split the reply line's fields, and DeskProcess.cpp's unescaped reverses this.
QString DeskDriver::escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
}

// None, and any value not listed, falls through to "none".
QString DeskDriver::iconName(ui::Icon icon)
{
    switch (icon) {
    case ui::Icon::Information: return QStringLiteral("information");
    case ui::Icon::Warning: return QStringLiteral("warning");
    case ui::Icon::Error: return QStringLiteral("error");
    case ui::Icon::Question: return QStringLiteral("question");
    case ui::Icon::None: break;
    }
    return QStringLiteral("none");
}

QString DeskDriver::messageLine(const ui::ScriptedPrompter::Asked &m)
{
    // The text comes last, so the reading side can take everything after the third tab as the
    // text.
    return QStringLiteral("msg\t%1\t%2\t%3").arg(iconName(m.icon), escaped(m.caption), escaped(m.text));
}

DeskDriver::DeskDriver(const QString &programFolder, QObject *parent)
    : QObject(parent), m_folder(programFolder), m_out(stdout)
{
    // The program looks for Ayarlar/ and its picture under this folder instead of the
    // executable's.
    platform::setApplicationFolder(m_folder);
    // Each camera the program asks for is a PictureCamera, so "photo" works with no device
    // attached.
    platform::setCameraFactory([] { return std::make_unique<testsupport::PictureCamera>(); });
}

DeskDriver::~DeskDriver()
{
    // The global clock is cleared before m_clock is destroyed after this body, so it never points
    // at a freed FixedClock.
    db::Clock::setInstance(nullptr);
    delete m_login;
    // An empty factory is put back so nothing created later gets a PictureCamera.
    platform::setCameraFactory({});
}

void DeskDriver::serve()
{
    // The notifier belongs to this object and fires whenever standard input has bytes or has
    // ended.
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DeskDriver::readInput);
}

void DeskDriver::readInput()
{
    char buffer[4096];
    // A read may return part of a line or several lines; bytes stay in m_input until their newline
    // arrives.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Both end of file (0) and a read error (negative) count as end of input.
    if (n <= 0) {
        // The caller is done: the desk ends once the commands it sent have
        // run, without committing anything left half done.
        static_cast<QSocketNotifier *>(sender())->setEnabled(false);
        m_endOfInput = true;
        runNext();
        return;
    }
    m_input.append(buffer, n);
    qsizetype end;
    // Queues every complete line and keeps any partial one: "state\nlog" queues "state" and leaves
    // "log" waiting for the rest.
    while ((end = m_input.indexOf('\n')) >= 0) {
        m_pending << QString::fromUtf8(m_input.left(end));
        m_input.remove(0, end + 1);
    }
    runNext();
}

void DeskDriver::runNext()
{
    // The process ends only when no command is running or queued after input has ended. _exit runs
    // no destructors and flushes nothing, so m_out is flushed by hand first.
    if (!m_busy && m_pending.isEmpty() && m_endOfInput) {
        m_out.flush();
        ::_exit(0);
    }
    if (m_busy || m_pending.isEmpty())
        return;
    m_busy = true;
    // Fields are split on tabs, so no field value can contain a tab.
    const QStringList command = m_pending.takeFirst().split(QLatin1Char('\t'));
    // Cleared before stepsFor, which puts the unknown-command text here; fail then reports that
    // first line.
    m_extra.clear();
    bool ok = true;
    QVector<Step> steps = stepsFor(command, ok);
    if (!ok) {
        fail(m_extra.value(0));
        return;
    }
    // m_busy stays set here, so queued commands wait until a reply clears it.
    if (command.value(0) == QLatin1String("cycles"))
        return;  // the cycles reply by themselves
    // Commands with no steps (answer, clock) still wait for the program to settle before replying.
    runSteps(steps, [this] { reply(); });
}

// steps is taken by value; each call takes one step off its own copy and hands the rest on.
void DeskDriver::runSteps(QVector<Step> steps, std::function<void()> finished)
{
    if (steps.isEmpty()) {
        afterSettling(finished);
        return;
    }
    Step first = steps.takeFirst();
    // Posted, so that a modal window the step opens runs its own loop while
    // the rest goes on from inside it.
    QTimer::singleShot(0, this, [this, first, steps, finished] {
        // The next round is scheduled before first() runs, because a step that opens a modal
        // window does not return until that window closes. The posted timer still fires inside the
        // window's loop and carries on from there.
        afterSettling([this, steps, finished] { runSteps(steps, finished); });
        first();
    });
}

// With rounds at the default 3, three zero-delay timers pass (3, 2, 1) before next runs. Each pass
// lets events posted during the one before run first.
void DeskDriver::afterSettling(std::function<void()> next, int rounds)
{
    // Work a window posts for later (its FormShow, a focus change) runs
    // before the program counts as settled.
    QTimer::singleShot(0, this, [this, next, rounds] {
        if (rounds > 1)
            afterSettling(next, rounds - 1);
        else
            next();
    });
}

void DeskDriver::reply()
{
    // m_reported marks how many boxes earlier replies already sent, so each box appears in exactly
    // one reply.
    const auto messages = m_prompter.messages();
    for (int i = m_reported; i < messages.size(); ++i)
        m_out << messageLine(messages[i]) << '\n';
    m_reported = int(messages.size());
    for (const QString &line : std::as_const(m_extra))
        m_out << line << '\n';
    m_extra.clear();
    QWidget *top = topWindow();
    // "none" when no modal window is active; the main window is not modal, so it never shows here.
    // The "." line ends the reply.
    m_out << "top\t" << (top ? top->objectName() : QStringLiteral("none")) << "\n.\n";
    m_out.flush();
    // m_busy is cleared before runNext, which starts the next queued command or exits if input has
    // ended.
    m_busy = false;
    runNext();
}

void DeskDriver::fail(const QString &text)
{
    // Any lines already gathered are replaced by this single err line.
    m_extra = {QStringLiteral("err\t") + escaped(text)};
    reply();
}

QWidget *DeskDriver::topWindow() const
{
    return QApplication::activeModalWidget();
}

// Produces the two ID lines, then a dsstate line naming each list's Dataset::State by its enum
// key, such as "dsstate\tcikis\tBrowse".
DeskDriver::Lines DeskDriver::stateLines() const
{
    Lines lines;
    lines << QStringLiteral("giris\t") + rowIds(insideList());
    lines << QStringLiteral("cikis\t") + rowIds(leftList());
    // A missing list still gets its "closed" ID line above but no dsstate line.
    for (auto [name, ds] : {std::pair{"giris", insideList()}, std::pair{"cikis", leftList()}}) {
        if (ds)
            lines << QStringLiteral("dsstate\t%1\t%2").arg(QLatin1String(name),
                                                           QString::fromLatin1(QMetaEnum::fromType<db::Dataset::State>()
                                                                                   .valueToKey(int(ds->state()))));
    }
    return lines;
}

// lowerList picks cxGrid2 (the "cikis" list); otherwise cxGrid3. Returns false when the visitor
// list is missing or no row holds the ID, and focuses nothing in that case.
bool DeskDriver::focusVisit(bool lowerList, qint64 id)
{
    if (!Frm_Ziyaretciler)
        return false;
    widgets::DataGrid *grid = lowerList ? Frm_Ziyaretciler->cxGrid2 : Frm_Ziyaretciler->cxGrid3;
    // The qint64 ID is compared as a QVariant with each row's ID value.
    const int row = rowOf(grid->dataset(), QStringLiteral("ID"), id);
    if (row < 0)
        return false;
    // As the operator's click: into the grid, onto the row.
    if (FRMANAFORM)
        QApplication::setActiveWindow(FRMANAFORM);
    grid->view()->setFocus(Qt::MouseFocusReason);
    // An empty column name is passed, so only the row is chosen.
    grid->focusCell(row, QString());
    return true;
}

// Turns one command into its steps. answer, clock and cycles act while the command is parsed
// rather than as steps, so they take effect before anything settles. A known verb with the wrong
// field count falls through to the unknown-command error at the end.
QVector<DeskDriver::Step> DeskDriver::stepsFor(const QStringList &command, bool &ok)
{
    const QString verb = command.value(0);
    // The entry form is looked up when a step runs, not when the command is parsed, since an
    // earlier step may be what opens it.
    auto entryForm = [] { return qobject_cast<widgets::EntryForm *>(QApplication::activeModalWidget()); };

    if (verb == QLatin1String("login") && command.size() == 4) {
        const QString code = command[1], user = command[2], password = command[3];
        return {
            [this] {
                // Opening and filling are separate steps, so the work FormShow posts has settled
                // before the fields are typed in.
                m_login = new TFrm_Giris;
                m_login->show();  // its FormShow opens the catalogue and lists the companies
            },
            [this, code, user, password] {
                m_login->cxComboBox1->setEditText(code);
                m_login->cxTextEdit1->setText(user);
                m_login->cxTextEdit2->setText(password);
                m_login->cb1->setChecked(false);
                m_login->cxButton1->click();
            },
        };
    }
    if (verb == QLatin1String("show"))
        return {[] {
            if (FRMANAFORM)
                FRMANAFORM->dxBarLargeButton1Click();
        }};
    if (verb == QLatin1String("focus") && command.size() == 3) {
        const bool left = command[1] == QLatin1String("cikis");
        // A non-numeric ID becomes 0, which matches no row and yields the "no row" err line.
        const qint64 id = command[2].toLongLong();
        return {[this, left, id] {
            if (!focusVisit(left, id))
                m_extra << QStringLiteral("err\tno row %1").arg(id);
        }};
    }
    if (verb == QLatin1String("run") && command.size() == 2) {
        const QString handler = command[1];
        return {[this, handler] {
            if (!FRMANAFORM || !FRMANAFORM->runHandler(handler))
                m_extra << QStringLiteral("err\tno handler ") + handler;
        }};
    }
    if (verb == QLatin1String("answer") && command.size() == 2) {
        // Any answer other than "yes" queues No.
        m_prompter.queueAnswer(command[1] == QLatin1String("yes") ? ui::Answer::Yes : ui::Answer::No);
        return {};
    }
    if (verb == QLatin1String("set") && command.size() == 3) {
        const QString field = command[1], text = command[2];
        return {[this, entryForm, field, text] {
            widgets::EntryForm *form = entryForm();
            if (!form) {
                m_extra << QStringLiteral("err\tno entry form");
                return;
            }
            db::Dataset *ds = form->dataset();
            // The text is first converted by typedValue to the field's type, as the form's editor
            // would hand it over.
            ui::guarded([&] { ds->setValue(field, typedValue(ds, field, text)); });
        }};
    }
    if (verb == QLatin1String("tamam") || verb == QLatin1String("iptal")) {
        // tamam clicks cxButton1 and iptal clicks cxButton2 of the open entry form.
        const bool save = verb == QLatin1String("tamam");
        return {[this, entryForm, save] {
            widgets::EntryForm *form = entryForm();
            if (!form) {
                m_extra << QStringLiteral("err\tno entry form");
                return;
            }
            (save ? form->cxButton1 : form->cxButton2)->click();
        }};
    }
    if (verb == QLatin1String("archive"))
        return {[this] {
            if (!Frm_Ziyaretci_Giris) {
                m_extra << QStringLiteral("err\tno visitor entry form");
                return;
            }
            ui::guarded([] { Frm_Ziyaretci_Giris->cxDBVerticalGrid1DBEditorRow2EditPropertiesButtonClick(); });
        }};
    if (verb == QLatin1String("choose") && command.size() == 2) {
        const qint64 id = command[1].toLongLong();
        return {[this, id] {
            if (!Frm_Ziyaretci_Arsiv) {
                m_extra << QStringLiteral("err\tno archive window");
                return;
            }
            widgets::DataGrid *grid = Frm_Ziyaretci_Arsiv->cxGrid1;
            const int row = rowOf(grid->dataset(), QStringLiteral("ID"), id);
            if (row < 0) {
                m_extra << QStringLiteral("err\tno archive row %1").arg(id);
                return;
            }
            // The archive row is chosen before cxButton5 is clicked, so the click acts on that
            // visitor.
            grid->focusCell(row, QString());
            Frm_Ziyaretci_Arsiv->cxButton5->click();
        }};
    }
    if (verb == QLatin1String("photo"))
        return {[this] {
            if (!Frm_Ziyaretciler) {
                m_extra << QStringLiteral("err\tno visitor list");
                return;
            }
            Frm_Ziyaretciler->cxButton1->click();  // "Kameraya Bağlan" (kept once connected)
            Frm_Ziyaretciler->cxButton2->click();
        }};
    if (verb == QLatin1String("clock") && command.size() == 2) {
        if (command[1] == QLatin1String("system")) {
            // The global clock is cleared before the FixedClock it points at is freed.
            db::Clock::setInstance(nullptr);
            m_clock.reset();
        } else {
            // One FixedClock is kept and set again by later clock commands. A text that is not ISO
            // gives it an invalid QDateTime.
            if (!m_clock)
                m_clock = std::make_unique<db::FixedClock>();
            m_clock->set(QDateTime::fromString(command[1], Qt::ISODate));
            db::Clock::setInstance(m_clock.get());
        }
        return {};
    }
    if (verb == QLatin1String("state"))
        return {[this] { m_extra << stateLines(); }};
    if (verb == QLatin1String("quit"))
        return {[] { QCoreApplication::exit(0); }};
    if (verb == QLatin1String("cycles") && command.size() >= 4) {
        startCycles(command);
        return {};
    }
    // Reaches here for unknown verbs and for known verbs with the wrong number of fields; runNext
    // then fails the command with this text.
    ok = false;
    m_extra << QStringLiteral("unknown command: ") + command.join(QLatin1Char(' '));
    return {};
}

}  // namespace desks
