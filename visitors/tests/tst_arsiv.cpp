// The visitor archive opened from the entry form: "SEÇ" stores the archive's
// pending additions and copies the chosen visitor into the entry, which stays
// the entry form's to commit or roll back.

#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/CompanyFixture.h"
#include "visitors/Ziyaretci_Arsiv.h"
#include "visitors/Ziyaretci_Giris.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using testsupport::CompanyFixture;

namespace {

// Counts a table's rows directly in the database, not through the datasets.
int count(CompanyFixture &f, const QString &table)
{
    return f.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

QPointer<TFrm_Ziyaretci_Giris> openNewEntry(TFrm_DataModule *dm)
{
    // Both visit tables are opened before the form is created. Mode 2 makes the form start a new
    // entry, which the tests see as the entry dataset in insert state.
    dm->Tbl_Ziyaretci_Giris->open();
    dm->Tbl_Ziyaretci_Cikis->open();
    ZiyaretciGirisMode = 2;
    Frm_Ziyaretci_Giris = new TFrm_Ziyaretci_Giris;
    // With WA_DeleteOnClose a closed window is deleted, and closes() waits for that through the
    // QPointer.
    Frm_Ziyaretci_Giris->setAttribute(Qt::WA_DeleteOnClose);
    Frm_Ziyaretci_Giris->show();
    // qWait(0) lets queued events run, so the window is shown before the test touches it.
    QTest::qWait(0);
    return Frm_Ziyaretci_Giris;
}

QPointer<TFrm_Ziyaretci_Arsiv> openArchive(int mode)
{
    // The mode is set before creation because the parameterless constructor reads it.
    ZiyaretciArsivMode = mode;
    Frm_Ziyaretci_Arsiv = new TFrm_Ziyaretci_Arsiv;
    Frm_Ziyaretci_Arsiv->setAttribute(Qt::WA_DeleteOnClose);
    Frm_Ziyaretci_Arsiv->show();
    QTest::qWait(0);
    return Frm_Ziyaretci_Arsiv;
}

template <class W>
bool closes(QPointer<W> w)
{
    // Returns true once the window has been deleted, waiting at most 2000 ms.
    return QTest::qWaitFor([&] { return w.isNull(); }, 2000);
}

void addKnownVisitor(CompanyFixture &f)
{
    // KARA_LISTE 1 marks this visitor as black-listed. The name-button test shows that this mark
    // does not block choosing.
    f.exec(QStringLiteral("insert into ZIYARETCI_ARSIV (ID, ADI_SOYADI, KIMLIK_BELGE_TURU, KIMLIK_NO, FIRMA_ADI, "
                          "KARA_LISTE, TEL) values (1, 'Selin Aksoy', 'EHLİYET', 'U128', 'Anadolu Lojistik', 1, "
                          "'(537)777-8899')"));
}

}  // namespace

class TestArsiv : public QObject {
    Q_OBJECT

private slots:
    void addedVisitorChosenAndEntryCancelled();
    void chosenThroughTheNameButton();
    void nothingToChoose_data();
    void nothingToChoose();
};

void TestArsiv::addedVisitorChosenAndEntryCancelled()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    auto entry = openNewEntry(dm);
    db::Dataset *giris = dm->Tbl_Ziyaretci_Giris;
    // A telephone is typed into the entry before choosing, to show whether the archive's empty
    // telephone replaces it.
    giris->setValue(QStringLiteral("TEL"), QStringLiteral("555"));

    // Opened for anything but choosing, the archive has no "SEÇ".
    auto archive = openArchive(1);
    QVERIFY(!archive->cxButton5->isVisible());
    // cxButton2 closes the archive without choosing.
    archive->cxButton2->click();
    QVERIFY(closes(archive));

    archive = openArchive(3);
    QCOMPARE(archive->windowTitle(), QStringLiteral("Ziyaretçi Arşiv Tanımları"));
    QCOMPARE(archive->size(), QSize(764, 387));
    QCOMPARE(archive->cxGrid1->filterRowPrompt(), QStringLiteral("Filtreleme ve arama için burayı tıklayın"));
    QVERIFY(archive->cxButton5->isVisible());
    QCOMPARE(archive->cxButton5->text(), QStringLiteral("SEÇ"));
    // cxButton3 adds an archive row and sets ZiyaretciArsivChanged to 1 while the window is open.
    archive->cxButton3->click();
    QCOMPARE(ZiyaretciArsivChanged, 1);
    db::Dataset *arsiv = dm->Tbl_Ziyaretci_Arsiv;
    arsiv->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Hans Müller"));
    arsiv->setValue(QStringLiteral("KIMLIK_BELGE_TURU"), QStringLiteral("PASAPORT"));
    arsiv->setValue(QStringLiteral("KIMLIK_NO"), QStringLiteral("C01X00T47"));
    arsiv->setValue(QStringLiteral("FIRMA_ADI"), QStringLiteral("Müller GmbH"));
    // SEÇ stores the pending archive row, copies it into the entry and closes the archive. Closing
    // clears the global and resets the changed flag to 0.
    archive->cxButton5->click();
    QVERIFY(closes(archive));
    QVERIFY(Frm_Ziyaretci_Arsiv == nullptr);
    QCOMPARE(ZiyaretciArsivChanged, 0);

    // The new archive row is stored, the entry holds it but is not stored yet.
    QCOMPARE(f.scalar(QStringLiteral("select ADI_SOYADI from ZIYARETCI_ARSIV")).toString(),
             QStringLiteral("Hans Müller"));
    QCOMPARE(giris->state(), db::Dataset::State::Browse);
    QCOMPARE(giris->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Hans Müller"));
    QCOMPARE(giris->value(QStringLiteral("KIMLIK_BELGE_TURU")).toString(), QStringLiteral("PASAPORT"));
    QCOMPARE(giris->value(QStringLiteral("KIMLIK_NO")).toString(), QStringLiteral("C01X00T47"));
    QCOMPARE(giris->value(QStringLiteral("FIRMA_ADI")).toString(), QStringLiteral("Müller GmbH"));
    QVERIFY(giris->isNull(QStringLiteral("TEL")));  // the archive's empty telephone wins
    QCOMPARE(entry->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")),
             QStringLiteral("Hans Müller"));
    // Nothing reaches ZIYARETCI until the entry form commits.
    QCOMPARE(count(f, QStringLiteral("ZIYARETCI")), 0);
    QVERIFY(dm->Tbl_Ziyaretci_Arsiv->filter().isEmpty());

    // Cancelling the entry drops the copied values, but the archive row that SEÇ stored stays.
    entry->cxButton2->click();
    QVERIFY(closes(entry));
    QCOMPARE(count(f, QStringLiteral("ZIYARETCI")), 0);
    QCOMPARE(count(f, QStringLiteral("ZIYARETCI_ARSIV")), 1);
}

void TestArsiv::chosenThroughTheNameButton()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    addKnownVisitor(f);
    f.exec(QStringLiteral("insert into ZIYARETCI_ARSIV (ID, ADI_SOYADI) values (2, 'Cem Öz')"));
    // The mode is reset so that the value 3 checked afterwards can only have come from the name
    // button.
    ZiyaretciArsivMode = 0;
    auto entry = openNewEntry(dm);
    // Focusing the name row makes its editor active, and that editor's ellipsis button opens the
    // archive.
    QVERIFY(entry->cxDBVerticalGrid1->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")));
    auto *editor = qobject_cast<widgets::TextEditor *>(entry->cxDBVerticalGrid1->activeEditor());
    QVERIFY(editor && editor->button());

    // The archive runs modally; it is answered from inside its own loop.
    bool chose = false;
    // Queued before the click, this runs inside the archive's modal loop. The filter "sel" leaves
    // one of the two archive rows. If SEÇ did not close the window, cxButton2 closes it so that
    // the modal call returns.
    QTimer::singleShot(0, [&] {
        QPointer<TFrm_Ziyaretci_Arsiv> archive = Frm_Ziyaretci_Arsiv;
        if (!archive)
            return;
        if (archive->cxButton5->isVisible()) {
            // Turkish-aware: "SEL" finds "Selin"; the black-list mark does not stop the choice.
            archive->cxGrid1->setFilterRowText(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("sel"));
            chose = dm->Tbl_Ziyaretci_Arsiv->recordCount() == 1;
            archive->cxButton5->click();
        }
        if (archive)
            archive->cxButton2->click();
    });
    // This call returns only once the archive has closed.
    editor->button()->click();
    QVERIFY(chose);
    QVERIFY(Frm_Ziyaretci_Arsiv == nullptr);
    QCOMPARE(ZiyaretciArsivMode, 3);
    QCOMPARE(entry->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")),
             QStringLiteral("Selin Aksoy"));
    QCOMPARE(entry->cxDBVerticalGrid1->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow11")),
             QStringLiteral("(537)777-8899"));

    // cxButton1 commits the entry, so the chosen visitor's document type and company reach
    // ZIYARETCI.
    entry->cxButton1->click();
    QVERIFY(closes(entry));
    QCOMPARE(f.scalar(QStringLiteral("select ADI_SOYADI || '/' || KIMLIK_BELGE_TURU || '/' || FIRMA_ADI from ZIYARETCI"))
                 .toString(),
             QStringLiteral("Selin Aksoy/EHLİYET/Anadolu Lojistik"));
    // Reopened, the archive shows every visitor again.
    dm->Tbl_Ziyaretci_Arsiv->open();
    // A count of two means the choosing filter was not left on the table.
    QCOMPARE(dm->Tbl_Ziyaretci_Arsiv->recordCount(), 2);
    dm->Tbl_Ziyaretci_Arsiv->close();
}

void TestArsiv::nothingToChoose_data()
{
    QTest::addColumn<bool>("withRows");
    // There are two ways to have nothing to choose: no archive rows at all, or a filter that
    // matches none.
    QTest::newRow("empty archive") << false;
    QTest::newRow("filter leaves no row") << true;
}

void TestArsiv::nothingToChoose()
{
    QFETCH(bool, withRows);
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    if (withRows)
        addKnownVisitor(f);
    auto entry = openNewEntry(dm);
    dm->Tbl_Ziyaretci_Giris->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Ali Veli"));
    // The scripted prompter receives the message box, so the test can read its text, caption and
    // icon.
    ui::ScriptedPrompter prompter;
    auto archive = openArchive(3);
    if (withRows)
        archive->cxGrid1->setFilterRowText(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("zz"));
    archive->cxButton5->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Kayıt Bulunamadı !")});
    QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(prompter.last().icon, ui::Icon::Information);
    // This waits long enough for a close to happen, so the check below would catch one.
    QTest::qWait(20);
    QVERIFY(!archive.isNull());  // stays open
    // The entry is untouched: it is still being inserted, keeps its own name, and has no company
    // copied in.
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->state(), db::Dataset::State::Insert);
    QCOMPARE(dm->Tbl_Ziyaretci_Giris->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Ali Veli"));
    QVERIFY(dm->Tbl_Ziyaretci_Giris->isNull(QStringLiteral("FIRMA_ADI")));
    archive->cxButton2->click();
    QVERIFY(closes(archive));
    // Cancelling closes the entry without storing it.
    entry->cxButton2->click();
    QVERIFY(closes(entry));
}

QTEST_MAIN(TestArsiv)
#include "tst_arsiv.moc"
