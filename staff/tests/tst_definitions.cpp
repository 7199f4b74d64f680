// The definition windows: each change is written at once inside
// Transaction1, "&Tamam" commits it, "İ&ptal" rolls it back.

#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/ScriptedPrompter.h"
#include "staff/Departman.h"
#include "staff/Personel_Karti.h"
#include "tests/support/CompanyFixture.h"
#include "visitors/Ziyaretci_Giris.h"
#include "visitors/Ziyaretci_Karti.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

// The tests rely on this query seeing only committed rows: a visit posted but not committed counts
// as 0 here. The table name is concatenated into the SQL, so only fixed names are passed.
int count(CompanyFixture &f, const QString &table)
{
    return f.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

// Opens a window as the "Tanımlar" menu would, without a nested event loop.
template <class Form>
QPointer<Form> openWindow(Form *&reference)
{
    // The global is assigned as the menu would, so code that reaches the window through it works.
    // WA_DeleteOnClose makes closing delete the window, which is what nulls the returned QPointer.
    // qWait(0) lets the events queued by show() run once.
    reference = new Form;
    reference->setAttribute(Qt::WA_DeleteOnClose);
    reference->show();
    QTest::qWait(0);
    return QPointer<Form>(reference);
}

void closeAndWait(QPointer<QDialog> window)
{
    // Polls until the window has been deleted (deferred deletion after close), failing the test on
    // timeout. Callers pass the form's QDialog pointer.
    QTRY_VERIFY(window.isNull());
}

}  // namespace

class TestDefinitions : public QObject {
    Q_OBJECT

private slots:
    void addThenCancelStoresNothing();
    void addThenOkStoresEmptyRow();
    void nameTypedWhileEditingIsStoredByOk();
    void deleteThenCancelRestores();
    void deleteGuards();
    void commitLeavesEntryTransactionAlone();
    void cardChoiceRule();
    void departmentFilterStaysOnDataset();
    void staffFilterClearedOnExit();
    void rowChangedElsewhereIsRefusedTheRestSaved();
};

// A new row exists only in the dataset (recordCount 1) until "İ&ptal". After cancelling, the table
// is empty, the global is reset and the dataset is closed again.
void TestDefinitions::addThenCancelStoresNothing()
{
    CompanyFixture f;
    auto w = openWindow(Frm_Departman);
    w->cxButton3->click();
    QCOMPARE(f.module()->Tbl_Departman->recordCount(), 1);
    w->cxButton2->click();
    closeAndWait(w.data());
    QVERIFY(Frm_Departman == nullptr);
    QCOMPARE(count(f, QStringLiteral("DEPARTMAN")), 0);
    QVERIFY(!f.module()->Tbl_Departman->isActive());
}

// Two new rows are added and "&Tamam" commits both, even though neither has a name. The second
// row's ID is read while it is the current row, so the stored DEPARTMAN_ADI can be checked as
// NULL.
void TestDefinitions::addThenOkStoresEmptyRow()
{
    CompanyFixture f;
    auto w = openWindow(Frm_Departman);
    w->cxButton3->click();
    w->cxButton3->click();
    // The second new row is the focused one.
    const QVariant secondId = f.module()->Tbl_Departman->value(QStringLiteral("ID"));
    QCOMPARE(w->cxGrid1->focusedRow(), 1);
    w->cxButton1->click();
    closeAndWait(w.data());
    QCOMPARE(count(f, QStringLiteral("DEPARTMAN")), 2);
    QVERIFY(f.scalar(QStringLiteral("select DEPARTMAN_ADI from DEPARTMAN where ID = :ID"),
                     {{QStringLiteral("ID"), secondId}})
                .isNull());
}

void TestDefinitions::nameTypedWhileEditingIsStoredByOk()
{
    CompanyFixture f;
    auto w = openWindow(Frm_Departman);
    // The window must be active for QApplication::focusWidget to return the cell editor opened for
    // the new row.
    w->activateWindow();
    w->cxButton3->click();
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY2(editor, "the new row's name cell has its editor open");
    QTest::keyClicks(editor, QStringLiteral("Muhasebe "));
    editor->insert(QStringLiteral("Şubesi"));  // keyClicks takes Latin-1 only
    w->cxButton1->click();  // the editor still holds the focus
    closeAndWait(w.data());
    QCOMPARE(f.scalar(QStringLiteral("select DEPARTMAN_ADI from DEPARTMAN")).toString(),
             QStringLiteral("Muhasebe Şubesi"));
}

// The Yes answer is queued before the click so the confirmation is answered without blocking. The
// delete empties the dataset, and the cancel's rollback brings the row back in the table.
void TestDefinitions::deleteThenCancelRestores()
{
    CompanyFixture f;
    f.exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (1, 'Satış')"));
    ui::ScriptedPrompter prompter;
    prompter.queueAnswer(ui::Answer::Yes);
    auto w = openWindow(Frm_Departman);
    w->cxButton4->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Bu kaydı silmek istiyor musunuz?")});
    QCOMPARE(prompter.messages().first().caption, QStringLiteral("Dikkat"));
    QCOMPARE(f.module()->Tbl_Departman->recordCount(), 0);
    w->cxButton2->click();
    closeAndWait(w.data());
    QCOMPARE(count(f, QStringLiteral("DEPARTMAN")), 1);
}

// Covers both guards. With no rows there is only a warning captioned "Uyarı" and no question. With
// a row, a No answer keeps it (recordCount stays 1), and "&Tamam" then stores it.
void TestDefinitions::deleteGuards()
{
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    auto w = openWindow(Frm_Ziyaretci_Karti);
    w->cxButton4->click();  // no rows: warning only
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Silinecek kayıt bulunamadı !")});
    QCOMPARE(prompter.messages().first().caption, QStringLiteral("Uyarı"));
    w->cxButton3->click();
    prompter.queueAnswer(ui::Answer::No);
    w->cxButton4->click();  // answered No: nothing deleted
    QCOMPARE(f.module()->Tbl_Ziyaretci_Karti->recordCount(), 1);
    w->cxButton1->click();
    closeAndWait(w.data());
    QCOMPARE(count(f, QStringLiteral("ZIYARETCI_KARTI")), 1);
}

// The visit is posted under the data module's Transaction, while the department window commits
// only its own Transaction1. After the commit the department is stored but the visit is not, and
// rolling back Transaction discards the visit without touching the committed department.
void TestDefinitions::commitLeavesEntryTransactionAlone()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    // A visit being typed in an entry form, posted but not committed.
    dm->Tbl_Ziyaretci_Giris->open();
    dm->Tbl_Ziyaretci_Giris->insert();
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Ayşe Yılmaz"));
    dm->Tbl_Ziyaretci_Giris->post();

    auto w = openWindow(Frm_Departman);
    w->cxButton3->click();
    w->cxButton1->click();
    closeAndWait(w.data());
    QCOMPARE(count(f, QStringLiteral("DEPARTMAN")), 1);
    QCOMPARE(count(f, QStringLiteral("ZIYARETCI")), 0);  // still the entry form's to decide
    dm->Transaction->rollbackRetaining();
    QCOMPARE(count(f, QStringLiteral("ZIYARETCI")), 0);
    QCOMPARE(count(f, QStringLiteral("DEPARTMAN")), 1);
}

// Three cards cover each rule case: K1 qualifies, K2 is excluded by KART_DURUM 1, and K3 by
// AKTIF_PASIF 0. A fourth card K4 is stored with only its number, so its state and activity come
// from the table's defaults. The sorted KART_NO list read from Tbl_ZK_Liste must therefore be K1
// and K4.
void TestDefinitions::cardChoiceRule()
{
    CompanyFixture f;
    // Offered to a new entry only with KART_DURUM 0 and AKTIF_PASIF 1.
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (101, 'K1', 0, 1)"));
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (102, 'K2', 1, 1)"));
    f.exec(QStringLiteral("insert into ZIYARETCI_KARTI (ID, KART_NO, KART_DURUM, AKTIF_PASIF) values (103, 'K3', 0, 0)"));
    // A card added in the card window without state or activity.
    ui::ScriptedPrompter prompter;  // an error box must fail the test, not wait
    auto w = openWindow(Frm_Ziyaretci_Karti);
    w->cxButton3->click();
    f.module()->Tbl_Ziyaretci_Karti->setValue(QStringLiteral("KART_NO"), QStringLiteral("K4"));
    w->cxButton1->click();
    closeAndWait(w.data());

    // The visitor lists are open while the entry form is used.
    f.module()->Tbl_Ziyaretci_Giris->open();
    f.module()->Tbl_Ziyaretci_Cikis->open();
    ZiyaretciGirisMode = 2;
    auto form = openWindow(Frm_Ziyaretci_Giris);
    db::Dataset *choice = f.module()->Tbl_ZK_Liste;
    QStringList offered;
    for (int row = 0; row < choice->recordCount(); ++row)
        offered << choice->value(row, QStringLiteral("KART_NO")).toString();
    offered.sort();
    // K4 took the database's defaults: free and in use.
    QCOMPARE(offered, (QStringList{QStringLiteral("K1"), QStringLiteral("K4")}));
    // Lists the prompter's texts in the failure message, so an unexpected message box shows what
    // it said.
    QVERIFY2(prompter.count() == 0, qPrintable(prompter.texts().join(QLatin1Char('|'))));
    form->cxButton2->click();
    closeAndWait(form.data());
}

// A header filter chosen in the grid narrows the dataset itself to 1 of 2 rows. Reopening the
// dataset after the window has closed still yields 1.
void TestDefinitions::departmentFilterStaysOnDataset()
{
    CompanyFixture f;
    f.exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (1, 'Satış')"));
    f.exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (2, 'Muhasebe')"));
    auto w = openWindow(Frm_Departman);
    w->cxGrid1->applyHeaderFilter(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Satış"));
    QCOMPARE(f.module()->Tbl_Departman->recordCount(), 1);
    w->cxButton1->click();
    closeAndWait(w.data());
    // The department window does not clear its filter: later look-ups see it.
    f.module()->Tbl_Departman->open();
    QCOMPARE(f.module()->Tbl_Departman->recordCount(), 1);
    f.module()->Tbl_Departman->close();
}

// Runs once through "&Tamam" and once through "İ&ptal". Either way the staff and department
// datasets must be closed on exit, and reopening the staff dataset must show both rows without the
// filter.
void TestDefinitions::staffFilterClearedOnExit()
{
    CompanyFixture f;
    f.exec(QStringLiteral("insert into PERSONEL (ID, PERSONEL_ADI, SICIL_NO) values (1, 'Ilgın Işık', '100')"));
    f.exec(QStringLiteral("insert into PERSONEL (ID, PERSONEL_ADI, SICIL_NO) values (2, 'Cem Öz', '200')"));
    for (const bool ok : {true, false}) {
        auto w = openWindow(Frm_Personel);
        QVERIFY(f.module()->Tbl_Departman->isActive());
        // Turkish-aware: "ılg" finds "Ilgın".
        w->cxGrid1->setFilterRowText(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("ılg"));
        QCOMPARE(f.module()->Tbl_Personel->recordCount(), 1);
        (ok ? w->cxButton1 : w->cxButton2)->click();
        closeAndWait(w.data());
        QVERIFY(!f.module()->Tbl_Personel->isActive());
        QVERIFY(!f.module()->Tbl_Departman->isActive());
        f.module()->Tbl_Personel->open();
        QCOMPARE(f.module()->Tbl_Personel->recordCount(), 2);
        f.module()->Tbl_Personel->close();
    }
}

// The row with ID 101 is edited locally and then renamed directly in the database. The first
// "&Tamam" is refused with a single message, the dataset reloads the other value, and the window
// stays open. The second "&Tamam" commits the remaining work: the new department, giving 2 rows,
// with 101 keeping the other desk's name. Transaction1 is then no longer active.
void TestDefinitions::rowChangedElsewhereIsRefusedTheRestSaved()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    f.exec(QStringLiteral("insert into DEPARTMAN (ID, DEPARTMAN_ADI) values (101, 'Satış')"));
    ui::ScriptedPrompter prompter;
    auto w = openWindow(Frm_Departman);
    w->cxButton3->click();  // a new department, posted at once
    QVERIFY(dm->Tbl_Departman->locate(QStringLiteral("ID"), 101));
    dm->Tbl_Departman->setValue(QStringLiteral("DEPARTMAN_ADI"), QStringLiteral("Pazarlama"));
    // Another desk renamed it meanwhile.
    f.exec(QStringLiteral("update DEPARTMAN set DEPARTMAN_ADI = 'Satış ve Pazarlama' where ID = 101"));

    // Refused with the reason, the row shows theirs, the window stays open.
    w->cxButton1->click();
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY(prompter.last().text.startsWith(
        QStringLiteral("Bu kayıt başka bir bilgisayarda değiştirilmiş ya da silinmiş.")));
    QVERIFY(!w.isNull());
    QCOMPARE(dm->Tbl_Departman->value(QStringLiteral("DEPARTMAN_ADI")).toString(),
             QStringLiteral("Satış ve Pazarlama"));

    // The rest of the window's work is saved by the next "&Tamam".
    w->cxButton1->click();
    closeAndWait(w.data());
    QCOMPARE(count(f, QStringLiteral("DEPARTMAN")), 2);
    QCOMPARE(f.scalar(QStringLiteral("select DEPARTMAN_ADI from DEPARTMAN where ID = 101")).toString(),
             QStringLiteral("Satış ve Pazarlama"));
    QVERIFY(!dm->Transaction1->isActive());
}

QTEST_MAIN(TestDefinitions)
#include "tst_definitions.moc"
