// The bench's operator cycles: what one desk of a busy gate does all day,
// through the same commands as the scenarios. One cycle:
//   entry with a card from the shared box, photograph, exit with the card
//   kept, exit cancellation, exit again with the card kept, card return.
// The desk's clock stands at the cycle's moments (entry, exit 30 and 45
// minutes later), so every stay's duration is known; a day holds `perday`
// cycles, after which the clock moves to the next morning and the list of
// those who left is narrowed to that day, as a desk's lists are.
//
// Output while running (tab-separated), then the usual reply:
//   cycle  N  ENTRY_MS  EXIT1_MS  EXIT2_MS  CYCLE_MS  RETRIES  VISIT_ID
//          (a latency is "-" when the action needed an error box and a retry)
//   msg ...              an error box the operator saw during the cycles
//   silent N ACTION      an action that showed no error but did not happen
//   hold N VISIT_ID CARD_ID
//                        the entry of cycle N posted (from the archive) and
//                        left uncommitted; the desk then waits to be killed
//   stuck N ACTION       an action that could not be done after many tries
//   cpu MS               at the end: the processor time the desk used

#include "tests/desks/DeskDriver.h"

#include "tests/desks/DeskLists.h"

#include "app/AnaForm.h"
#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "visitors/Ziyaretci_Arsiv.h"
#include "visitors/Ziyaretci_Giris.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/EntryForm.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <QMetaEnum>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <sys/resource.h>

namespace desks {

namespace {

constexpr int kRetryPauseMs = 100;
constexpr int kMaxAttempts = 300;  // 30 s of a server that does not answer

// One of the free cards the entry form offers, as an operator takes one
// from the box: the desks share the cards, so two of them may reach for the
// same one at once.
QVariant freeCard(QRandomGenerator &pick)
{
    db::Dataset *cards = Frm_DataModule->Tbl_ZK_Liste;
    if (!cards->isActive() || cards->recordCount() == 0)
        return QVariant();
    return cards->value(int(pick.bounded(cards->recordCount())), QStringLiteral("ID"));
}

bool isError(const ui::ScriptedPrompter::Asked &m)
{
    return m.icon == ui::Icon::Error || m.icon == ui::Icon::Warning;
}

}  // namespace

struct DeskDriver::CycleRun {
    int desk = 1;
    int next = 0;
    int end = 0;
    int hold = -1;
    int perDay = 100;
    QDateTime dayZero;
    int day = -1;
    QDateTime start;
    QString name;
    qint64 visit = 0;
    int attempts = 0;
    int retries = 0;
    int firstMessage = 0;
    QElapsedTimer action;
    QElapsedTimer cycle;
    QHash<QString, double> latency;  // timed actions of this cycle that went through at once
    QRandomGenerator pick;           // the cards this desk reaches for
};

void DeskDriver::startCycles(const QStringList &command)
{
    auto run = std::make_shared<CycleRun>();
    run->desk = command[1].toInt();
    run->next = command[2].toInt();
    run->end = run->next + command[3].toInt();
    run->pick.seed(quint32(run->desk * 7919 + run->next));
    for (int i = 4; i + 1 < command.size(); i += 2) {
        if (command[i] == QLatin1String("hold"))
            run->hold = command[i + 1].toInt();
        else if (command[i] == QLatin1String("perday"))
            run->perDay = qMax(1, command[i + 1].toInt());
    }
    if (!m_clock) {
        m_clock = std::make_unique<db::FixedClock>(QDateTime::currentDateTime());
        db::Clock::setInstance(m_clock.get());
    }
    run->dayZero = QDateTime(m_clock->currentDateTime().date(), QTime(8, 0));
    QTimer::singleShot(0, this, [this, run] { cycle(run); });
}

int DeskDriver::errorsSince(int first) const
{
    int errors = 0;
    const auto messages = m_prompter.messages();
    for (int i = first; i < messages.size(); ++i)
        errors += isError(messages[i]) ? 1 : 0;
    return errors;
}

void DeskDriver::cycle(std::shared_ptr<CycleRun> run)
{
    if (run->next >= run->end) {
        m_prompter.clear();
        m_reported = 0;
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        m_extra << QStringLiteral("cpu\t%1").arg(usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                                                 usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3);
        reply();
        return;
    }
    const int i = run->next;
    const int day = i / run->perDay;
    run->start = run->dayZero.addDays(day).addSecs(qint64(i % run->perDay) * 300);
    run->name = QStringLiteral("Masa %1 Ziyaretçi %2").arg(run->desk).arg(i, 4, 10, QLatin1Char('0'));
    run->visit = 0;
    run->retries = 0;
    run->latency.clear();
    run->cycle.start();

    QVector<Action> actions;
    if (day != run->day) {
        // A new day: the list of those who left shows that day's exits.
        run->day = day;
        m_clock->set(run->start);
        actions << Action{QStringLiteral("gün"), [] { return QVector<Step>{[] { FRMANAFORM->dxBarLargeButton1Click(); }}; },
                          [] { return leftList()->isActive(); }};
    }
    if (i == run->hold) {
        runActions(run, actions, [this, run] { holdEntry(run); });
        return;
    }
    actions << cycleActions(run);
    runActions(run, actions, [this, run] {
        auto ms = [&run](const char *name) {
            const auto it = run->latency.constFind(QString::fromUtf8(name));
            return it == run->latency.cend() ? QStringLiteral("-") : QString::number(*it, 'f', 2);
        };
        m_out << "cycle\t" << run->next << '\t' << ms("giriş") << '\t' << ms("çıkış") << '\t' << ms("ikinci çıkış")
              << '\t' << QString::number(run->cycle.nsecsElapsed() / 1e6, 'f', 2) << '\t' << run->retries << '\t'
              << run->visit << '\n';
        if (qEnvironmentVariableIsSet("ZT_DESK_TIMES")) {
            for (auto it = run->latency.cbegin(); it != run->latency.cend(); ++it)
                m_out << "time\t" << it.key() << '\t' << it.value() << '\n';
        }
        m_out.flush();
        // What the prompter recorded is reported; keep it from growing all day.
        m_prompter.clear();
        m_reported = 0;
        ++run->next;
        cycle(run);
    });
}

QVector<DeskDriver::Action> DeskDriver::cycleActions(std::shared_ptr<CycleRun> run)
{
    auto clockAt = [this, run](int minutes) { m_clock->set(run->start.addSecs(minutes * 60)); };
    auto focus = [this, run](bool lowerList) {
        return [this, run, lowerList] {
            if (!focusVisit(lowerList, run->visit))
                m_extra << QStringLiteral("err\tno row %1").arg(run->visit);
        };
    };
    auto command = [](const char *handler) {
        return [handler] { FRMANAFORM->runHandler(QLatin1String(handler)); };
    };
    auto form = [] { return qobject_cast<widgets::EntryForm *>(QApplication::activeModalWidget()); };
    auto press = [form](bool save) {
        return [form, save] {
            if (widgets::EntryForm *f = form())
                (save ? f->cxButton1 : f->cxButton2)->click();
        };
    };
    auto keepCard = [form] {
        if (widgets::EntryForm *f = form())
            ui::guarded([f] { f->dataset()->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1); });
    };
    auto leftWith = [run](int teslim) {
        const int row = rowOf(leftList(), QStringLiteral("ID"), run->visit);
        return row >= 0 && leftList()->value(row, QStringLiteral("ZIYARETCI_KARTI_TESLIMI")).toInt() == teslim;
    };

    Action entry{QStringLiteral("giriş"),
                 [=, this] {
                     return QVector<Step>{
                         [=] {
                             clockAt(0);
                             FRMANAFORM->runHandler(QStringLiteral("z_giris_ekleClick"));
                         },
                         [=, this] {
                             widgets::EntryForm *f = form();
                             if (!f)
                                 return;
                             const QVariant card = freeCard(run->pick);
                             if (card.isNull())
                                 m_extra << QStringLiteral("err\tno free card");
                             ui::guarded([&] {
                                 db::Dataset *ds = f->dataset();
                                 ds->setValue(QStringLiteral("ZIYARETCI_KART_ID"), card);
                                 ds->setValue(QStringLiteral("ADI_SOYADI"), run->name);
                                 ds->setValue(QStringLiteral("FIRMA_ADI"), QStringLiteral("Firma %1").arg(run->next % 50));
                                 ds->setValue(QStringLiteral("KIMLIK_BELGE_TURU"), QStringLiteral("NÜFUS CÜZDANI"));
                                 ds->setValue(QStringLiteral("KIMLIK_NO"), QString::number(10000000000LL + run->next));
                                 ds->setValue(QStringLiteral("ZIYARET_SEBEBI"), QStringLiteral("Toplantı"));
                             });
                         },
                         press(true)};
                 },
                 [run] {
                     const int row = rowOf(insideList(), QStringLiteral("ADI_SOYADI"), run->name);
                     if (row >= 0)
                         run->visit = insideList()->value(row, QStringLiteral("ID")).toLongLong();
                     return row >= 0;
                 }};
    Action photo{QStringLiteral("fotoğraf"),
                 [=] {
                     return QVector<Step>{focus(false), [] {
                                              Frm_Ziyaretciler->cxButton1->click();  // "Kameraya Bağlan"
                                              Frm_Ziyaretciler->cxButton2->click();  // "Fotograf Çek"
                                          }};
                 },
                 [run] {
                     const int row = rowOf(insideList(), QStringLiteral("ID"), run->visit);
                     return row >= 0 && !insideList()->value(row, QStringLiteral("RESIM")).toByteArray().isEmpty();
                 }};
    auto exitAction = [=](const QString &name, int minutes) {
        return Action{name,
                      [=] {
                          return QVector<Step>{focus(false),
                                               [=] {
                                                   clockAt(minutes);
                                                   FRMANAFORM->runHandler(QStringLiteral("z_cikisClick"));
                                               },
                                               keepCard, press(true)};
                      },
                      [=] { return leftWith(1); }};
    };
    Action cancel{QStringLiteral("çıkış iptal"),
                  [=] { return QVector<Step>{focus(true), command("z_cikis_iptalClick")}; },
                  [run] { return rowOf(insideList(), QStringLiteral("ID"), run->visit) >= 0; }};
    Action cardReturn{QStringLiteral("kart teslimi"),
                      [=] { return QVector<Step>{focus(true), command("z_kart_teslimiClick")}; },
                      [=] { return leftWith(2); }};
    return {entry, photo, exitAction(QStringLiteral("çıkış"), 30), cancel, exitAction(QStringLiteral("ikinci çıkış"), 45),
            cardReturn};
}

void DeskDriver::runActions(std::shared_ptr<CycleRun> run, QVector<Action> actions, std::function<void()> finished)
{
    if (actions.isEmpty()) {
        finished();
        return;
    }
    const Action action = actions.first();
    run->firstMessage = int(m_prompter.messages().size());
    m_extra.clear();
    run->action.start();
    runSteps(action.steps(), [this, run, actions, finished] {
        const Action &action = actions.first();
        const double ms = run->action.nsecsElapsed() / 1e6;
        const bool failed = errorsSince(run->firstMessage) > 0 || !m_extra.isEmpty() ||
                            qobject_cast<widgets::EntryForm *>(QApplication::activeModalWidget());
        if (!failed && action.done()) {
            if (run->attempts == 0)
                run->latency.insert(action.name, ms);
            run->attempts = 0;
            runActions(run, actions.mid(1), finished);
            return;
        }
        if (!failed)
            m_out << "silent\t" << run->next << '\t' << action.name << '\n';
        recover(run, actions, finished);
    });
}

void DeskDriver::recover(std::shared_ptr<CycleRun> run, QVector<Action> actions, std::function<void()> finished)
{
    const auto messages = m_prompter.messages();
    for (int i = run->firstMessage; i < messages.size(); ++i) {
        if (isError(messages[i]))
            m_out << messageLine(messages[i]) << '\n';
    }
    for (const QString &line : std::as_const(m_extra))
        m_out << line << '\n';
    m_out.flush();
    ++run->retries;
    if (++run->attempts > kMaxAttempts) {
        m_out << "stuck\t" << run->next << '\t' << actions.first().name << '\n';
        m_prompter.clear();
        m_reported = 0;
        reply();
        return;
    }
    // What an operator does after an error box: leave the form ("İ&ptal"
    // always closes it), look at the lists again, and do what is still undone.
    QTimer::singleShot(kRetryPauseMs, this, [this, run, actions, finished] {
        run->firstMessage = int(m_prompter.messages().size());
        m_extra.clear();
        QVector<Step> steps;
        if (auto *f = qobject_cast<widgets::EntryForm *>(QApplication::activeModalWidget()))
            steps << [f] { f->cxButton2->click(); };
        steps << [] { FRMANAFORM->dxBarLargeButton1Click(); };
        runSteps(steps, [this, run, actions, finished] {
            // The lists must have been read again: a box kept closed (a loss
            // already reported) leaves them as they were.
            if (errorsSince(run->firstMessage) > 0 || QApplication::activeModalWidget() ||
                Frm_DataModule->Database->isLost()) {
                recover(run, actions, finished);  // the server is not back yet
                return;
            }
            if (actions.first().done()) {
                run->attempts = 0;
                runActions(run, actions.mid(1), finished);
            } else {
                runActions(run, actions, finished);
            }
        });
    });
}

void DeskDriver::holdEntry(std::shared_ptr<CycleRun> run)
{
    // A known visitor chosen from the archive posts the new entry at once,
    // uncommitted, with its card taken: the moment a desk may die in.
    QVector<Step> steps{
        [this, run] {
            m_clock->set(run->start);
            FRMANAFORM->runHandler(QStringLiteral("z_giris_ekleClick"));
        },
        [run] {
            auto *f = qobject_cast<widgets::EntryForm *>(QApplication::activeModalWidget());
            if (!f)
                return;
            ui::guarded([&] { f->dataset()->setValue(QStringLiteral("ZIYARETCI_KART_ID"), freeCard(run->pick)); });
        },
        [] { ui::guarded([] { Frm_Ziyaretci_Giris->cxDBVerticalGrid1DBEditorRow2EditPropertiesButtonClick(); }); },
        [] {
            if (!Frm_Ziyaretci_Arsiv)
                return;
            widgets::DataGrid *grid = Frm_Ziyaretci_Arsiv->cxGrid1;
            grid->focusCell(0, QString());
            Frm_Ziyaretci_Arsiv->cxButton5->click();
        },
    };
    runSteps(steps, [this, run] {
        db::Dataset *ds = insideList();
        m_out << "hold\t" << run->next << '\t' << ds->value(QStringLiteral("ID")).toString() << '\t'
              << ds->value(QStringLiteral("ZIYARETCI_KART_ID")).toString() << '\t'
              << QMetaEnum::fromType<db::Dataset::State>().valueToKey(int(ds->state())) << '\n';
        m_out.flush();
    });
}

}  // namespace desks
