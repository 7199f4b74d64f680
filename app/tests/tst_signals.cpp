// The whole program, logged in on an installation made by ziyaretci-kurulum,
// ended by SIGTERM, SIGINT or SIGHUP: it exits with status 0 within 5 s,
// as "Programdan Çıkış" → "Evet" ends it. What was committed is in the
// database, the entry form's pending row is not, and the visitor layouts are
// stored.
//
// The test runs itself a second time as the program ("--program DIR
// SCENARIO"): the program's own run, with a driver that logs in and works
// through the windows as an operator would, then says "HAZIR" on stdout.

#include "app/AnaForm.h"
#include "app/Application.h"
#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"
#include "platform/Paths.h"
#include "tests/support/TestDb.h"
#include "widgets/forms/EntryForm.h"
#include "app/giris.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

const QString Bin = QStringLiteral(ZT_BIN_DIR);
const QString Saved = QStringLiteral("KAYDEDİLEN ZİYARETÇİ");
const QString Pending = QStringLiteral("YARIM KALAN ZİYARETÇİ");

// --- the program's side ------------------------------------------------------

// Works through the program as an operator would, one step per tick. A step
// that opens a modal window is queued (a timer is not fired again while its
// own tick runs), so the ticks go on inside the window's event loop.
class Driver : public QObject {
public:
    explicit Driver(const QString &scenario) : m_scenario(scenario)
    {
        connect(&m_tick, &QTimer::timeout, this, &Driver::tick);
        m_tick.start(50);
    }

private:
    template <class T>
    static T *shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                return t;
        return nullptr;
    }

    void later(std::function<void()> action) { QTimer::singleShot(0, this, std::move(action)); }

    static void ready()
    {
        std::fputs("HAZIR\n", stdout);
        std::fflush(stdout);
    }

    void tick()
    {
        switch (m_step) {
        case 0:
            if (auto *login = shown<TFrm_Giris>(); login && login->cxComboBox1->count() > 0) {
                ++m_step;
                login->cxComboBox1->setEditText(QStringLiteral("DEMO"));
                login->cxTextEdit1->setText(QStringLiteral("admin"));
                login->cxTextEdit2->setText(QStringLiteral("admin"));
                later([login] { login->cxButton1->click(); });
            }
            break;
        case 1:
            if (FRMANAFORM && FRMANAFORM->isVisible()) {
                ++m_step;
                later([] { FRMANAFORM->runHandler(QStringLiteral("z_giris_ekleClick")); });
            }
            break;
        case 2:
            if (auto *form = shown<widgets::EntryForm>()) {
                ++m_step;
                form->dataset()->setValue(QStringLiteral("ADI_SOYADI"), Saved);
                form->cxButton1->click();
            }
            break;
        case 3:
            if (!QApplication::activeModalWidget()) {
                ++m_step;
                if (m_scenario == QLatin1String("liste"))
                    ready();
                else if (m_scenario == QLatin1String("form"))
                    later([] { FRMANAFORM->runHandler(QStringLiteral("z_giris_ekleClick")); });
                else
                    later([] { FRMANAFORM->dxBarLargeButton5->click(); });
            }
            break;
        case 4:
            if (auto *form = shown<widgets::EntryForm>()) {
                ++m_step;
                form->dataset()->setValue(QStringLiteral("ADI_SOYADI"), Pending);
                ready();
            } else if (shown<QMessageBox>()) {
                ++m_step;
                ready();
            }
            break;
        default:
            break;
        }
    }

    QString m_scenario;
    QTimer m_tick;
    int m_step = 0;
};

int runProgram(int argc, char **argv)
{
    Application app(argc, argv);
    platform::setApplicationFolder(QString::fromLocal8Bit(argv[2]));
    Driver driver(QString::fromLocal8Bit(argv[3]));
    return app.run();
}

// --- the test's side -----------------------------------------------------------

QStringList visitorNames(const QString &databaseFile)
{
    db::Database database;
    database.setDatabaseName(databaseFile);
    database.setPassword(QString::fromLatin1(testsupport::TestDb::password));
    database.open();
    QStringList names;
    {
        db::Transaction t(&database);
        db::Query q(&t, QStringLiteral("SELECT ADI_SOYADI FROM ZIYARETCI ORDER BY ID"));
        q.exec();
        while (q.next())
            names << q.value(0).toString();
        q.close();
        t.commit();
    }
    database.close();
    return names;
}

}  // namespace

class TestSignals : public QObject {
    Q_OBJECT

private slots:
    void endsAsTheExitDoes_data();
    void endsAsTheExitDoes();
    // Last: it stops reconnecting for the rest of this process.
    void lostConnectionsStayLostOnceEnding();
};

void TestSignals::endsAsTheExitDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("scenario");

    QTest::newRow("SIGTERM, an entry form with a pending row") << int(SIGTERM) << "form";
    QTest::newRow("SIGINT, the exit question open") << int(SIGINT) << "soru";
    QTest::newRow("SIGHUP, at the visitor list") << int(SIGHUP) << "liste";
}

void TestSignals::endsAsTheExitDoes()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, scenario);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("kurulum"));
    QProcess kurulum;
    kurulum.start(Bin + QStringLiteral("/ziyaretci-kurulum"),
                  {"--target", folder, "--firma", "DEMO", "--kullanici", "admin"});
    kurulum.write("admin\n");   // the first user's password, on standard input
    kurulum.closeWriteChannel();
    QVERIFY(kurulum.waitForFinished(120000));
    QVERIFY2(kurulum.exitCode() == 0, kurulum.readAllStandardError().constData());
    // The placeholder picture lies beside the program, as the build puts it.
    QVERIFY(QFile::copy(Bin + QStringLiteral("/Resim_Yok.jpeg"), folder + QStringLiteral("/Resim_Yok.jpeg")));
    const QStringList companies = QDir(folder + QStringLiteral("/Veritabani")).entryList({QStringLiteral("20*.FDB")});
    QCOMPARE(companies.size(), 1);
    const QString companyDb = folder + QStringLiteral("/Veritabani/") + companies.first();

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program"), folder, scenario});
    QVERIFY(program.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!program.readAllStandardOutput().contains("HAZIR")) {
        QVERIFY2(program.state() == QProcess::Running && waited.elapsed() < 60000, "the program never got ready");
        program.waitForReadyRead(200);
    }

    ::kill(pid_t(program.processId()), signalNumber);
    QElapsedTimer ending;
    ending.start();
    const bool ended = program.waitForFinished(5000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program did not end within 5 s");
    qInfo("ended in %lld ms", ending.elapsed());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // What was committed stays, the pending row is gone; the exit stored the layouts.
    QCOMPARE(visitorNames(companyDb), QStringList{Saved});
    QVERIFY(QFile::exists(folder + QStringLiteral("/Ayarlar/ZG")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/Ayarlar/ZC")));
}

void TestSignals::lostConnectionsStayLostOnceEnding()
{
    testsupport::TestDb files;
    db::Database database;
    database.setDatabaseName(files.createCompanyDatabase());
    database.setPassword(QString::fromLatin1(testsupport::TestDb::password));
    database.open();
    const auto lose = [&database] {
        db::Error shutdown(QStringLiteral("connection shutdown"), {335544856});
        database.noteFailure(shutdown);
        QVERIFY(database.isLost());
    };

    // While the program runs, the next action makes a lost connection again.
    lose();
    db::Database::reconnectLost();
    QVERIFY(!database.isLost());

    // Once it ends, a lost connection stays lost and the exit gives it up.
    db::Database::stopReconnecting();
    lose();
    db::Database::reconnectLost();
    QVERIFY(database.isLost());
    database.close();
    QVERIFY(!database.isConnected());
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signals.moc"
