// "Excel'e Aktar" and "Kolon Gizle/Göster" of the visitor list window on a
// real company database: the workbook read back with FreeXL holds what each
// list shows (visible columns in their order, rows as filtered and sorted,
// dates as dates, the stay length as a number); the file-name rule, the
// replace question, an unwritable folder, progress; the column chooser.

#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "reports/GridExport.h"
#include "reports/Kolon_Ayarla.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/XlsBook.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/WorkProgress.h"
#include "widgets/grid/DataGrid.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using testsupport::CompanyFixture;
using testsupport::XlsBook;
using testsupport::XlsCell;

namespace {

const QDateTime Now(QDate(2024, 5, 15), QTime(10, 0));

QStringList sheetRow(const XlsBook &book, int row)
{
    return book.rowTexts(0, row);
}

struct Desk {
    CompanyFixture f;
    ui::ScriptedPrompter prompter;
    db::ScopedFixedClock clock{Now};
    QTemporaryDir dir;
    TFrm_Ziyaretciler *w = nullptr;

    Desk()
    {
        platform::setApplicationFolder(dir.path());
        QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), dir.filePath(QStringLiteral("Resim_Yok.jpeg")));
        widgets::ListWindow::setListExporter(reports::exportGrid);
        // Three visitors inside, two who left today, one who left yesterday.
        visit(1, QStringLiteral("Şule Çelik"), Now.addSecs(-3 * 3600), {}, 1, QStringLiteral("0532 111"));
        visit(2, QStringLiteral("ılgın Işık"), Now.addSecs(-2 * 3600), {}, 2);
        visit(3, QStringLiteral("Ahmet Yılmaz"), Now.addSecs(-3600), {}, 1);
        visit(4, QStringLiteral("Ümit Öztürk"), Now.addSecs(-4 * 3600), Now.addSecs(-4 * 3600 + 5400), 2);
        visit(5, QStringLiteral("Zeynep Kaya"), Now.addSecs(-2 * 3600), Now.addSecs(-1800), 1);
        visit(6, QStringLiteral("Dünkü Ziyaretçi"), Now.addDays(-1), Now.addDays(-1).addSecs(600), 1);
    }
    ~Desk()
    {
        if (w) {
            w->FormCloseQuery();
            delete w;
            Frm_Ziyaretciler = nullptr;
        }
        widgets::ListWindow::setListExporter({});
        platform::setApplicationFolder(QString());
    }

    void visit(int id, const QString &name, const QDateTime &giris, const QDateTime &cikis, int count,
               const QString &tel = QString())
    {
        // The second visitor inside has handed the card back already.
        f.exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, TEL, GIRIS, CIKIS, GIRIS_CIKIS, ZIYARETCI_SAYISI, "
                              "ZIYARETCI_KARTI_TESLIMI) VALUES (:ID, :AD, :TEL, :GIRIS, :CIKIS, :GC, :SAYI, :TESLIM)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("AD"), name},
                {QStringLiteral("TEL"), tel.isEmpty() ? QVariant() : QVariant(tel)},
                {QStringLiteral("GIRIS"), giris},
                {QStringLiteral("CIKIS"), cikis.isValid() ? QVariant(cikis) : QVariant()},
                {QStringLiteral("GC"), cikis.isValid() ? 2 : 1},
                {QStringLiteral("SAYI"), count},
                {QStringLiteral("TESLIM"), id == 2 ? 2 : 1}});
    }

    void open()
    {
        w = new TFrm_Ziyaretciler;
        Frm_Ziyaretciler = w;
        w->resize(1100, 609);
        w->show();
        w->FormShow();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Presses an export button with the file name the dialog answers.
    void exportWith(QPushButton *button, const QString &fileName)
    {
        prompter.queueFileName(fileName);
        button->click();
    }
};

}  // namespace

class TestZiyaretcilerExport : public QObject {
    Q_OBJECT
private slots:
    void insideListAsShown();
    void leftListOfToday();
    void fileNameRuleAndReplaceQuestion();
    void unwritableFolder();
    void progressKeepsTheWindowResponsive();
    void chooserListsEveryColumn();
    void chooserChangesOneListAtOnce();
    void chooserKeptWithLayout();
};

// The inside list filtered, sorted, a column hidden and one moved: the
// workbook follows the grid, in the order and with the values it shows.
void TestZiyaretcilerExport::insideListAsShown()
{
    Desk d;
    d.open();
    widgets::DataGrid *g = d.w->cxGrid3;
    g->setFilterRowText(QStringLiteral("cxGridDBBandedTableView3Column11"), QStringLiteral("Teslim Edilmedi"));
    g->sortBy(QStringLiteral("cxGridDBBandedTableView3Column3"), widgets::SortOrder::Ascending);
    g->setColumnVisible(QStringLiteral("cxGridDBBandedTableView3Column5"), false);   // "Firma Adı"
    g->moveColumn(g->findColumn(QStringLiteral("cxGridDBBandedTableView3Column16")), 3);   // "Ziyaretçi" to the front
    QCOMPARE(g->rowCount(), 2);
    QVERIFY(d.w->cxButton3->isEnabled());

    d.exportWith(d.w->cxButton3, d.path(QStringLiteral("iceridekiler.xls")));
    QCOMPARE(d.prompter.unexpectedCount(), 0);
    QCOMPARE(d.prompter.count(), 0);   // no message after the export
    QCOMPARE(d.prompter.asked().first().filter, QStringLiteral("Microsoft Excel Belgesi (*.xls)|*.xls"));
    QCOMPARE(d.prompter.asked().first().defaultSuffix, QStringLiteral("xls"));

    const XlsBook book(d.path(QStringLiteral("iceridekiler.xls")));
    QStringList captions;
    for (int c : g->visualColumns())
        if (g->isColumnVisible(c) && !g->column(c).iconColumn)
            captions << g->column(c).caption;
    QVERIFY(!captions.contains(QStringLiteral("Firma Adı")));
    QCOMPARE(sheetRow(book, 0), captions);
    QCOMPARE(book.rowCount(0), 3);
    const int name = int(captions.indexOf(QStringLiteral("Ziyaretçi Adı Soyadı")));
    const int entry = int(captions.indexOf(QStringLiteral("Giriş Zamanı")));
    const int count = int(captions.indexOf(QStringLiteral("Ziyaretçi")));
    const int card = int(captions.indexOf(QStringLiteral("Ziyaretçi Kartı Teslimi")));
    const int phone = int(captions.indexOf(QStringLiteral("Telefon")));
    // By name, not by entry time (Şule came first).
    QCOMPARE(book.cell(0, 1, name).text, QStringLiteral("Ahmet Yılmaz"));
    QCOMPARE(book.cell(0, 2, name).text, QStringLiteral("Şule Çelik"));
    QCOMPARE(book.cell(0, 2, entry).kind, XlsCell::Kind::DateTime);
    QCOMPARE(book.cell(0, 2, entry).text, QStringLiteral("2024-05-15 07:00:00"));
    QCOMPARE(book.cell(0, 2, count).kind, XlsCell::Kind::Number);
    QCOMPARE(book.cell(0, 2, count).number, 1.0);
    QCOMPARE(book.cell(0, 2, card).text, QStringLiteral("Teslim Edilmedi"));
    QCOMPARE(book.cell(0, 2, phone).text, QStringLiteral("0532 111"));
    QCOMPARE(book.cell(0, 1, phone).kind, XlsCell::Kind::Empty);
}

// Right after the window opens, the lower list holds today's exits only; the
// stay length arrives as a number, not as "1,50 Saat".
void TestZiyaretcilerExport::leftListOfToday()
{
    Desk d;
    d.open();
    d.exportWith(d.w->cxButton4, d.path(QStringLiteral("cikanlar.xls")));
    const XlsBook book(d.path(QStringLiteral("cikanlar.xls")));
    const QStringList captions = sheetRow(book, 0);
    QCOMPARE(captions.first(), QStringLiteral("Çıkış Zamanı"));
    QCOMPARE(captions.last(), QStringLiteral("Süre"));
    QCOMPARE(book.rowCount(0), 3);
    const int name = int(captions.indexOf(QStringLiteral("Ziyaretçi Adı Soyadı")));
    QCOMPARE(book.cell(0, 1, name).text, QStringLiteral("Ümit Öztürk"));
    QCOMPARE(book.cell(0, 2, name).text, QStringLiteral("Zeynep Kaya"));
    const XlsCell exit = book.cell(0, 1, 0);
    QCOMPARE(exit.kind, XlsCell::Kind::DateTime);
    QCOMPARE(exit.text, QStringLiteral("2024-05-15 07:30:00"));
    const XlsCell stay = book.cell(0, 1, int(captions.size()) - 1);
    QCOMPARE(stay.kind, XlsCell::Kind::Number);
    QCOMPARE(stay.number, 1.5);
}

void TestZiyaretcilerExport::fileNameRuleAndReplaceQuestion()
{
    Desk d;
    d.open();
    // A typed ".txt" is written as ".xls" beside it, under the same base name.
    d.exportWith(d.w->cxButton3, d.path(QStringLiteral("rapor.txt")));
    QVERIFY(QFile::exists(d.path(QStringLiteral("rapor.xls"))));
    QVERIFY(!QFile::exists(d.path(QStringLiteral("rapor.txt"))));
    QCOMPARE(d.prompter.count(), 0);

    // That name now lands on an existing file: asked first; "Hayır" keeps it.
    d.prompter.queueAnswer(ui::Answer::No);
    d.exportWith(d.w->cxButton4, d.path(QStringLiteral("rapor.txt")));
    QCOMPARE(d.prompter.count(), 1);
    QCOMPARE(d.prompter.last().text,
             QStringLiteral("\"%1\" dosyası zaten var.\nDeğiştirmek istiyor musunuz?")
                 .arg(QDir::toNativeSeparators(d.path(QStringLiteral("rapor.xls")))));
    QCOMPARE(d.prompter.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(d.prompter.last().buttons, ui::Buttons::YesNo);
    QCOMPARE(sheetRow(XlsBook(d.path(QStringLiteral("rapor.xls"))), 0).first(), QStringLiteral("Giriş Zamanı"));
    // "Evet" replaces it with the other list.
    d.prompter.queueAnswer(ui::Answer::Yes);
    d.exportWith(d.w->cxButton4, d.path(QStringLiteral("rapor.txt")));
    QCOMPARE(sheetRow(XlsBook(d.path(QStringLiteral("rapor.xls"))), 0).first(), QStringLiteral("Çıkış Zamanı"));
    // The name chosen in the dialog itself was confirmed there.
    d.exportWith(d.w->cxButton3, d.path(QStringLiteral("rapor.xls")));
    QCOMPARE(d.prompter.count(), 2);
    QCOMPARE(sheetRow(XlsBook(d.path(QStringLiteral("rapor.xls"))), 0).first(), QStringLiteral("Giriş Zamanı"));

    // A cancelled dialog writes nothing and asks nothing.
    const QStringList before = QDir(d.dir.path()).entryList(QDir::Files);
    d.exportWith(d.w->cxButton3, QString());
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files), before);
    QCOMPARE(d.prompter.count(), 2);
}

void TestZiyaretcilerExport::unwritableFolder()
{
    Desk d;
    d.open();
    const QString target = d.path(QStringLiteral("silinmis-klasor/liste.xls"));
    d.exportWith(d.w->cxButton3, target);
    QCOMPARE(d.prompter.count(), 1);
    QCOMPARE(d.prompter.last().icon, ui::Icon::Error);
    QVERIFY2(d.prompter.last().text.startsWith(QStringLiteral("Dosya oluşturulamadı: ") + QDir::toNativeSeparators(target)),
             qPrintable(d.prompter.last().text));
    QVERIFY(d.prompter.last().text.contains(QStringLiteral("Klasör bulunamadı")));
    QVERIFY(!QFile::exists(target));
}

// While a list is written the progress window is up and events get through
// (the windows repaint); "İptal" there stops the export and writes nothing.
void TestZiyaretcilerExport::progressKeepsTheWindowResponsive()
{
    Desk d;
    d.open();
    const int delay = widgets::WorkProgress::showDelay();
    widgets::WorkProgress::setShowDelay(0);
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
            seen = progress->objectName();
            progress->cancel();
        }
    });
    d.exportWith(d.w->cxButton3, d.path(QStringLiteral("iptal.xls")));
    widgets::WorkProgress::setShowDelay(delay);
    QCOMPARE(seen, QStringLiteral("WorkProgress"));
    QVERIFY(!QFile::exists(d.path(QStringLiteral("iptal.xls"))));
    QCOMPARE(QDir(d.dir.path()).entryList({QStringLiteral("iptal*")}, QDir::Files), QStringList());
    QCOMPARE(d.prompter.count(), 0);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::overrideCursor());
}

namespace {

// Opens the chooser with a button and runs `act` on it while it is shown.
void withChooser(QPushButton *button, const std::function<void(TFrm_Kolon_Ayarla *)> &act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(Frm_Kolon_Ayarla);
        act(Frm_Kolon_Ayarla);
        ran = true;
        if (Frm_Kolon_Ayarla)
            Frm_Kolon_Ayarla->cxButton2->click();
    });
    button->click();
    QVERIFY(ran);
    QVERIFY(!Frm_Kolon_Ayarla);
}

QStringList itemTexts(const QListWidget *list, Qt::CheckState *state = nullptr, int index = -1)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    if (state)
        *state = list->item(index)->checkState();
    return out;
}

}  // namespace

// Every column, the icon column's blank caption and hidden ones included;
// checking a hidden one shows it; all unchecked leaves none, listed so again.
void TestZiyaretcilerExport::chooserListsEveryColumn()
{
    Desk d;
    d.open();
    widgets::DataGrid *g = d.w->cxGrid2;
    g->setColumnVisible(QStringLiteral("cxGridDBBandedTableView1Column3"), false);   // "Telefon"
    withChooser(d.w->cxButton8, [&](TFrm_Kolon_Ayarla *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Kolon Gizle/Göster"));
        QCOMPARE(f->size(), QSize(323, 368));
        QListWidget *list = f->cxCheckListBox2;
        QCOMPARE(list->count(), g->columnCount());
        QCOMPARE(list->item(0)->text(), QStringLiteral(" "));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Çıkış Zamanı"));
        const int phone = int(itemTexts(list).indexOf(QStringLiteral("Telefon")));
        QCOMPARE(list->item(phone)->checkState(), Qt::Unchecked);
        QCOMPARE(list->item(phone + 1)->checkState(), Qt::Checked);
        list->item(phone)->setCheckState(Qt::Checked);
        QVERIFY(g->isColumnVisible(QStringLiteral("cxGridDBBandedTableView1Column3")));
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    });
    for (int c = 0; c < g->columnCount(); ++c)
        QVERIFY(!g->isColumnVisible(c));
    // Reopened, the chooser lists them all, unchecked.
    withChooser(d.w->cxButton8, [&](TFrm_Kolon_Ayarla *f) {
        QCOMPARE(f->cxCheckListBox2->count(), g->columnCount());
        for (int i = 0; i < f->cxCheckListBox2->count(); ++i)
            QCOMPARE(f->cxCheckListBox2->item(i)->checkState(), Qt::Unchecked);
        // The close box closes as "Kapat" does.
        f->close();
    });
}

// Unchecking "Telefon" for the inside list hides it there at once; the list
// of those who left keeps it.
void TestZiyaretcilerExport::chooserChangesOneListAtOnce()
{
    Desk d;
    d.open();
    withChooser(d.w->btn8, [&](TFrm_Kolon_Ayarla *f) {
        const int phone = int(itemTexts(f->cxCheckListBox2).indexOf(QStringLiteral("Telefon")));
        f->cxCheckListBox2->item(phone)->setCheckState(Qt::Unchecked);
        QVERIFY(!d.w->cxGrid3->isColumnVisible(QStringLiteral("cxGridDBBandedTableView3Column4")));
    });
    QVERIFY(!d.w->cxGrid3->isColumnVisible(QStringLiteral("cxGridDBBandedTableView3Column4")));
    QVERIFY(d.w->cxGrid2->isColumnVisible(QStringLiteral("cxGridDBBandedTableView1Column3")));
    QCOMPARE(d.prompter.count(), 0);
}

// The chooser's change is part of the grid's stored layout.
void TestZiyaretcilerExport::chooserKeptWithLayout()
{
    Desk d;
    d.open();
    withChooser(d.w->btn8, [&](TFrm_Kolon_Ayarla *f) {
        const int firm = int(itemTexts(f->cxCheckListBox2).indexOf(QStringLiteral("Firma Adı")));
        f->cxCheckListBox2->item(firm)->setCheckState(Qt::Unchecked);
    });
    const QString zg = platform::settingsFile(QStringLiteral("ZG"));
    QDir().mkpath(platform::settingsFolder());
    d.w->cxGrid3->storeLayout(zg);

    TFrm_Ziyaretciler again;
    QVERIFY(again.cxGrid3->isColumnVisible(QStringLiteral("cxGridDBBandedTableView3Column5")));
    again.cxGrid3->restoreLayout(zg);
    QVERIFY(!again.cxGrid3->isColumnVisible(QStringLiteral("cxGridDBBandedTableView3Column5")));
    QVERIFY(again.cxGrid3->isColumnVisible(QStringLiteral("cxGridDBBandedTableView3Column4")));
}

QTEST_MAIN(TestZiyaretcilerExport)
#include "tst_ziyaretciler_export.moc"
