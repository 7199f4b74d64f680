// A stay from entry to exit, for every member of the stay family (visits,
// vehicles, ...): the entry form in its three modes and the commands of the
// member's navigation group, on a real company database. The database keeps
// the card state and the duration; the form and commands only post and
// commit. The members with cards share one card table: a card out with one
// is out for all.

#include "app/Areas.h"
#include "app/tests/StayMembers.h"
#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/OtherDesk.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using testsupport::CompanyFixture;
using testsupport::OtherDesk;
using namespace staytests;

namespace {

const QDateTime kMorning(QDate(2024, 3, 13), QTime(9, 15));

QVariant scalar(CompanyFixture &f, const QString &sql, const QVariant &id = QVariant())
{
    return f.scalar(sql, id.isValid() ? QVariantMap{{QStringLiteral("ID"), id}} : QVariantMap{});
}

int cardState(CompanyFixture &f, int cardId)
{
    return scalar(f, QStringLiteral("select KART_DURUM from ZIYARETCI_KARTI where ID = :ID"), cardId).toInt();
}

// K1 free and in use, K2 out, K3 withdrawn.
void addCards(CompanyFixture &f)
{
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (1, 'K1', 0, 1)"));
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (2, 'K2', 1, 1)"));
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (3, 'K3', 0, 0)"));
}

// What the member's list window does when it is shown.
void openLists(const stays::StayKind &kind)
{
    kind.inside->open();
    kind.left->open();
}

QStringList offeredCards(TFrm_DataModule *dm)
{
    QStringList cards;
    for (int row = 0; row < dm->Tbl_ZK_Liste->recordCount(); ++row)
        cards << dm->Tbl_ZK_Liste->value(row, QStringLiteral("KART_NO")).toString();
    cards.sort();
    return cards;
}

// The rows shown only while an exit is registered; the card's last.
QStringList exitRows(bool card)
{
    QStringList rows{QStringLiteral("vg_cikis_baslik"), QStringLiteral("vg_cikis"), QStringLiteral("vg_sure")};
    if (card)
        rows << QStringLiteral("vg_kart_teslim");
    return rows;
}

}  // namespace

class TestStayCycle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void wholeCycle();
    void modeShapes_data();
    void modeShapes();
    void cancelUndoesWhatWasPosted_data();
    void cancelUndoesWhatWasPosted();
    void onlyTheButtonsCloseTheForm();
    void formsAreNotOpenedOnRowsHeldElsewhere_data();
    void formsAreNotOpenedOnRowsHeldElsewhere();
    void commandsOnStaysChangedElsewhere_data();
    void commandsOnStaysChangedElsewhere();
    void failedCommandLeavesNothingPending();
    void formEndsWhenTheConnectionIsLost_data();
    void formEndsWhenTheConnectionIsLost();
    void textTooLongNamesTheField();
    void guardsOnEmptyLists();
    void exitMovedToYesterdayLeavesTodaysList();
    void oneCardAcrossMembers();

private:
    const StayMember &member() const;
    // Runs the member's navigation item ("cikis_iptal") as the main window does.
    void run(const QString &item);

    std::unique_ptr<CompanyFixture> m_fixture;
    TFrm_DataModule *dm = nullptr;
    stays::StayKind kind;
};

void TestStayCycle::initTestCase_data()
{
    addMemberRows(int(stayMembers().size()));
}

void TestStayCycle::init()
{
    areas::resetRegistry();
    areas::registerAllAreas();
    m_fixture = std::make_unique<CompanyFixture>();
    dm = m_fixture->module();
    kind = member().kind(dm);
}

void TestStayCycle::cleanup()
{
    kind = {};
    m_fixture.reset();
    areas::resetRegistry();
}

const StayMember &TestStayCycle::member() const
{
    QFETCH_GLOBAL(int, member);
    return stayMembers().at(member);
}

void TestStayCycle::run(const QString &item)
{
    const auto handler = areas::registry().handlers.value(member().prefix + item + QStringLiteral("Click"));
    QVERIFY2(handler, qPrintable(item));
    ui::guarded(handler);
}

void TestStayCycle::wholeCycle()
{
    CompanyFixture &f = *m_fixture;
    const StayMember &m = member();
    db::Dataset *inside = kind.inside;
    addCards(f);
    openLists(kind);
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;

    // New entry (with a free card), through the navigation item: the form
    // opens in mode 2 over a new row that starts now.
    QPointer<widgets::EntryForm> form;
    QTimer::singleShot(0, [&] {
        form = m.formReference();
        QVERIFY(form && form->mode() == 2 && inside->state() == db::Dataset::State::Insert);
        QCOMPARE(inside->value(QStringLiteral("GIRIS")).toDateTime(), kMorning);
        if (m.card)
            inside->setValue(QStringLiteral("ZIYARETCI_KART_ID"), 1);
        inside->setValue(m.labelField, QStringLiteral("Ayşe Yılmaz"));
        form->cxButton1->click();
    });
    run(QStringLiteral("giris_ekle"));
    QVERIFY(closes(m, form));
    QCOMPARE(m.formMode(), 2);
    const QVariant id = scalar(f, QStringLiteral("select max(ID) from %1").arg(m.table));
    const QString select = QStringLiteral("select %1 from ") + m.table + QStringLiteral(" where ID = :ID");
    const auto column = [&](const char *name) { return scalar(f, select.arg(QLatin1String(name)), id); };
    QCOMPARE(column("GIRIS_CIKIS").toInt(), 1);
    if (m.card)
        QCOMPARE(column("ZIYARETCI_KARTI_TESLIMI").toInt(), 1);
    QCOMPARE(cardState(f, 1), m.card ? 1 : 0);
    QCOMPARE(inside->recordCount(), 1);
    QVERIFY(!dm->Tbl_ZK_Liste->isActive());
    for (db::Dataset *lookup : kind.lookups)
        QVERIFY(!lookup->isActive());

    // Correct it: typed through the grid's editor, still open when "&Tamam" is pressed.
    if (!m.typedRow.isEmpty()) {
        form = openForm(m, dm, 1);
        QVERIFY(form->cxDBVerticalGrid1->focusRow(m.typedRow));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : QStringLiteral("Öz Şirket"))  // keyClicks takes Latin-1 only
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        form->cxButton1->click();
        QVERIFY(closes(m, form));
        QCOMPARE(scalar(f, select.arg(m.typedField), id).toString(), QStringLiteral("Öz Şirket"));
    }

    // Exit 90 minutes later, cancelled: inside as before.
    clock.advance(90 * 60);
    form = openForm(m, dm, 3);
    QCOMPARE(inside->value(QStringLiteral("SURE")).toDouble(), 1.5);
    QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_sure")), QStringLiteral("1.50 Saat"));
    if (m.card) {
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_kart_teslim")), QStringLiteral("TESLİM EDİLDİ"));
        QCOMPARE(cardState(f, 1), 1);  // nothing committed yet
    }
    form->cxButton2->click();
    QVERIFY(closes(m, form));
    QVERIFY(column("CIKIS").isNull());
    QCOMPARE(column(m.card ? "ZIYARETCI_KARTI_TESLIMI" : "GIRIS_CIKIS").toInt(), 1);
    QCOMPARE(cardState(f, 1), m.card ? 1 : 0);
    QCOMPARE(inside->recordCount(), 1);
    QVERIFY(inside->isNull(QStringLiteral("CIKIS")));

    // Exit saved (with the card kept).
    form = openForm(m, dm, 3);
    if (m.card)
        inside->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
    form->cxButton1->click();
    QVERIFY(closes(m, form));
    QCOMPARE(column("GIRIS_CIKIS").toInt(), 2);
    QCOMPARE(column("SURE").toDouble(), 1.5);
    QCOMPARE(inside->recordCount(), 0);
    QCOMPARE(kind.left->recordCount(), 1);
    QCOMPARE(cardState(f, 1), m.card ? 1 : 0);

    // The card comes back later; taken again, the message comes again.
    if (m.card) {
        run(QStringLiteral("kart_teslimi"));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Ziyaretçi Kartı Teslim Alındı.")});
        QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(prompter.last().icon, ui::Icon::Information);
        QCOMPARE(column("ZIYARETCI_KARTI_TESLIMI").toInt(), 2);
        QCOMPARE(cardState(f, 1), 0);
        run(QStringLiteral("kart_teslimi"));
        QCOMPARE(prompter.count(), 2);
        QCOMPARE(prompter.last().text, QStringLiteral("Ziyaretçi Kartı Teslim Alındı."));
    }

    // The exit was an error after all: inside again (holding the card).
    prompter.clear();
    run(QStringLiteral("cikis_iptal"));
    QCOMPARE(prompter.count(), 0);
    QVERIFY(column("CIKIS").isNull());
    QCOMPARE(column("GIRIS_CIKIS").toInt(), 1);
    if (m.card)
        QCOMPARE(column("ZIYARETCI_KARTI_TESLIMI").toInt(), 1);
    QCOMPARE(column("GIRIS").toDateTime(), kMorning);
    QCOMPARE(cardState(f, 1), m.card ? 1 : 0);
    QCOMPARE(kind.left->recordCount(), 0);
    QCOMPARE(inside->recordCount(), 1);

    // Delete: No keeps it, Yes removes it for good and frees the card.
    prompter.queueAnswer(ui::Answer::No);
    run(QStringLiteral("giris_sil"));
    QCOMPARE(prompter.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
    QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(prompter.last().icon, ui::Icon::Warning);
    QCOMPARE(prompter.last().buttons, ui::Buttons::YesNo);
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from %1").arg(m.table)).toInt(), 1);
    prompter.queueAnswer(ui::Answer::Yes);
    run(QStringLiteral("giris_sil"));
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from %1").arg(m.table)).toInt(), 0);
    QCOMPARE(inside->recordCount(), 0);
    QCOMPARE(cardState(f, 1), 0);
    QCOMPARE(prompter.unexpectedCount(), 0);
}

void TestStayCycle::modeShapes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("cards");
    const QStringList all{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};
    // Correcting or closing must show whatever card the stay holds.
    QTest::newRow("correct") << 1 << all;
    QTest::newRow("new: free cards in use only") << 2 << QStringList{QStringLiteral("K1")};
    QTest::newRow("exit") << 3 << all;
}

void TestStayCycle::modeShapes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, cards);
    const StayMember &m = member();
    addCards(*m_fixture);
    addStay(*m_fixture, m, 1, QStringLiteral("Cem Öz"), kMorning);
    openLists(kind);
    db::ScopedFixedClock clock(kMorning.addSecs(2 * 3600 + 15 * 60));

    auto form = openForm(m, dm, mode);
    QCOMPARE(form->windowTitle(), m.caption);
    QCOMPARE(form->size(), QSize(412, mode == 3 ? m.exitHeight : m.height));
    QCOMPARE(offeredCards(dm), m.card ? cards : QStringList());
    for (const QString &row : exitRows(m.card))
        QCOMPARE(form->cxDBVerticalGrid1->row(row)->isVisible(), mode == 3);
    if (!m.card)
        QVERIFY(!form->cxDBVerticalGrid1->row(QStringLiteral("vg_kart_teslim")));
    QCOMPARE(form->cxDBVerticalGrid1->focusedRow()->objectName(), m.focusRow);
    QVERIFY(form->cxDBVerticalGrid1->activeEditor());
    // Every visible row fits: the grid never scrolls.
    QVERIFY(form->cxDBVerticalGrid1->contentHeight() <= form->cxDBVerticalGrid1->height());
    if (mode == 3) {
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_sure")), QStringLiteral("2.25 Saat"));
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_cikis")).trimmed(),
                 QStringLiteral("13.03.2024 11:30"));
    }
    if (mode == 2)
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow7")).trimmed(),
                 QStringLiteral("13.03.2024 11:30"));

    const QString shots = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QVERIFY(form->grab().save(QDir(shots).filePath(QStringLiteral("%1_giris_mod%2.png").arg(m.name).arg(mode))));

    form->cxButton2->click();
    QVERIFY(closes(m, form));
    QVERIFY(!dm->Tbl_ZK_Liste->isActive());
}

void TestStayCycle::cancelUndoesWhatWasPosted_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("correct") << 1;
    QTest::newRow("new") << 2;
    QTest::newRow("exit") << 3;
}

void TestStayCycle::cancelUndoesWhatWasPosted()
{
    QFETCH(int, mode);
    const StayMember &m = member();
    addStay(*m_fixture, m, 101, QStringLiteral("Cem Öz"), kMorning);  // clear of the generator's keys
    openLists(kind);

    auto form = openForm(m, dm, mode);
    // Posted while the form is open, as a copy from the archive does.
    kind.inside->setValue(m.labelField, QStringLiteral("Hans Müller"));
    kind.inside->post();
    form->cxButton2->click();
    QVERIFY(closes(m, form));
    QCOMPARE(scalar(*m_fixture, QStringLiteral("select count(*) from %1").arg(m.table)).toInt(), 1);
    QCOMPARE(scalar(*m_fixture, QStringLiteral("select %1 from %2").arg(m.labelField, m.table)).toString(),
             QStringLiteral("Cem Öz"));
    QVERIFY(scalar(*m_fixture, QStringLiteral("select CIKIS from %1").arg(m.table)).isNull());
    // The list shows the database again, not what was rolled back.
    QCOMPARE(kind.inside->recordCount(), 1);
    QCOMPARE(kind.inside->value(m.labelField).toString(), QStringLiteral("Cem Öz"));
    QCOMPARE(kind.inside->state(), db::Dataset::State::Browse);
}

void TestStayCycle::onlyTheButtonsCloseTheForm()
{
    const StayMember &m = member();
    openLists(kind);
    auto form = openForm(m, dm, 2);
    form->close();
    QTest::keyClick(form.data(), Qt::Key_Escape);
    QTest::keyClick(form.data(), Qt::Key_Return);
    QTest::qWait(20);
    QVERIFY(!form.isNull());
    QVERIFY(form->isVisible());
    form->cxButton2->click();
    QVERIFY(closes(m, form));
}

void TestStayCycle::formsAreNotOpenedOnRowsHeldElsewhere_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("correct") << 1;
    QTest::newRow("exit") << 3;
}

void TestStayCycle::formsAreNotOpenedOnRowsHeldElsewhere()
{
    QFETCH(int, mode);
    const StayMember &m = member();
    addStay(*m_fixture, m, 1, QStringLiteral("Cem Öz"), kMorning);
    openLists(kind);
    ui::ScriptedPrompter prompter;

    // Another desk is registering this stay's exit and has not saved yet.
    OtherDesk other(m_fixture->databasePath());
    other.run(QStringLiteral("update %1 set ACIKLAMA = 'theirs' where ID = 1").arg(m.table), {}, true);

    // Told once, and the handler stops: no form, nothing pending.
    QVERIFY(!ui::guarded([&] { openForm(m, dm, mode); }));
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY(prompter.last().text.startsWith(
        QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda değiştiriliyor. Biraz sonra tekrar deneyin.")));
    QCOMPARE(prompter.last().caption, ui::applicationTitle());
    QVERIFY(m.formReference() == nullptr);
    QCOMPARE(kind.inside->state(), db::Dataset::State::Browse);
    QVERIFY(!dm->Transaction->isActive());
    QVERIFY(!dm->Tbl_ZK_Liste->isActive());

    // Once they are done, the form opens on the row as they left it.
    other.commit();
    auto form = openForm(m, dm, mode);
    QVERIFY(form);
    QCOMPARE(kind.inside->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("theirs"));
    form->cxButton2->click();
    QVERIFY(closes(m, form));
}

void TestStayCycle::commandsOnStaysChangedElsewhere_data()
{
    QTest::addColumn<QString>("before");      // how stay 1 stands when this desk reads it
    QTest::addColumn<QString>("theirs");      // what the other desk did meanwhile (%1: the member's table)
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("check");       // a select of stay 1, as the other desk left it
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("card");           // a case of members with cards

    const QString changed = QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş.");
    const QString keptCard;  // left with card K1 still in hand
    const QString returnedCard = QStringLiteral("update %1 set ZIYARETCI_KARTI_TESLIMI = 2 where ID = 1");
    QTest::newRow("card return of a stay deleted elsewhere")
        << keptCard << "delete from %1 where ID = 1" << "kart_teslimi" << changed
        << "select count(*) from %1 where ID = 1" << QVariant(0) << true;
    QTest::newRow("card return already made elsewhere")
        << keptCard << returnedCard << "kart_teslimi" << changed
        << "select ZIYARETCI_KARTI_TESLIMI from %1 where ID = 1" << QVariant(2) << true;
    QTest::newRow("exit cancelled elsewhere, then here")
        << keptCard << "update %1 set GIRIS_CIKIS = 1, CIKIS = null where ID = 1" << "cikis_iptal" << changed
        << "select GIRIS_CIKIS from %1 where ID = 1" << QVariant(1) << false;
    // The card handed back at the exit went to a new stay since.
    QTest::newRow("exit cancellation with the card in another hand")
        << returnedCard << "insert into %1 (ID, GIRIS, ZIYARETCI_KART_ID) values (2, current_timestamp, 1)"
        << "cikis_iptal" << "Bu ziyaretçi kartı başka bir ziyaretçide."
        << "select GIRIS_CIKIS from %1 where ID = 1" << QVariant(2) << true;
}

void TestStayCycle::commandsOnStaysChangedElsewhere()
{
    QFETCH(QString, before);
    QFETCH(QString, theirs);
    QFETCH(QString, command);
    QFETCH(QString, told);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    QFETCH(bool, card);
    CompanyFixture &f = *m_fixture;
    const StayMember &m = member();
    if (card && !m.card)
        QSKIP("a member without cards");
    addCards(f);
    addStay(f, m, 1, QStringLiteral("Cem Öz"), kMorning, kMorning.addSecs(3600));
    if (m.card)
        f.exec(QStringLiteral("update %1 set ZIYARETCI_KART_ID = 1 where ID = 1").arg(m.table));
    if (!before.isEmpty())
        f.exec(before.arg(m.table));
    openLists(kind);
    ui::ScriptedPrompter prompter;
    f.exec(theirs.arg(m.table));

    run(command);

    // One box with what happened, no success message, nothing written.
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.last().text.startsWith(told), qPrintable(prompter.last().text));
    QCOMPARE(prompter.last().caption, ui::applicationTitle());
    QCOMPARE(scalar(f, check.arg(m.table)), expected);
    QCOMPARE(kind.left->state(), db::Dataset::State::Browse);
    QVERIFY(!dm->Transaction->isActive());
    // The list shows the database again.
    const int left = scalar(f, QStringLiteral("select count(*) from %1 where GIRIS_CIKIS = 2").arg(m.table)).toInt();
    QCOMPARE(kind.left->recordCount(), left);
}

void TestStayCycle::failedCommandLeavesNothingPending()
{
    CompanyFixture &f = *m_fixture;
    const StayMember &m = member();
    addStay(f, m, 1, QStringLiteral("Ali"), kMorning, kMorning.addSecs(3600));
    addStay(f, m, 2, QStringLiteral("Banu"), kMorning, kMorning.addSecs(7200));
    openLists(kind);
    db::Dataset *left = kind.left;
    ui::ScriptedPrompter prompter;

    // The cancellation of the first exit fails: the other desk holds the row.
    QVERIFY(left->locate(QStringLiteral("ID"), 1));
    OtherDesk other(f.databasePath());
    other.run(QStringLiteral("update %1 set ACIKLAMA = '1' where ID = 1").arg(m.table), {}, true);
    run(QStringLiteral("cikis_iptal"));
    QCOMPARE(prompter.texts().size(), 1);
    QCOMPARE(left->state(), db::Dataset::State::Browse);
    other.commit();

    // The next row and the next command (the same one, without cards) carry
    // nothing of it.
    QVERIFY(left->locate(QStringLiteral("ID"), 2));
    if (m.card) {
        run(QStringLiteral("kart_teslimi"));
        QCOMPARE(prompter.last().text, QStringLiteral("Ziyaretçi Kartı Teslim Alındı."));
    } else {
        run(QStringLiteral("cikis_iptal"));
        QCOMPARE(prompter.texts().size(), 1);
        QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from %1 where ID = 2").arg(m.table)).toInt(), 1);
    }
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from %1 where ID = 1").arg(m.table)).toInt(), 2);
    QVERIFY(!scalar(f, QStringLiteral("select CIKIS from %1 where ID = 1").arg(m.table)).isNull());
}

void TestStayCycle::formEndsWhenTheConnectionIsLost_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Tamam") << true;
    QTest::newRow("İptal") << false;
}

void TestStayCycle::formEndsWhenTheConnectionIsLost()
{
    QFETCH(bool, save);
    CompanyFixture &f = *m_fixture;
    const StayMember &m = member();
    addStay(f, m, 1, QStringLiteral("Cem Öz"), kMorning);
    openLists(kind);
    ui::ScriptedPrompter prompter;

    // The exit is posted, the form open, when the server goes away.
    auto form = openForm(m, dm, 3);
    OtherDesk other(f.databasePath());
    other.kill(dm->Transaction);
    (save ? form->cxButton1 : form->cxButton2)->click();
    QVERIFY(closes(m, form));
    // "&Tamam" says once what happened; "İ&ptal" had nothing to save.
    QCOMPARE(prompter.texts().size(), save ? 1 : 0);
    if (save)
        QVERIFY(prompter.last().text.startsWith(QStringLiteral("Veritabanı bağlantısı koptu")));
    QCOMPARE(kind.inside->state(), db::Dataset::State::Browse);
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from %1 where ID = 1").arg(m.table)).toInt(), 1);

    // The next action connects again and works.
    form = openForm(m, dm, 3);
    form->cxButton1->click();
    QVERIFY(closes(m, form));
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from %1 where ID = 1").arg(m.table)).toInt(), 2);
    QCOMPARE(kind.left->recordCount(), 1);
    QCOMPARE(prompter.texts().size(), save ? 1 : 0);
}

void TestStayCycle::textTooLongNamesTheField()
{
    const StayMember &m = member();
    if (m.labelLength == 0)
        QSKIP("no text field of limited length");
    openLists(kind);
    ui::ScriptedPrompter prompter;
    auto form = openForm(m, dm, 2);
    // The editor stops typing at the column's length.
    QVERIFY(form->cxDBVerticalGrid1->focusRow(m.labelRow));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), m.labelLength);
    // What comes in another way is refused with the field's caption, and
    // the form stays open to correct it.
    form->cxDBVerticalGrid1->revertEditor();
    kind.inside->setValue(m.labelField, QString(m.labelLength + 1, QLatin1Char('a')));
    form->cxButton1->click();
    QCOMPARE(prompter.texts().size(), 1);
    const QString told = QStringLiteral("\"%1\" en fazla %2 karakter olabilir.").arg(m.labelCaption).arg(m.labelLength);
    QVERIFY2(prompter.last().text.startsWith(told), qPrintable(prompter.last().text));
    QVERIFY(!form.isNull());
    QCOMPARE(kind.inside->state(), db::Dataset::State::Insert);
    form->cxButton2->click();
    QVERIFY(closes(m, form));
    QCOMPARE(scalar(*m_fixture, QStringLiteral("select count(*) from %1").arg(m.table)).toInt(), 0);
}

void TestStayCycle::guardsOnEmptyLists()
{
    CompanyFixture &f = *m_fixture;
    const StayMember &m = member();
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    QStringList items{QStringLiteral("giris_duzenle"), QStringLiteral("giris_sil"), QStringLiteral("cikis"),
                      QStringLiteral("cikis_iptal")};
    if (m.card)
        items << QStringLiteral("kart_teslimi");

    // Before the member's list window has shown its lists, every command,
    // the new entry too, does nothing at all.
    addStay(f, m, 1, QStringLiteral("Cem Öz"), kMorning);
    for (const QString &item : items + QStringList{QStringLiteral("giris_ekle")})
        run(item);
    QVERIFY(m.formReference() == nullptr);
    QCOMPARE(prompter.count(), 0);
    f.exec(QStringLiteral("delete from %1").arg(m.table));

    openLists(kind);
    const auto check = [&](const char *what) {
        for (const QString &item : items)
            run(item);
        QVERIFY2(m.formReference() == nullptr, what);
        // Only correcting and deleting say something.
        QCOMPARE(prompter.texts(), (QStringList{kind.messages.nothingToCorrect,
                                                QStringLiteral("Silinecek kayıt bulunamadı !")}));
        for (const auto &msg : prompter.messages()) {
            QCOMPARE(msg.caption, QStringLiteral("Bilgi"));
            QCOMPARE(msg.icon, ui::Icon::Information);
        }
        prompter.clear();
    };
    check("empty lists");

    // Lists that hold rows, narrowed by their filters to none: one stay
    // inside filtered away by its text, one that left yesterday with the
    // card, while the other list shows today.
    addStay(f, m, 1, QStringLiteral("Cem Öz"), kMorning);
    addStay(f, m, 2, QStringLiteral("Ece Su"), kMorning.addDays(-1), kMorning.addDays(-1).addSecs(3600));
    kind.inside->fullRefresh();
    kind.left->fullRefresh();
    QCOMPARE(kind.left->recordCount(), 1);
    db::Filter byLabel;
    byLabel.addCondition({m.labelField, db::FilterCondition::Op::BeginsWith, QStringLiteral("zz")});
    kind.inside->setFilter(byLabel);
    db::Filter today;
    today.setPeriod(QStringLiteral("CIKIS"), db::Period::Today);
    kind.left->setFilter(today);
    check("filtered lists");
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from %1 where ID = 2").arg(m.table)).toInt(), 2);
    if (m.card)
        QCOMPARE(scalar(f, QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from %1 where ID = 2").arg(m.table)).toInt(), 1);
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from %1").arg(m.table)).toInt(), 2);
}

void TestStayCycle::exitMovedToYesterdayLeavesTodaysList()
{
    const StayMember &m = member();
    addStay(*m_fixture, m, 1, QStringLiteral("Cem Öz"), kMorning.addDays(-1));
    openLists(kind);
    db::ScopedFixedClock clock(kMorning);
    db::Filter today;
    today.setPeriod(QStringLiteral("CIKIS"), db::Period::Today);
    kind.left->setFilter(today);

    auto form = openForm(m, dm, 3);
    kind.inside->setValue(QStringLiteral("CIKIS"), kMorning.addDays(-1).addSecs(8 * 3600));
    form->cxButton1->click();
    QVERIFY(closes(m, form));
    QCOMPARE(kind.inside->recordCount(), 0);
    QCOMPARE(kind.left->recordCount(), 0);
    QCOMPARE(scalar(*m_fixture, QStringLiteral("select SURE from %1").arg(m.table)).toDouble(), 8.0);

    db::Filter yesterday;
    yesterday.setPeriod(QStringLiteral("CIKIS"), db::Period::Yesterday);
    kind.left->setFilter(yesterday);
    QCOMPARE(kind.left->recordCount(), 1);
}

// The card handed out with this member's stay is out for every member: the
// others are not offered it and cannot take it until it comes back.
void TestStayCycle::oneCardAcrossMembers()
{
    CompanyFixture &f = *m_fixture;
    const StayMember &m = member();
    if (!m.card)
        QSKIP("a member without cards");
    addCards(f);
    openLists(kind);
    ui::ScriptedPrompter prompter;
    auto form = openForm(m, dm, 2);
    kind.inside->setValue(QStringLiteral("ZIYARETCI_KART_ID"), 1);
    form->cxButton1->click();
    QVERIFY(closes(m, form));
    QCOMPARE(cardState(f, 1), 1);

    for (const StayMember &o : stayMembers()) {
        if (o.name == m.name || !o.card)
            continue;
        const stays::StayKind theirs = o.kind(dm);
        openLists(theirs);
        auto other = openForm(o, dm, 2);
        QVERIFY(!offeredCards(dm).contains(QStringLiteral("K1")));
        // Chosen anyway (as a form left open since before): refused, the form stays.
        theirs.inside->setValue(QStringLiteral("ZIYARETCI_KART_ID"), 1);
        other->cxButton1->click();
        QCOMPARE(prompter.count(), 1);
        QVERIFY(prompter.last().text.startsWith(QStringLiteral("Bu ziyaretçi kartı başka bir ziyaretçide.")));
        QVERIFY(!other.isNull());
        other->cxButton2->click();
        QVERIFY(closes(o, other));
        prompter.clear();

        // This stay leaves and hands the card back: the other takes it.
        form = openForm(m, dm, 3);
        form->cxButton1->click();
        QVERIFY(closes(m, form));
        QCOMPARE(cardState(f, 1), 0);
        other = openForm(o, dm, 2);
        QVERIFY(offeredCards(dm).contains(QStringLiteral("K1")));
        theirs.inside->setValue(QStringLiteral("ZIYARETCI_KART_ID"), 1);
        other->cxButton1->click();
        QVERIFY(closes(o, other));
        QCOMPARE(cardState(f, 1), 1);

        // This stay's exit cannot be undone while the card is in the other hand.
        run(QStringLiteral("cikis_iptal"));
        QCOMPARE(prompter.count(), 1);
        QVERIFY(prompter.last().text.startsWith(QStringLiteral("Bu ziyaretçi kartı başka bir ziyaretçide.")));
        QCOMPARE(kind.left->recordCount(), 1);
        theirs.inside->close();
        theirs.left->close();
        // The state of one card follows both: the other's stay leaves too.
        f.exec(QStringLiteral("update %1 set ZIYARETCI_KARTI_TESLIMI = 2, GIRIS_CIKIS = 2, CIKIS = current_timestamp")
                   .arg(o.table));
        QCOMPARE(cardState(f, 1), 0);
    }
}

QTEST_MAIN(TestStayCycle)
#include "tst_stay_cycle.moc"
