// Prepared pages leaving the program: the export formats read back by their
// own readers (pdftotext, pdfinfo, odt2txt, the image readers), files that
// are complete or absent, printing a page range, and the preview window's
// navigation, zoom, export and mail.

#include "platform/ScriptedPrompter.h"
#include "platform/Shell.h"
#include "reports/engine/Builder.h"
#include "reports/engine/ReportError.h"
#include "reports/export/Exports.h"
#include "reports/tables/TableError.h"
#include "tests/support/XlsBook.h"
#include "reports/preview/PageView.h"
#include "reports/preview/PreviewWindow.h"
#include "reports/tests/MemoryDataset.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QListView>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace reports;

namespace {

// Runs a program and waits up to 60 s. On a timeout or a non-zero exit it returns a marker holding
// the program's stderr instead of its output, so the caller's contains checks fail and print the
// reason.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the whole file as UTF-8 text.
QString readText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Builds a 6 mm tall object at the top of its band, at horizontal position x with the given width.
ReportObject cell(const QString &name, const QString &text, double x, double width)
{
    ReportObject o;
    o.name = name;
    o.text = text;
    o.rect = QRectF(x, 0, width, 6);
    return o;
}

// Visitors on a portrait page with a header row, then one landscape page.
struct Fixture {
    MemoryDataset list{{"AD", "FIRMA", "SURE"}};
    PreparedReport report;

    // Rows cycle through three names: Turkish capitals and small letters, one with a semicolon,
    // and one with double quotes. FIRMA counts from 1 and SURE is 1234.5 plus the row index.
    explicit Fixture(int rows = 3)
    {
        const QStringList names{QStringLiteral("İŞĞÜÖÇ ışğüöç"), QStringLiteral("fiş; ofis"), QStringLiteral("\"Kuzey\" Ltd.")};
        for (int i = 0; i < rows; ++i)
            list.append({names[i % 3], QStringLiteral("Firma %1").arg(i + 1), 1234.5 + i});
        DatasetMap datasets;
        datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
        auto t = std::make_shared<ReportTemplate>();
        t->title = QStringLiteral("Ziyaretçi Listesi");
        ReportPage first = defaultPage();
        Band header;
        header.kind = BandKind::PageHeader;
        header.height = 6;
        header.objects = {cell("B1", "Adı Soyadı", 0, 60), cell("B2", "Firma", 60, 50), cell("B3", "Süre", 110, 30)};
        Band data;
        data.kind = BandKind::MasterData;
        data.dataset = QStringLiteral("Fr_Rapor_Ust");
        data.height = 6;
        ReportObject hours = cell("A3", "[Fr_Rapor_Ust.SURE]", 110, 30);
        hours.format = QStringLiteral(",0.00 Saat");
        data.objects = {cell("A1", "[Fr_Rapor_Ust.AD]", 0, 60), cell("A2", "[Fr_Rapor_Ust.FIRMA]", 60, 50), hours};
        // Each data row carries an 8 x 8 red JPEG picture at x 150, 6 mm square.
        ReportObject photo;
        photo.kind = ObjectKind::Picture;
        photo.rect = QRectF(150, 0, 6, 6);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer buffer(&photo.imageData);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "JPEG");
        data.objects << photo;
        first.bands = {header, data};
        // The second page is landscape and holds only a report title band with one text.
        ReportPage second = defaultPage(QStringLiteral("Sayfa2"));
        second.setup.landscape = true;
        Band note;
        note.kind = BandKind::ReportTitle;
        note.objects = {cell("N", "Son sayfa", 0, 80)};
        second.bands = {note};
        t->pages << first << second;
        // The report is built once at construction, and every test exports or previews it.
        report = buildReport(t, datasets);
    }
};

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void pdfHasSearchableTextAndOurName();
    void rowAndColumnFormats_data();
    void rowAndColumnFormats();
    void documentFormats();
    void spreadsheetKeepsTypes();
    void imagesOnePerPage_data();
    void imagesOnePerPage();
    void filesAreCompleteOrAbsent();
    void printsThePageRange();
    void previewNavigatesAndZooms();
    void previewExportsAndMails();
    void previewWithoutPages();
};

void TestPreview::pdfHasSearchableTextAndOurName()
{
    Fixture f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("rapor.pdf");
    writePdf(f.report, pdf);
    // -layout keeps the page layout in the text output, and "-" sends the text to stdout.
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    for (const char *expected : {"İŞĞÜÖÇ ışğüöç", "fiş; ofis", "\"Kuzey\" Ltd.", "1,234.50 Saat", "Son sayfa"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    const QString info = run("pdfinfo", {"-f", "1", "-l", "2", pdf});
    // The PDF's Creator must name the program and its Title must be the template title.
    QVERIFY2(info.contains(QStringLiteral("Ziyaretçi Takip")), qPrintable(info));   // Creator
    QVERIFY(info.contains(QStringLiteral("Ziyaretçi Listesi")));                     // Title
    // 595 x 842 points is A4 portrait. The pattern also accepts 841 and decimal parts.
    QVERIFY2(info.contains(QRegularExpression("Page +1 size: +595(\\.\\d+)? x 84[12]")), qPrintable(info));   // A4 portrait
    QVERIFY(info.contains(QRegularExpression("Page +2 size: +84[12](\\.\\d+)? x 595")));   // then landscape
}

void TestPreview::rowAndColumnFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Fields are separated by semicolons and lines end in CRLF. A field holding ; or " is quoted,
    // with inner quotes doubled. The landscape page's single text fills the first column and
    // leaves the others empty.
    QTest::newRow("csv") << "csv"
                         << QStringLiteral("Adı Soyadı;Firma;Süre\r\n"
                                           "İŞĞÜÖÇ ışğüöç;Firma 1;1,234.50 Saat\r\n"
                                           "\"fiş; ofis\";Firma 2;1,235.50 Saat\r\n"
                                           "\"\"\"Kuzey\"\" Ltd.\";Firma 3;1,236.50 Saat\r\n"
                                           "Son sayfa;;\r\n");
    // Columns are padded with spaces to fixed widths, and a form feed starts the second page.
    QTest::newRow("txt") << "txt"
                         << QStringLiteral("Adı Soyadı              Firma              Süre\n"
                                           "İŞĞÜÖÇ ışğüöç           Firma 1            1,234.50 Saat\n"
                                           "fiş; ofis               Firma 2            1,235.50 Saat\n"
                                           "\"Kuzey\" Ltd.            Firma 3            1,236.50 Saat\n"
                                           "\fSon sayfa\n");
}

void TestPreview::rowAndColumnFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("rapor." + format);
    // An empty options argument is passed, and the file is written at path under the format's
    // name.
    exportFormat(format)->write(f.report, path, {});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    if (format == "csv") {
        // With the byte order mark, spreadsheet programs read the Turkish letters right.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The three bytes of the byte order mark are dropped so the rest can be compared as text.
        bytes.remove(0, 3);
    }
    QCOMPARE(QString::fromUtf8(bytes), expected);
}

void TestPreview::documentFormats()
{
    Fixture f;
    QTemporaryDir dir;
    writeOdt(f.report, dir.filePath("rapor.odt"));
    const QString odt = run("odt2txt", {"--encoding=UTF-8", dir.filePath("rapor.odt")});
    for (const char *expected : {"İŞĞÜÖÇ ışğüöç", "\"Kuzey\" Ltd.", "1,236.50 Saat", "Son sayfa"})
        QVERIFY2(odt.contains(QString::fromUtf8(expected)), qPrintable(odt));

    writeHtml(f.report, dir.filePath("rapor.html"));
    const QString html = readText(dir.filePath("rapor.html"));
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The double quotes must be escaped as &quot; in the text between the tags.
    QVERIFY(html.contains(QStringLiteral(">&quot;Kuzey&quot; Ltd.<")));
    QVERIFY(html.contains(QStringLiteral(">İŞĞÜÖÇ ışğüöç<")));
    // There is one picture per data row, three in all, embedded as PNG data even though the source
    // bytes are JPEG.
    QCOMPARE(html.count(QStringLiteral("src=\"data:image/png;base64,")), 3);   // the pictures, as PNG
    // Each prepared page becomes one div of class p, two in all.
    QCOMPARE(html.count(QStringLiteral("<div class=\"p\"")), 2);
}

void TestPreview::spreadsheetKeepsTypes()
{
    Fixture f;
    QTemporaryDir dir;
    exportFormat("xls")->write(f.report, dir.filePath("rapor.xls"), {});
    const testsupport::XlsBook book(dir.filePath("rapor.xls"));
    QCOMPARE(book.rowTexts(0, 0), QStringList({"Adı Soyadı", "Firma", "Süre"}));
    // The hours appear as 1235.5, the raw number, and not as the formatted text seen in the other
    // exports.
    QCOMPARE(book.rowTexts(0, 2), QStringList({"fiş; ofis", "Firma 2", "1235.5"}));
    QCOMPARE(book.cell(0, 2, 2).kind, testsupport::XlsCell::Kind::Number);   // the hours as a number
    // The landscape page's text starts the next row, with the other two cells empty.
    QCOMPARE(book.rowTexts(0, 4), QStringList({"Son sayfa", "", ""}));
}

// The file suffix differs from the format name for jpeg and tiff.
void TestPreview::imagesOnePerPage_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png") << "png" << "png";
    QTest::newRow("jpeg") << "jpeg" << "jpg";
    QTest::newRow("bmp") << "bmp" << "bmp";
    QTest::newRow("tiff") << "tiff" << "tif";
}

// Each page goes to its own file, and the second page's file gets _2 before the suffix.
void TestPreview::imagesOnePerPage()
{
    QFETCH(QString, format);
    QFETCH(QString, suffix);
    Fixture f;
    QTemporaryDir dir;
    exportFormat(format)->write(f.report, dir.filePath("rapor." + suffix), {});
    QImageReader first(dir.filePath("rapor." + suffix));
    QImageReader second(dir.filePath("rapor_2." + suffix));
    // At 150 dpi, 210 mm is about 1240 px and 297 mm about 1754 px. The landscape page swaps the
    // two.
    QCOMPARE(first.size(), QSize(1240, 1754));   // A4 at 150 dpi
    QCOMPARE(second.size(), QSize(1754, 1240));
    const QImage page = first.read();
    QVERIFY(!page.isNull());
    // The picture of the first row is drawn where it stands (150 mm from the left margin).
    const QColor inPhoto = page.pixelColor(int((10 + 153) / 25.4 * 150), int((10 + 6 + 3) / 25.4 * 150));
    // The loose limits leave room for JPEG colour drift inside a red square.
    QVERIFY2(inPhoto.red() > 200 && inPhoto.green() < 80, qPrintable(inPhoto.name()));
}

void TestPreview::filesAreCompleteOrAbsent()
{
    // 120 rows give a PDF of several pages, so writing can be stopped part-way through.
    Fixture f(120);
    QTemporaryDir dir;
    const QString path = dir.filePath("rapor.pdf");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("önceki");
    old.close();

    // Cancelled half-way: the file before stays, nothing else is left behind.
    QVERIFY_THROWS_EXCEPTION(Cancelled, writePdf(f.report, path, [](int done, int) { return done < 1; }));
    QCOMPARE(readText(path), QStringLiteral("önceki"));
    // Only the earlier rapor.pdf may remain; no partial or temporary file may be left in the
    // folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"rapor.pdf"});

    // A folder that cannot hold the file: a Turkish error naming it.
    const QString notAFolder = dir.filePath("rapor.pdf/alt.pdf");
    try {
        writePdf(f.report, notAFolder);
        QFAIL("written into a file as if it were a folder");
    } catch (const tables::Error &e) {
        QVERIFY2(e.message().contains("alt.pdf"), qPrintable(e.message()));
    }
}

void TestPreview::printsThePageRange()
{
    Fixture f(100);   // 100 rows: three portrait pages, then the landscape one
    QCOMPARE(f.report.pages.size(), 4);
    PreviewWindow preview(f.report);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("yazici.pdf"));
    // Pages 2 to 4 are printed, so the printed PDF holds three pages, the last one landscape.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 4);
    preview.printTo(printer);
    const QString info = run("pdfinfo", {"-f", "1", "-l", "3", dir.filePath("yazici.pdf")});
    QVERIFY2(info.contains(QRegularExpression("Pages: +3\\n")), qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("Ziyaretçi Takip")));   // the printer's PDF names us too
    QVERIFY(info.contains(QRegularExpression("Page +3 size: +84[12](\\.\\d+)? x 595")));
    const QString text = run("pdftotext", {dir.filePath("yazici.pdf"), "-"});
    // Firma 46 is on page 2 and Firma 45 on page 1, so finding one and not the other shows page 1
    // was left out.
    QVERIFY(text.contains(QStringLiteral("Firma 46")));
    QVERIFY(!text.contains(QStringLiteral("Firma 45")));   // page 1 left out
    QVERIFY(text.contains(QStringLiteral("Son sayfa")));
}

void TestPreview::previewNavigatesAndZooms()
{
    Fixture f(100);
    PreviewWindow preview(f.report);
    preview.resize(1000, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    PageView *view = preview.pageView();
    // The page list has one row per prepared page.
    QCOMPARE(preview.lvSayfalar->model()->rowCount(), 4);
    QCOMPARE(view->currentPage(), 0);
    // On the first page the previous-page action is disabled.
    QVERIFY(!preview.actOnceki->isEnabled());

    preview.actSonraki->trigger();
    QCOMPARE(view->currentPage(), 1);
    // The spin box counts pages from 1, while currentPage counts from 0.
    QCOMPARE(preview.sbSayfa->value(), 2);
    preview.actSon->trigger();
    QCOMPARE(view->currentPage(), 3);
    QVERIFY(!preview.actSonraki->isEnabled());
    // Setting the spin box moves the view to page index 2, and the page list selection follows.
    preview.sbSayfa->setValue(3);
    QCOMPARE(view->currentPage(), 2);
    QCOMPARE(preview.lvSayfalar->currentIndex().row(), 2);

    const QStringList zooms{"Sayfa Genişliği", "Tüm Sayfa", "%50", "%75", "%100", "%150", "%200"};
    for (int i = 0; i < zooms.size(); ++i)
        QCOMPARE(preview.cbZoom->itemText(i), zooms[i]);
    // Index 4 is "%100". At 100% the page is drawn at 96 dpi, so 210 mm becomes about 794 px.
    preview.setZoomIndex(4);
    QCOMPARE(view->zoomPercent(), 100.0);
    QCOMPARE(view->pageImage(0).width(), qRound(210 / 25.4 * 96));
    preview.setZoomIndex(1);   // a whole page in sight
    QVERIFY(view->pageImage(0).height() <= view->viewport()->height());
    preview.setZoomIndex(0);   // the widest page (the landscape one) as wide as the view
    QVERIFY(view->pageImage(3).width() <= view->viewport()->width());
    // More than three quarters of the viewport width shows that the fit does not leave the page
    // too small.
    QVERIFY(view->pageImage(3).width() > view->viewport()->width() * 3 / 4);
    QCOMPARE(view->currentPage(), 2);   // zooming keeps the page in sight
}

void TestPreview::previewExportsAndMails()
{
    Fixture f;
    PreviewWindow preview(f.report);
    // Queued file names answer the save dialogs in place of an operator.
    ui::ScriptedPrompter prompter;
    QTemporaryDir dir;

    // Saving: the extension is added when the name has none; a cancelled dialog writes nothing.
    prompter.queueFileName(dir.filePath("kayit"));
    QVERIFY(preview.exportTo(*exportFormat("pdf")));
    QVERIFY(QFile::exists(dir.filePath("kayit.pdf")));
    QCOMPARE(prompter.asked().last().filter, QStringLiteral("PDF Belgesi (*.pdf)|*.pdf"));
    // An empty name acts as a cancelled dialog. exportTo then returns false and no CSV file
    // appears.
    prompter.queueFileName(QString());
    QVERIFY(!preview.exportTo(*exportFormat("csv")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kayit.pdf"});

    // Mail: a PDF of the report is handed to the mail program; when none takes
    // it, the operator is told where the file is.
    platform::RecordingShell shell;
    platform::Shell::setInstance(&shell);
    QVERIFY(preview.sendMail());
    QCOMPARE(shell.mails.size(), 1);
    QCOMPARE(shell.mails[0].subject, QStringLiteral("Ziyaretçi Listesi"));
    QVERIFY(shell.mails[0].attachment.endsWith("/Ziyaretçi Listesi.pdf"));
    QVERIFY(run("pdftotext", {shell.mails[0].attachment, "-"}).contains(QStringLiteral("fiş; ofis")));
    shell.result = false;
    QVERIFY(!preview.sendMail());
    // The shell instance is reset because shell lives on this test's stack.
    platform::Shell::setInstance(nullptr);
    QVERIFY(prompter.last().text.contains(QStringLiteral("E-posta programı açılamadı")));
    // The failure message must name the attachment path in native separators, so the operator can
    // find the file.
    QVERIFY(prompter.last().text.contains(QDir::toNativeSeparators(shell.mails[1].attachment)));
    // Each attachment's whole folder is removed once the checks are done.
    QDir(QFileInfo(shell.mails[0].attachment).absolutePath()).removeRecursively();
    QDir(QFileInfo(shell.mails[1].attachment).absolutePath()).removeRecursively();
}

void TestPreview::previewWithoutPages()
{
    PreparedReport empty;
    PreviewWindow preview(empty);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // With no pages the view's current page is -1, and printing, saving and mailing are all
    // disabled.
    QCOMPARE(preview.pageView()->currentPage(), -1);
    QVERIFY(!preview.actYazdir->isEnabled());
    QVERIFY(!preview.actKaydet->isEnabled());
    QVERIFY(!preview.actEposta->isEnabled());
    QVERIFY(!preview.grab().isNull());   // paints its notice without a page to draw
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
