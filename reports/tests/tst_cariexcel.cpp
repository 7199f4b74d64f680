// The staff import window on a real company database: what lands in
// PERSONEL (committed, seen from another connection), the messages the
// operator gets, and what happens when the file or a value is refused.

#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"
#include "platform/ScriptedPrompter.h"
#include "reports/cariexcel/StaffImport.h"
#include "reports/cariexcel/cariexcel.h"
#include "reports/tests/XlsFixtures.h"
#include "reports/xls/ChildProcessSheet.h"
#include "reports/xls/XlsWriter.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

using testsupport::TestDb;
using Columns = reports::StaffColumns;

namespace {

// The expected strings of each test row are compared field by field in this order.
const QStringList staffFields = {"SICIL_NO", "PERSONEL_ADI", "UNVANI", "CINSIYET", "KAT", "ODA", "DAHILI"};
// With all seven at -1 the import still adds one row per spreadsheet row, but with every one of
// these fields NULL, as the "every column -1" case expects.
const Columns none = {-1, -1, -1, -1, -1, -1, -1};

// Rows 2..5 of the staff spreadsheet; each column holds values of its own so
// that a field filled from the wrong column shows.
QVector<QVariantList> sheetRows() {
    // The second entry has a text registry number, NULL cells and a padded room value, which the
    // expected data shows kept as it is ("  12 "). The last entry is reached only by ranges that
    // end at 5 or beyond.
    return {
        {1001, "Ayşe Öztürk", "Müdür", "BAYAN", 3, "301", 2301},
        {"S-002", "İsmail Işık", "Şef", "ERKEK", QVariant(), "  12 ", QVariant()},
        {1003, "Çağla Ünal", QVariant(), "BAYAN", 1, QVariant(), 2303},
        {1004, "Fazla Satır", "Uzman", "ERKEK", 2, "204", 2304},
    };
}

void writeStaffSheet(const QString &path, const QVector<QVariantList> &rows) {
    xls::XlsWriter w;
    w.setHeader({"Sicil No", "Adı Soyadı", "Ünvanı", "Cinsiyet", "Kat", "Oda", "Dahili"});
    // Data row r goes to zero-based row r + 1, under the header, which the import's one-based
    // numbering calls row r + 2; so the first entry is row 2.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.setCell(r + 1, c, rows[r][c]);
    w.save(path);
}

}  // namespace

class TestCariExcel : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TFrm_DataModule> m_module;
    QString m_path;

    QString sheetPath() const { return m_db->folder() + QStringLiteral("/personel.xls"); }

    // PERSONEL as another workstation sees it: committed rows only.
    QVector<QVariantMap> committedStaff() const {
        // Using a second connection, not the data module's, is what keeps rows that are posted but
        // uncommitted out of the result.
        db::Database other;
        other.setDatabaseName(m_path);
        other.setPassword(QString::fromLatin1(TestDb::password));
        other.open();
        db::Transaction t(&other);
        db::Query q(&t, QStringLiteral("select * from personel order by id"));
        q.exec();
        QVector<QVariantMap> rows;
        while (q.next()) {
            QVariantMap row;
            // The three extra columns are read to check the generated key and the table's
            // defaults.
            for (const QString &f : staffFields + QStringList{"ID", "AKTIF_PASIF", "DEPARTMAN_ID"})
                row[f] = q.value(f);
            rows << row;
        }
        q.close();
        // The transaction is committed and the connection closed before returning, so each call
        // opens and ends its own connection.
        t.commit();
        other.close();
        return rows;
    }

    // Runs the import as the operator does: column and row editors, the
    // button, the chosen file.
    QPointer<TFrm_Cari_Excel> clickImport(const Columns &columns, int first, int last, ui::ScriptedPrompter &prompter,
                                          const QString &fileName) {
        // This is a QPointer because the window frees itself once it closes after a finished
        // import; callers test isNull() to see whether it closed.
        QPointer<TFrm_Cari_Excel> w = new TFrm_Cari_Excel;
        QSpinBox *editors[] = {w->cxSpinEdit1, w->cxSpinEdit2, w->cxSpinEdit3, w->cxSpinEdit4,
                               w->cxSpinEdit5, w->cxSpinEdit6, w->cxSpinEdit7};
        // editors[i] takes columns[i], so the order of StaffColumns follows cxSpinEdit1 to
        // cxSpinEdit7.
        for (int i = 0; i < 7; ++i)
            editors[i]->setValue(columns[i]);
        w->cxSpinEdit30->setValue(first);
        w->cxSpinEdit31->setValue(last);
        w->show();
        // The file name is queued before the click so that the import's open-file question is
        // answered from the script; cancelledDialogDoesNothing passes an empty name to answer it
        // as cancelled.
        prompter.queueFileName(fileName);
        w->cxButton1->click();
        QTest::qWait(1);   // a closed window is freed by the event loop
        return w;
    }

private slots:
    // Points the sheet reader at the program given by ZT_XLS_READER, once for the whole test case.
    void initTestCase() { xls::setXlsReaderProgram(QStringLiteral(ZT_XLS_READER)); }
    // Each test gets a fresh company database and a data module opened on it, so no rows carry
    // over between tests.
    void init() {
        m_db = std::make_unique<TestDb>();
        m_path = m_db->createCompanyDatabase();
        m_module = std::make_unique<TFrm_DataModule>();
        m_module->Database->setDatabaseName(m_path);
        m_module->Database->open();
    }
    void cleanup() {
        // The data module, whose connection is open on m_path, is released before the TestDb that
        // created that database.
        m_module.reset();
        m_db.reset();
    }

    void importsTheRange_data() {
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QVector<QStringList>>("expected");   // per row, the seven fields; "" = NULL

        QTest::newRow("rows 2-4, registry number and name")
            << Columns{1, 2, -1, -1, -1, -1, -1} << 2 << 4
            << QVector<QStringList>{{"1001", "Ayşe Öztürk", "", "", "", "", ""},
                                    {"S-002", "İsmail Işık", "", "", "", "", ""},
                                    {"1003", "Çağla Ünal", "", "", "", "", ""}};
        QTest::newRow("every field from its column")
            << Columns{1, 2, 3, 4, 5, 6, 7} << 2 << 3
            << QVector<QStringList>{{"1001", "Ayşe Öztürk", "Müdür", "BAYAN", "3", "301", "2301"},
                                    {"S-002", "İsmail Işık", "Şef", "ERKEK", "", "  12 ", ""}};
        QTest::newRow("fields from other columns")
            << Columns{7, 1, 6, -1, 2, -1, -1} << 5 << 5
            << QVector<QStringList>{{"2304", "1004", "204", "", "Fazla Satır", "", ""}};
        // Three rows whose seven fields are all NULL.
        QTest::newRow("every column -1") << none << 2 << 4
                                         << QVector<QStringList>(3, QStringList(7, QString()));
        // Row 6 lies past the sheet's last row (5), yet a second row with every field NULL is
        // still expected.
        QTest::newRow("past the last spreadsheet row")
            << Columns{1, 2, -1, -1, -1, -1, -1} << 5 << 6
            << QVector<QStringList>{{"1004", "Fazla Satır", "", "", "", "", ""}, QStringList(7, QString())};
        // When last is below first nothing is imported, but the completion notice is still checked
        // below, as it is for every case.
        QTest::newRow("end before start") << Columns{1, 2, -1, -1, -1, -1, -1} << 4 << 2 << QVector<QStringList>{};
    }
    void importsTheRange() {
        QFETCH(Columns, columns);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QVector<QStringList>, expected);
        writeStaffSheet(sheetPath(), sheetRows());

        ui::ScriptedPrompter prompter;
        QPointer<TFrm_Cari_Excel> w = clickImport(columns, first, last, prompter, sheetPath());

        QCOMPARE(prompter.asked().first().kind, ui::ScriptedPrompter::Asked::Kind::OpenFile);
        QCOMPARE(prompter.asked().first().defaultSuffix, QStringLiteral("xls"));
        QVERIFY(prompter.asked().first().filter.contains(QStringLiteral("*.xls")));
        // Exactly one message must appear, so no warning or error came before the completion
        // notice.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Aktarım İşlemi Tamamlandı.")});
        QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(prompter.last().icon, ui::Icon::Information);
        QTRY_VERIFY2(w.isNull(), "the window closes after the import");
        // No override cursor may remain once the import has finished.
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // Committed: another connection sees every row, keys from the
        // generator, the table's defaults in the fields not imported.
        const QVector<QVariantMap> rows = committedStaff();
        // committedStaff sorts by ID, so comparing in this order requires the generated keys to
        // follow the sheet order.
        QCOMPARE(rows.size(), expected.size());
        for (int r = 0; r < rows.size(); ++r) {
            for (int f = 0; f < staffFields.size(); ++f) {
                const QVariant v = rows[r].value(staffFields[f]);
                // An empty expected string stands for NULL, so a field stored as "" instead of
                // NULL fails here.
                if (expected[r][f].isEmpty())
                    QVERIFY2(v.isNull(), qPrintable(QStringLiteral("row %1 %2: %3").arg(r).arg(staffFields[f], v.toString())));
                else
                    QCOMPARE(v.toString(), expected[r][f]);
            }
            QVERIFY(rows[r].value("ID").toLongLong() > 0);
            if (r > 0)
                QVERIFY(rows[r].value("ID").toLongLong() > rows[r - 1].value("ID").toLongLong());
            QCOMPARE(rows[r].value("AKTIF_PASIF").toInt(), 1);
            QVERIFY(rows[r].value("DEPARTMAN_ID").isNull());
        }
        // The staff window below lists them already.
        db::Dataset *personel = m_module->Tbl_Personel;
        QVERIFY(personel->isActive());
        // The data module's PERSONEL dataset is open and already holds as many records as were
        // imported, without the test refreshing it.
        QCOMPARE(personel->recordCount(), int(expected.size()));
        QCOMPARE(personel->state(), db::Dataset::State::Browse);
    }

    // Changes typed in the staff window before the import are committed
    // with it: the import commits the definition transaction they share.
    void commitsWhatTheStaffWindowHadPending() {
        writeStaffSheet(sheetPath(), sheetRows());
        db::Dataset *personel = m_module->Tbl_Personel;
        // A row appended and posted through the module's dataset stays pending in its transaction
        // until something commits it.
        personel->open();
        personel->append();
        personel->setValue(QStringLiteral("PERSONEL_ADI"), QStringLiteral("Elle Eklenen"));
        personel->post();

        ui::ScriptedPrompter prompter;
        clickImport({1, 2, -1, -1, -1, -1, -1}, 2, 2, prompter, sheetPath());
        QStringList names;
        for (const QVariantMap &row : committedStaff())
            names << row.value("PERSONEL_ADI").toString();
        // The hand-entered row comes first by ID, followed by the single imported row, sheet row
        // 2.
        QCOMPARE(names, (QStringList{"Elle Eklenen", "Ayşe Öztürk"}));
    }

    void cancelledDialogDoesNothing() {
        ui::ScriptedPrompter prompter;
        // The empty file name answers the open-file dialog as cancelled.
        QPointer<TFrm_Cari_Excel> w = clickImport({1, 2, -1, -1, -1, -1, -1}, 2, 4, prompter, QString());
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.count(), 0);
        QVERIFY(!w.isNull());
        QVERIFY(w->isVisible());
        // Cancelling leaves the staff dataset unopened and the window open.
        QVERIFY(!m_module->Tbl_Personel->isActive());
        QVERIFY(committedStaff().isEmpty());
        // The window did not close itself, so the test deletes it.
        delete w;
    }

    // A file that is no workbook, or a damaged one the reader crashes on:
    // the operator reads which file, the program goes on, nothing is imported.
    void unreadableFileImportsNothing_data() {
        QTest::addColumn<bool>("crashesTheReader");
        QTest::newRow("text file") << false;
        QTest::newRow("damaged workbook") << true;
    }
    void unreadableFileImportsNothing() {
        QFETCH(bool, crashesTheReader);
        const QString path = m_db->folder() + QStringLiteral("/liste.xls");
        if (crashesTheReader) {
            // The fixture alters a good workbook and returns false if the file could not be opened
            // or the record it alters was not found exactly once.
            QVERIFY(fixtures::writeWorkbookFreeXlCrashesOn(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A semicolon-separated text file saved under an .xls name.
            f.write("Sicil No;Adı Soyadı\n1001;Ayşe\n");
        }

        ui::ScriptedPrompter prompter;
        QPointer<TFrm_Cari_Excel> w = clickImport({1, 2, -1, -1, -1, -1, -1}, 2, 4, prompter, path);
        // The message names only the file, not its folder.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Dosya okunamadı: liste.xls")});
        QCOMPARE(prompter.last().icon, ui::Icon::Error);
        // The error's caption is the application title, unlike the "Bilgi" caption of the
        // completion notice.
        QCOMPARE(prompter.last().caption, ui::applicationTitle());
        QVERIFY(!w.isNull());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The dataset may be left closed or opened empty; either way it holds no rows.
        QVERIFY(!m_module->Tbl_Personel->isActive() || m_module->Tbl_Personel->isEmpty());
        QVERIFY(committedStaff().isEmpty());
        delete w;
    }

    // A value the column refuses stops the import there: the rows before it
    // stay posted but uncommitted, the refused row is not left pending, and
    // the window stays open with the normal cursor.
    void refusedValueStopsTheImport() {
        QVector<QVariantList> rows = sheetRows();
        // rows[2] is sheet row 4, so sheet rows 2 and 3 are posted before this value is refused.
        rows[2][3] = QStringLiteral("BELİRTİLMEMİŞ CİNSİYET");   // CINSIYET holds 10 characters
        writeStaffSheet(sheetPath(), rows);

        ui::ScriptedPrompter prompter;
        // Column 4 feeds the gender field, so the third row imported is the one refused.
        QPointer<TFrm_Cari_Excel> w = clickImport({1, 2, -1, 4, -1, -1, -1}, 2, 5, prompter, sheetPath());
        QCOMPARE(prompter.count(), 1);
        QCOMPARE(prompter.last().icon, ui::Icon::Error);
        QVERIFY(!prompter.texts().contains(QStringLiteral("Aktarım İşlemi Tamamlandı.")));
        QVERIFY(!w.isNull());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        db::Dataset *personel = m_module->Tbl_Personel;
        QCOMPARE(personel->state(), db::Dataset::State::Browse);
        // Two records, sheet rows 2 and 3, are seen through the module's own transaction only.
        QCOMPARE(personel->recordCount(), 2);
        QVERIFY(committedStaff().isEmpty());
        // The staff window's "İ&ptal" then drops them.
        m_module->Transaction1->rollbackRetaining();
        personel->fullRefresh();
        QCOMPARE(personel->recordCount(), 0);
        delete w;
    }

    void startRowGuard() {
        ui::ScriptedPrompter prompter;
        // A start row of 0 is refused before any file question, so run() returns false and the
        // only prompt recorded is the warning.
        QVERIFY(!reports::StaffImport(m_module->Tbl_Personel).run(nullptr, {1, -1, -1, -1, -1, -1, -1}, 0, 3));
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !")});
        QCOMPARE(prompter.last().caption, QString());
        QCOMPARE(prompter.last().icon, ui::Icon::Warning);
        QCOMPARE(prompter.last().buttons, ui::Buttons::Ok);
    }

    void windowLayoutAndKeys() {
        ui::ScriptedPrompter prompter;
        QPointer<TFrm_Cari_Excel> w = new TFrm_Cari_Excel;
        QCOMPARE(w->windowTitle(), QStringLiteral("Excel'den Veri Al"));
        QCOMPARE(w->size(), QSize(454, 325));
        // The window has neither close nor minimise/maximise buttons; it is left with Kapat or
        // Esc.
        QVERIFY(!(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        for (int i : {1, 2, 3, 4, 5, 6, 7, 30, 31}) {
            auto *s = w->findChild<QSpinBox *>(QStringLiteral("cxSpinEdit%1").arg(i));
            QVERIFY(s);
            // The column editors start at -1 (not imported) and the row editors 30 and 31 start at
            // 1.
            const int start = i < 30 ? -1 : 1;
            QCOMPARE(s->minimum(), start);
            QCOMPARE(s->value(), start);
        }
        QCOMPARE(w->findChild<QPushButton *>("cxButton1")->text(), QStringLiteral("Excel'den Aktar"));
        QCOMPARE(w->findChild<QPushButton *>("cxButton2")->text(), QStringLiteral("Kapat"));
        QStringList labels;
        for (QLabel *l : w->findChildren<QLabel *>())
            labels << l->text();
        for (const char *text : {"Sicil No :", "Adı Soyadı :", "Ünvanı", "Cinsiyeti (Erkek/Bayan):", "Kat :", "Oda :",
                                 "Dahili :", "Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);

        // Enter moves on, even from a button, without pressing it.
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->cxSpinEdit1->setFocus();
        // Return and Enter both move focus to the next control instead of acting.
        QTest::keyClick(w->cxSpinEdit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->cxSpinEdit2);
        w->cxSpinEdit31->setFocus();
        QTest::keyClick(w->cxSpinEdit31, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), w->cxButton1);
        // Return on the import button moves on without pressing it; the empty asked() list below
        // shows that no file question was asked.
        QTest::keyClick(w->cxButton1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->cxButton2);
        QVERIFY(prompter.asked().isEmpty());
        // Esc closes the window, which frees itself.
        QTest::keyClick(w->cxButton2, Qt::Key_Escape);
        QTRY_VERIFY(w.isNull());

        // The show operation keeps the global while the window is open.
        bool seen = false;
        // ShowCariExcelForm does not return while its window is open, so the visibility check and
        // the Kapat click are queued to run from inside it.
        QTimer::singleShot(0, [&] {
            seen = Frm_Cari_Excel && Frm_Cari_Excel->isVisible();
            if (Frm_Cari_Excel)
                Frm_Cari_Excel->cxButton2->click();
        });
        ShowCariExcelForm();
        QVERIFY(seen);
        // The global is cleared once the window has gone.
        QTRY_COMPARE(Frm_Cari_Excel, nullptr);
    }
};

QTEST_MAIN(TestCariExcel)
#include "tst_cariexcel.moc"
