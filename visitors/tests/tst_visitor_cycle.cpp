// A visit from entry to exit: the entry form in its three modes and the
// visitor commands, on a real company database. The database keeps the
// card state and the duration; the form and commands only post and commit.

#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/OtherDesk.h"
#include "visitors/Commands.h"
#include "visitors/Ziyaretci_Giris.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

using testsupport::CompanyFixture;
using testsupport::OtherDesk;

namespace {

// Fixed moment the tests use for entry times and the clock. Entries at 09:15 with the clock moved
// 90 minutes give a stored SURE of 1.5 (5400 s / 3600). With the clock at 11:30 the form shows
// 2.25.
const QDateTime kMorning(QDate(2024, 3, 13), QTime(9, 15));

// Binds :ID only when an id is given, so count and max queries without that parameter get an empty
// map. Returns whatever single value the fixture reads, which may be null.
QVariant scalar(CompanyFixture &f, const QString &sql, const QVariant &id = QVariant())
{
    return f.scalar(sql, id.isValid() ? QVariantMap{{QStringLiteral("ID"), id}} : QVariantMap{});
}

// Card state as the database keeps it. In these tests it is 1 while a visitor holds the card and 0
// once it is handed back or its visit is deleted.
int cardState(CompanyFixture &f, int cardId)
{
    return scalar(f, QStringLiteral("select KART_DURUM from ZIYARETCI_KARTI where ID = :ID"), cardId).toInt();
}

// K1 free and in use, K2 out, K3 withdrawn.
void addCards(CompanyFixture &f)
{
    // Of the three cards, only K1 is offered to a new entry. K2 is excluded by KART_DURUM 1 and K3
    // by AKTIF_PASIF 0, as modeShapes_data expects.
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (1, 'K1', 0, 1)"));
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (2, 'K2', 1, 1)"));
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (3, 'K3', 0, 0)"));
}

// GIRIS_CIKIS follows the exit: 1 (inside) when cikis is null or invalid, 2 (left) when a valid
// exit time is given. The invalid QVariant default is stored as null.
void addVisit(CompanyFixture &f, int id, const QString &name, const QDateTime &giris, const QVariant &cikis = {})
{
    f.exec(QStringLiteral("insert into ZIYARETCI (ID, ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS) "
                          "values (:ID, :ADI, :GIRIS, :CIKIS, :DURUM)"),
           {{QStringLiteral("ID"), id},
            {QStringLiteral("ADI"), name},
            {QStringLiteral("GIRIS"), giris},
            {QStringLiteral("CIKIS"), cikis},
            {QStringLiteral("DURUM"), cikis.isValid() ? 2 : 1}});
}

// What the visitor list window does when it is shown.
void openLists(TFrm_DataModule *dm)
{
    // Both lists must be open before a form or command runs. The entry form and every visitor
    // command in these tests work on the current row of one of these datasets.
    dm->Tbl_Ziyaretci_Giris->open();
    dm->Tbl_Ziyaretci_Cikis->open();
}

// Opens the entry form as ShowZiyaretciGirisForm would, without a nested loop.
QPointer<TFrm_Ziyaretci_Giris> openForm(int mode)
{
    // The mode is handed over only through this global, so it is set before the form is created.
    // The test rows name 1 as correcting, 2 as a new entry and 3 as the exit.
    ZiyaretciGirisMode = mode;
    Frm_Ziyaretci_Giris = new TFrm_Ziyaretci_Giris;
    // With delete-on-close, pressing a button that closes the form also destroys it. That deletion
    // is what closes() waits for through the QPointer.
    Frm_Ziyaretci_Giris->setAttribute(Qt::WA_DeleteOnClose);
    Frm_Ziyaretci_Giris->show();
    // A zero wait still processes pending events, so the show handling has run before the caller
    // checks dataset state or grid rows.
    QTest::qWait(0);
    // The guarded pointer turns null when the form is deleted, unlike the global. That lets a test
    // tell "closed and gone" from "still open".
    return QPointer<TFrm_Ziyaretci_Giris>(Frm_Ziyaretci_Giris);
}

bool closes(QPointer<TFrm_Ziyaretci_Giris> form)
{
    // Passes only if the form is deleted within 2000 ms and the global has been reset to null as
    // well. A form that is merely hidden, or a global left pointing at a deleted form, fails.
    return QTest::qWaitFor([&] { return form.isNull(); }, 2000) && Frm_Ziyaretci_Giris == nullptr;
}

QStringList offeredCards(TFrm_DataModule *dm)
{
    // Reads KART_NO from every row of the card lookup by index.
    QStringList cards;
    for (int row = 0; row < dm->Tbl_ZK_Liste->recordCount(); ++row)
        cards << dm->Tbl_ZK_Liste->value(row, QStringLiteral("KART_NO")).toString();
    // Sorting makes the comparison independent of the order the card query returns rows.
    cards.sort();
    return cards;
}

// These rows belong to the exit only. modeShapes checks that each is visible exactly when the mode
// is 3.
const QStringList kExitRows{QStringLiteral("vg_cikis_baslik"), QStringLiteral("vg_cikis"), QStringLiteral("vg_sure"),
                            QStringLiteral("vg_kart_teslim")};

}  // namespace

// Each slot builds its own CompanyFixture and data, so no state carries over between slots. Each
// _data slot supplies the rows its partner runs once per row.
class TestVisitorCycle : public QObject {
    Q_OBJECT

private slots:
    void wholeCycle();
    void modeShapes_data();
    void modeShapes();
    void cancelUndoesWhatWasPosted_data();
    void cancelUndoesWhatWasPosted();
    void onlyTheButtonsCloseTheForm();
    void formsAreNotOpenedOnRowsHeldElsewhere_data();
    void formsAreNotOpenedOnRowsHeldElsewhere();
    void commandsOnVisitsChangedElsewhere_data();
    void commandsOnVisitsChangedElsewhere();
    void failedCommandLeavesNothingPending();
    void formEndsWhenTheConnectionIsLost_data();
    void formEndsWhenTheConnectionIsLost();
    void textTooLongNamesTheField();
    void guardsOnEmptyLists();
    void exitMovedToYesterdayLeavesTodaysList();
};

void TestVisitorCycle::wholeCycle()
{
    // The clock is fixed after the lists open. The prompter records every message box and answers
    // queued questions.
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addCards(f);
    openLists(dm);
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;

    // New entry with a free card.
    auto form = openForm(2);
    // A new entry starts as an insert on the inside list, with GIRIS taken from the fixed clock.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->state(), db::Dataset::State::Insert);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->value(QStringLiteral("GIRIS")).toDateTime(), kMorning);
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ZIYARETCI_KART_ID"), 1);
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Ayşe Yılmaz"));
    // cxButton1 is the "&Tamam" (save) button and cxButton2 the "İ&ptal" (cancel) button
    // throughout these tests.
    form->cxButton1->click();
    QVERIFY(closes(form));
    // The table was empty, so the largest ID is the visit just saved, whatever key it was given.
    const QVariant id = scalar(f, QStringLiteral("select max(ID) from ZIYARETCI"));
    // Inside (GIRIS_CIKIS 1), card still in hand (TESLIMI 1), and card 1 now marked as held.
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = :ID"), id).toInt(), 1);
    QCOMPARE(scalar(f, QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = :ID"), id).toInt(), 1);
    QCOMPARE(cardState(f, 1), 1);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 1);
    // Saving closes the lookups the form opened, leaving only the two lists active.
    QVERIFY(!dm->Tbl_ZK_Liste->isActive());
    QVERIFY(!dm->Tbl_Departman->isActive());
    QVERIFY(!dm->Tbl_Personel->isActive());

    // Correct it: typed through the grid's editor, still open when "&Tamam" is pressed.
    form = openForm(1);
    // Focusing the row opens its line editor, which becomes the application's focus widget.
    QVERIFY(form->cxDBVerticalGrid1->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow3")));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // Select all first so the typed text replaces the existing value instead of being appended.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : QStringLiteral("Öz Şirket"))  // keyClicks takes Latin-1 only
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    // Saving while the editor is still open must carry the typed text into the row before it is
    // committed.
    form->cxButton1->click();
    QVERIFY(closes(form));
    QCOMPARE(scalar(f, QStringLiteral("select FIRMA_ADI from ZIYARETCI where ID = :ID"), id).toString(),
             QStringLiteral("Öz Şirket"));

    // Exit 90 minutes later, cancelled: the visitor is inside as before.
    clock.advance(90 * 60);
    form = openForm(3);
    // 90 minutes after 09:15 gives SURE 1.5 hours. The grid shows it with two decimals as "1.50
    // Saat".
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->value(QStringLiteral("SURE")).toDouble(), 1.5);
    QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_sure")), QStringLiteral("1.50 Saat"));
    QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_kart_teslim")), QStringLiteral("TESLİM EDİLDİ"));
    QCOMPARE(cardState(f, 1), 1);  // nothing committed yet
    // Cancelling the exit rolls back CIKIS and SURE, so the checks below find the visit exactly as
    // it was before the form opened.
    form->cxButton2->click();
    QVERIFY(closes(form));
    QVERIFY(scalar(f, QStringLiteral("select CIKIS from ZIYARETCI where ID = :ID"), id).isNull());
    QCOMPARE(scalar(f, QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = :ID"), id).toInt(), 1);
    QCOMPARE(cardState(f, 1), 1);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 1);
    QVERIFY(dm->Tbl_Ziyaretci_Giris->isNull(QStringLiteral("CIKIS")));

    // Exit saved with the card kept by the visitor.
    form = openForm(3);
    // TESLIMI 1 records that the visitor left with the card. It therefore stays held (state 1)
    // after the exit is saved.
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
    form->cxButton1->click();
    QVERIFY(closes(form));
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = :ID"), id).toInt(), 2);
    QCOMPARE(scalar(f, QStringLiteral("select SURE from ZIYARETCI where ID = :ID"), id).toDouble(), 1.5);
    // The saved exit moves the visit from the inside list to the list of those who left.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 0);
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 1);
    QCOMPARE(cardState(f, 1), 1);

    // The card comes back later.
    visitors::z_kart_teslimiClick();
    // The command acts on the current row of the left list. It sets TESLIMI to 2, frees the card
    // (state 0) and reports with an information box.
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Ziyaretçi Kartı Teslim Alındı.")});
    QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(prompter.last().icon, ui::Icon::Information);
    QCOMPARE(scalar(f, QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = :ID"), id).toInt(), 2);
    QCOMPARE(cardState(f, 1), 0);

    // The exit was an error after all: inside again, holding the card.
    prompter.clear();
    visitors::z_cikis_iptalClick();
    QCOMPARE(prompter.count(), 0);
    // Cancelling the exit clears CIKIS, returns to inside (1), puts the card back in hand (TESLIMI
    // 1, state 1) and keeps the original GIRIS.
    QVERIFY(scalar(f, QStringLiteral("select CIKIS from ZIYARETCI where ID = :ID"), id).isNull());
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = :ID"), id).toInt(), 1);
    QCOMPARE(scalar(f, QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = :ID"), id).toInt(), 1);
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS from ZIYARETCI where ID = :ID"), id).toDateTime(), kMorning);
    QCOMPARE(cardState(f, 1), 1);
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 0);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 1);

    // Delete: No keeps it, Yes removes it for good and frees the card.
    prompter.queueAnswer(ui::Answer::No);
    // The first delete is answered No from the queue, so the row count stays at one.
    visitors::z_giris_silClick();
    QCOMPARE(prompter.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
    QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(prompter.last().icon, ui::Icon::Warning);
    QCOMPARE(prompter.last().buttons, ui::Buttons::YesNo);
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from ZIYARETCI")).toInt(), 1);
    prompter.queueAnswer(ui::Answer::Yes);
    // Answered Yes this time: the row is gone from the database and the list, and its card is free
    // again.
    visitors::z_giris_silClick();
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from ZIYARETCI")).toInt(), 0);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 0);
    QCOMPARE(cardState(f, 1), 0);
    QCOMPARE(prompter.unexpectedCount(), 0);
}

void TestVisitorCycle::modeShapes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("cards");
    // Correcting and exit list every card so a visit's current card, even one out or withdrawn,
    // can still be shown.
    const QStringList all{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};
    // Correcting or closing must show whatever card the visit holds.
    QTest::newRow("correct") << 1 << 360 << all;
    QTest::newRow("new: free cards in use only") << 2 << 360 << QStringList{QStringLiteral("K1")};
    // The exit form is 70 pixels taller than the other modes to hold the four exit rows.
    QTest::newRow("exit") << 3 << 430 << all;
}

void TestVisitorCycle::modeShapes()
{
    QFETCH(int, mode);
    QFETCH(int, height);
    QFETCH(QStringList, cards);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addCards(f);
    addVisit(f, 1, QStringLiteral("Cem Öz"), kMorning);
    openLists(dm);
    // Clock at 11:30, 2 h 15 min after the 09:15 entry, so the exit shows SURE 2.25.
    db::ScopedFixedClock clock(kMorning.addSecs(2 * 3600 + 15 * 60));

    auto form = openForm(mode);
    QCOMPARE(form->windowTitle(), QStringLiteral("Ziyaretçi Bilgi Girişi"));
    // Width is the same in every mode; only the height depends on the mode.
    QCOMPARE(form->size(), QSize(412, height));
    QCOMPARE(offeredCards(dm), cards);
    for (const QString &row : kExitRows)
        QCOMPARE(form->cxDBVerticalGrid1->row(row)->isVisible(), mode == 3);
    // Each mode opens with row 6 focused and its editor already active.
    QCOMPARE(form->cxDBVerticalGrid1->focusedRow()->objectName(), QStringLiteral("cxDBVerticalGrid1DBEditorRow6"));
    QVERIFY(form->cxDBVerticalGrid1->activeEditor());
    // Every visible row fits: the grid never scrolls.
    QVERIFY(form->cxDBVerticalGrid1->contentHeight() <= form->cxDBVerticalGrid1->height());
    if (mode == 3) {
        // The exit row shows the clock time as dd.MM.yyyy HH:mm. Trimming allows for padding in
        // the display text.
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_sure")), QStringLiteral("2.25 Saat"));
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("vg_cikis")).trimmed(),
                 QStringLiteral("13.03.2024 11:30"));
    }
    // A new entry shows the same clock time in row 7.
    if (mode == 2)
        QCOMPARE(form->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow7")).trimmed(),
                 QStringLiteral("13.03.2024 11:30"));

    // Screenshots are written only when the variable is set. A failed save then fails the test.
    const QString shots = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QVERIFY(form->grab().save(QDir(shots).filePath(QStringLiteral("ziyaretci_giris_mod%1.png").arg(mode))));

    form->cxButton2->click();
    QVERIFY(closes(form));
    // Cancelling also closes the card lookup.
    QVERIFY(!dm->Tbl_ZK_Liste->isActive());
    QCOMPARE(ZiyaretciGirisMode, mode);  // keeps its value
}

void TestVisitorCycle::cancelUndoesWhatWasPosted_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("correct") << 1;
    QTest::newRow("new") << 2;
    QTest::newRow("exit") << 3;
}

void TestVisitorCycle::cancelUndoesWhatWasPosted()
{
    QFETCH(int, mode);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 101, QStringLiteral("Cem Öz"), kMorning);  // clear of the generator's keys
    openLists(dm);

    auto form = openForm(mode);
    // Posted while the form is open, as a copy from the archive does.
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Hans Müller"));
    // Posting writes the change into the open transaction without committing it. Cancel must roll
    // it back whichever mode is open.
    dm->Tbl_Ziyaretci_Giris->post();
    form->cxButton2->click();
    QVERIFY(closes(form));
    // The database still holds one unchanged visit: no copy, no renamed visitor, no exit.
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from ZIYARETCI")).toInt(), 1);
    QCOMPARE(scalar(f, QStringLiteral("select ADI_SOYADI from ZIYARETCI")).toString(), QStringLiteral("Cem Öz"));
    QVERIFY(scalar(f, QStringLiteral("select CIKIS from ZIYARETCI")).isNull());
    // The list shows the database again, not what was rolled back.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 1);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Cem Öz"));
    // The list is back in browse state, not left in edit or insert.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->state(), db::Dataset::State::Browse);
}

void TestVisitorCycle::onlyTheButtonsCloseTheForm()
{
    CompanyFixture f;
    openLists(f.module());
    auto form = openForm(2);
    // close(), Escape and Return are all tried. Each is expected to leave the form open.
    form->close();
    QTest::keyClick(form.data(), Qt::Key_Escape);
    QTest::keyClick(form.data(), Qt::Key_Return);
    // The short wait lets any deferred close or delete run before the form is checked.
    QTest::qWait(20);
    QVERIFY(!form.isNull());
    QVERIFY(form->isVisible());
    form->cxButton2->click();
    QVERIFY(closes(form));
}

void TestVisitorCycle::formsAreNotOpenedOnRowsHeldElsewhere_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("correct") << 1;
    QTest::newRow("exit") << 3;
}

void TestVisitorCycle::formsAreNotOpenedOnRowsHeldElsewhere()
{
    QFETCH(int, mode);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Cem Öz"), kMorning);
    openLists(dm);
    ui::ScriptedPrompter prompter;

    // Another desk is registering this visitor's exit and has not saved yet.
    OtherDesk other(f.databasePath());
    // The true argument keeps the other desk's transaction open, so its lock on row 1 stays until
    // other.commit().
    other.run(QStringLiteral("update ZIYARETCI set ACIKLAMA = 'theirs' where ID = 1"), {}, true);

    // Told once, and the handler stops: no form, nothing pending.
    QVERIFY(!ui::guarded([&] { openForm(mode); }));
    // Exactly one message, with the application title as caption.
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY(prompter.last().text.startsWith(
        QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda değiştiriliyor. Biraz sonra tekrar deneyin.")));
    QCOMPARE(prompter.last().caption, ui::applicationTitle());
    QVERIFY(Frm_Ziyaretci_Giris == nullptr);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->state(), db::Dataset::State::Browse);
    // No transaction is left open and no lookup stays active after the refusal.
    QVERIFY(!dm->Transaction->isActive());
    QVERIFY(!dm->Tbl_ZK_Liste->isActive());

    // Once they are done, the form opens on the row as they left it.
    other.commit();
    auto form = openForm(mode);
    QVERIFY(form);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("theirs"));
    form->cxButton2->click();
    QVERIFY(closes(form));
}

void TestVisitorCycle::commandsOnVisitsChangedElsewhere_data()
{
    QTest::addColumn<QString>("before");      // how visit 1 stands when this desk reads it
    QTest::addColumn<QString>("theirs");      // what the other desk did meanwhile
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("check");       // a select of visit 1, as the other desk left it
    QTest::addColumn<QVariant>("expected");

    // The stale-row message each row expects, except the last row, whose message names the card
    // held by another visitor.
    const QString changed = QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş.");
    // Empty means no extra statement is run before this desk reads visit 1.
    const QString keptCard;  // left with card K1 still in hand
    // Marks the card as handed back (TESLIMI 2) before the lists are opened.
    const QString returnedCard = QStringLiteral("update ZIYARETCI set ZIYARETCI_KARTI_TESLIMI = 2 where ID = 1");
    // The visit is deleted after this desk read it, so the card return finds no row.
    QTest::newRow("card return of a visit deleted elsewhere")
        << keptCard << "delete from ZIYARETCI where ID = 1" << "z_kart_teslimiClick" << changed
        << "select count(*) from ZIYARETCI where ID = 1" << QVariant(0);
    QTest::newRow("card return already made elsewhere")
        << keptCard << returnedCard << "z_kart_teslimiClick" << changed
        << "select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = 1" << QVariant(2);
    // Exit cancelled by the other desk after this desk read it, so cancelling again here is
    // refused and GIRIS_CIKIS stays 1.
    QTest::newRow("exit cancelled elsewhere, then here")
        << keptCard << "update ZIYARETCI set GIRIS_CIKIS = 1, CIKIS = null where ID = 1" << "z_cikis_iptalClick"
        << changed << "select GIRIS_CIKIS from ZIYARETCI where ID = 1" << QVariant(1);
    // The card handed back at the exit went to a new visitor since.
    QTest::newRow("exit cancellation with the card in another hand")
        << returnedCard
        << "insert into ZIYARETCI (ID, ADI_SOYADI, GIRIS, ZIYARETCI_KART_ID) values (2, 'Yeni', current_timestamp, 1)"
        << "z_cikis_iptalClick" << "Bu ziyaretçi kartı başka bir ziyaretçide."
        << "select GIRIS_CIKIS from ZIYARETCI where ID = 1" << QVariant(2);
}

void TestVisitorCycle::commandsOnVisitsChangedElsewhere()
{
    QFETCH(QString, before);
    QFETCH(QString, theirs);
    QFETCH(QString, command);
    QFETCH(QString, told);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addCards(f);
    // Visit 1 left an hour after entering and is given card 1 on the next line.
    addVisit(f, 1, QStringLiteral("Cem Öz"), kMorning, kMorning.addSecs(3600));
    f.exec(QStringLiteral("update ZIYARETCI set ZIYARETCI_KART_ID = 1 where ID = 1"));
    // Applied before openLists, so this desk's lists hold the visit as it stands after it.
    if (!before.isEmpty())
        f.exec(before);
    openLists(dm);
    ui::ScriptedPrompter prompter;
    // Run after the lists are open, so the left list holds a stale row when the command runs.
    f.exec(theirs);

    // The command is looked up by name among the visitor handlers and run under guarded, which
    // catches the refusal.
    for (const auto &[name, handler] : visitors::visitorHandlers())
        if (name == command)
            ui::guarded(handler);

    // One box with what happened, no success message, nothing written.
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.last().text.startsWith(told), qPrintable(prompter.last().text));
    QCOMPARE(prompter.last().caption, ui::applicationTitle());
    QCOMPARE(scalar(f, check), expected);
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->state(), db::Dataset::State::Browse);
    QVERIFY(!dm->Transaction->isActive());
    // The list shows the database again.
    const int left = scalar(f, QStringLiteral("select count(*) from ZIYARETCI where GIRIS_CIKIS = 2")).toInt();
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), left);
}

void TestVisitorCycle::failedCommandLeavesNothingPending()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Ali"), kMorning, kMorning.addSecs(3600));
    addVisit(f, 2, QStringLiteral("Banu"), kMorning, kMorning.addSecs(7200));
    openLists(dm);
    db::Dataset *left = dm->Tbl_Ziyaretci_Cikis;
    ui::ScriptedPrompter prompter;

    // The cancellation of Ali's exit fails: the other desk holds the row.
    QVERIFY(left->locate(QStringLiteral("ID"), 1));
    OtherDesk other(f.databasePath());
    // The other desk holds row 1 with an uncommitted update, so cancelling Ali's exit fails.
    other.run(QStringLiteral("update ZIYARETCI set TEL = '1' where ID = 1"), {}, true);
    ui::guarded(visitors::z_cikis_iptalClick);
    QCOMPARE(prompter.texts().size(), 1);
    QCOMPARE(left->state(), db::Dataset::State::Browse);
    // Committing releases the lock before the next command runs on a different row.
    other.commit();

    // The next row and the next command carry nothing of it.
    QVERIFY(left->locate(QStringLiteral("ID"), 2));
    // Returning Banu's card succeeds with the usual message.
    ui::guarded(visitors::z_kart_teslimiClick);
    QCOMPARE(prompter.last().text, QStringLiteral("Ziyaretçi Kartı Teslim Alındı."));
    // Ali's row still shows the exit, so nothing of the failed cancellation was written.
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = 1")).toInt(), 2);
    QVERIFY(!scalar(f, QStringLiteral("select CIKIS from ZIYARETCI where ID = 1")).isNull());
}

void TestVisitorCycle::formEndsWhenTheConnectionIsLost_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Tamam") << true;
    QTest::newRow("İptal") << false;
}

void TestVisitorCycle::formEndsWhenTheConnectionIsLost()
{
    QFETCH(bool, save);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addVisit(f, 1, QStringLiteral("Cem Öz"), kMorning);
    openLists(dm);
    ui::ScriptedPrompter prompter;

    // The exit is posted, the form open, when the server goes away.
    auto form = openForm(3);
    OtherDesk other(f.databasePath());
    // Ends the connection behind this module's transaction while the exit is posted but
    // uncommitted.
    other.kill(dm->Transaction);
    (save ? form->cxButton1 : form->cxButton2)->click();
    QVERIFY(closes(form));
    // "&Tamam" says once what happened; "İ&ptal" had nothing to save.
    QCOMPARE(prompter.texts().size(), save ? 1 : 0);
    if (save)
        QVERIFY(prompter.last().text.startsWith(QStringLiteral("Veritabanı bağlantısı koptu")));
    // Either way the list is back in browse state.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->state(), db::Dataset::State::Browse);
    // The exit was not stored: the visit is still inside.
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = 1")).toInt(), 1);

    // The next action connects again and works.
    form = openForm(3);
    // Saving this time commits the exit: GIRIS_CIKIS 2, and the visit appears in the left list.
    form->cxButton1->click();
    QVERIFY(closes(form));
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = 1")).toInt(), 2);
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 1);
    // No new message on this successful run; the count stays as after the first attempt.
    QCOMPARE(prompter.texts().size(), save ? 1 : 0);
}

void TestVisitorCycle::textTooLongNamesTheField()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    openLists(dm);
    ui::ScriptedPrompter prompter;
    auto form = openForm(2);
    // The editor stops typing at the column's length.
    QVERIFY(form->cxDBVerticalGrid1->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // The editor's limit matches the 100-character column.
    QCOMPARE(editor->maxLength(), 100);
    // What comes in another way is refused with the field's caption, and
    // the form stays open to correct it.
    form->cxDBVerticalGrid1->revertEditor();
    // 101 characters, one over the limit, given with the field's caption in the message.
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ADI_SOYADI"), QString(101, QLatin1Char('a')));
    form->cxButton1->click();
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.last().text.startsWith(QStringLiteral("\"Adı Soyadı\" en fazla 100 karakter olabilir.")),
             qPrintable(prompter.last().text));
    QVERIFY(!form.isNull());
    // The refused save leaves the row in insert state with the form still open.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->state(), db::Dataset::State::Insert);
    form->cxButton2->click();
    QVERIFY(closes(form));
    // Cancelling afterwards leaves no visit in the database.
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from ZIYARETCI")).toInt(), 0);
}

void TestVisitorCycle::guardsOnEmptyLists()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    db::ScopedFixedClock clock(kMorning);
    ui::ScriptedPrompter prompter;
    openLists(dm);

    // Runs all five commands on the current lists. Only correcting and deleting show a message,
    // and no form is opened.
    const auto check = [&](const char *what) {
        visitors::z_giris_duzenleClick();
        visitors::z_giris_silClick();
        visitors::z_cikisClick();
        visitors::z_cikis_iptalClick();
        visitors::z_kart_teslimiClick();
        QVERIFY2(Frm_Ziyaretci_Giris == nullptr, what);
        // Only correcting and deleting say something.
        QCOMPARE(prompter.texts(),
                 (QStringList{QStringLiteral("Kayıt Bulunamadı !"), QStringLiteral("Silinecek kayıt bulunamadı !")}));
        for (const auto &m : prompter.messages()) {
            QCOMPARE(m.caption, QStringLiteral("Bilgi"));
            QCOMPARE(m.icon, ui::Icon::Information);
        }
        prompter.clear();
    };
    check("empty lists");

    // Lists that hold rows, narrowed by their filters to none: one inside
    // visitor whose name is filtered away, one who left yesterday with the
    // card, while the lower list shows today.
    addVisit(f, 1, QStringLiteral("Cem Öz"), kMorning);
    addVisit(f, 2, QStringLiteral("Ece Su"), kMorning.addDays(-1), kMorning.addDays(-1).addSecs(3600));
    // Both lists were opened before these inserts and must be read again to see them.
    dm->Tbl_Ziyaretci_Giris->fullRefresh();
    dm->Tbl_Ziyaretci_Cikis->fullRefresh();
    // The left list holds Ece's row from yesterday before any filter is set.
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 1);
    db::Filter byName;
    // No name begins with "zz", so the inside list filters down to no rows.
    byName.addCondition({QStringLiteral("ADI_SOYADI"), db::FilterCondition::Op::BeginsWith, QStringLiteral("zz")});
    dm->Tbl_Ziyaretci_Giris->setFilter(byName);
    db::Filter today;
    today.setPeriod(QStringLiteral("CIKIS"), db::Period::Today);
    // Today's period excludes Ece's exit from yesterday, so the left list also shows no rows.
    dm->Tbl_Ziyaretci_Cikis->setFilter(today);
    check("filtered lists");
    // Ece's row is untouched: still left, card still in hand, and no visit deleted.
    QCOMPARE(scalar(f, QStringLiteral("select GIRIS_CIKIS from ZIYARETCI where ID = 2")).toInt(), 2);
    QCOMPARE(scalar(f, QStringLiteral("select ZIYARETCI_KARTI_TESLIMI from ZIYARETCI where ID = 2")).toInt(), 1);
    QCOMPARE(scalar(f, QStringLiteral("select count(*) from ZIYARETCI")).toInt(), 2);
}

void TestVisitorCycle::exitMovedToYesterdayLeavesTodaysList()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    // Entered yesterday at 09:15 and still inside.
    addVisit(f, 1, QStringLiteral("Cem Öz"), kMorning.addDays(-1));
    openLists(dm);
    // The clock is fixed after the lists open. "Today" for the filter below is the fixed date.
    db::ScopedFixedClock clock(kMorning);
    db::Filter today;
    today.setPeriod(QStringLiteral("CIKIS"), db::Period::Today);
    dm->Tbl_Ziyaretci_Cikis->setFilter(today);

    auto form = openForm(3);
    // Exit yesterday at 17:15, eight hours after entry, so SURE becomes 8.0.
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("CIKIS"), kMorning.addDays(-1).addSecs(8 * 3600));
    form->cxButton1->click();
    QVERIFY(closes(form));
    // The visit leaves the inside list, and today's filter keeps it out of the left list.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->recordCount(), 0);
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 0);
    QCOMPARE(scalar(f, QStringLiteral("select SURE from ZIYARETCI")).toDouble(), 8.0);

    db::Filter yesterday;
    yesterday.setPeriod(QStringLiteral("CIKIS"), db::Period::Yesterday);
    // With yesterday's period, the left list shows the visit.
    dm->Tbl_Ziyaretci_Cikis->setFilter(yesterday);
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 1);
}

QTEST_MAIN(TestVisitorCycle)
#include "tst_visitor_cycle.moc"
