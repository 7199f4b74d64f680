// Spreadsheet files: what XlsWriter writes must come back through XlsReader
// (FreeXL) and open in a real spreadsheet program; .xlsx workbooks are read
// from their first tab; unreadable files fail with a clear message.

#include "reports/tests/XlsFixtures.h"
#include "reports/xls/ChildProcessSheet.h"
#include "reports/xls/XlsError.h"
#include "reports/xls/XlsReader.h"
#include "reports/xls/XlsWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Turkish letters in both cases, dotted and dotless i among them. Several tests use this text, so
// an encoding slip in the writer or the reader shows up as a changed string.
const QString turkish = QStringLiteral("Ayşe Öztürk ığüşçö İĞÜŞÇÖ");

// Writes a zip whose entries may sit in folders ("xl/workbook.xml").
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries) {
    // libgsf must be initialised before its objects are created; calling it here lets writeZip be
    // used on its own.
    gsf_init();
    GsfOutput *sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    QVERIFY(sink);
    GsfOutfile *zip = gsf_outfile_zip_new(sink, nullptr);
    // The zip outfile wraps the sink, so the local reference is dropped here; the sink is closed
    // through the zip at the end.
    g_object_unref(sink);
    QVERIFY(zip);
    // Maps each folder path with a trailing slash to its outfile. A folder shared by several
    // entries, such as "xl/", is then created once and reused.
    QMap<QString, GsfOutfile *> folders;
    for (const auto &entry : entries) {
        const QStringList parts = entry.first.split(QLatin1Char('/'));
        GsfOutfile *parent = zip;
        QString folder;
        // Walks every part but the last, building "xl/" and then "xl/worksheets/" for
        // "xl/worksheets/sheet2.xml". Each folder is created inside the one before it.
        for (int i = 0; i + 1 < parts.size(); ++i) {
            folder += parts[i] + QLatin1Char('/');
            if (!folders.contains(folder))
                folders[folder] = GSF_OUTFILE(gsf_outfile_new_child(parent, parts[i].toUtf8().constData(), TRUE));
            parent = folders[folder];
        }
        // The last part is the file itself; FALSE makes it a plain entry, not a folder.
        GsfOutput *file = gsf_outfile_new_child(parent, parts.last().toUtf8().constData(), FALSE);
        gsf_output_write(file, size_t(entry.second.size()), reinterpret_cast<const guint8 *>(entry.second.constData()));
        gsf_output_close(file);
        g_object_unref(file);
    }
    QStringList order = folders.keys();
    // Sorting by path length, longest first, closes "xl/worksheets/" before "xl/". Each folder is
    // closed before the one that holds it, and the zip itself is closed last.
    std::sort(order.begin(), order.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &f : order) {
        gsf_output_close(GSF_OUTPUT(folders[f]));
        g_object_unref(folders[f]);
    }
    gsf_output_close(GSF_OUTPUT(zip));
    g_object_unref(zip);
}

// Reads the entry xl/<folder>/<name> from a zip file. When the file is not a zip or the entry is
// missing, the result is empty, just like an empty entry.
QByteArray zipEntry(const QString &path, const char *folder, const char *name) {
    GsfInput *file = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    if (!file)
        return {};
    GsfInfile *zip = gsf_infile_zip_new(file, nullptr);
    g_object_unref(file);
    if (!zip)
        return {};
    QByteArray bytes;
    if (GsfInput *in = gsf_infile_child_by_vname(zip, "xl", folder, name, nullptr)) {
        // The buffer is sized from the entry's own size and filled with a single read.
        bytes.resize(qsizetype(gsf_input_size(in)));
        gsf_input_read(in, size_t(bytes.size()), reinterpret_cast<guint8 *>(bytes.data()));
        g_object_unref(in);
    }
    g_object_unref(zip);
    return bytes;
}

// The message the reader gives for a file; empty when it reads the file.
QString readError(const QString &path) {
    // Constructing the reader reads the whole file. Any failure arrives as xls::Error and is
    // returned as its message; other exception types are not caught.
    try {
        xls::XlsReader r(path);
        return QString();
    } catch (const xls::Error &e) {
        return e.message();
    }
}

// The parts of a workbook made by Excel 2007 and later whose first tab (not
// sheet1.xml) holds the rows given as the inside of its <sheetData>.
QList<QPair<QString, QByteArray>> workbookParts(const QByteArray &sheetData) {
        // workbook.xml lists "Personel" first but points it at rId2, which is sheet2.xml.
        // sheet1.xml holds "yanlış sayfa", so reading the wrong sheet shows up in A1. Style index
        // 1 uses built-in format 14, index 2 the custom format 164, and index 3 built-in format
        // 20. Shared string 1 is rich text in two runs plus a phonetic guide, and is expected as
        // the two runs joined without the guide.
        const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
        return {
                     {QStringLiteral("[Content_Types].xml"),
                      head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                             "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
                     {QStringLiteral("_rels/.rels"),
                      head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                             "</Relationships>"},
                     {QStringLiteral("xl/workbook.xml"),
                      head + "<workbook " + ns + " xmlns:r=\"" + rel + "\"><sheets>"
                             "<sheet name=\"Personel\" sheetId=\"2\" r:id=\"rId2\"/>"
                             "<sheet name=\"Diğer\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"),
                      head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                             "<Relationship Id=\"rId2\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
                             "<Relationship Id=\"rId3\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                             "<Relationship Id=\"rId4\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
                             "</Relationships>"},
                     {QStringLiteral("xl/styles.xml"),
                      head + "<styleSheet " + ns + "><numFmts count=\"1\">"
                             "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm:ss\"/></numFmts>"
                             "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                             "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                             "<xf numFmtId=\"20\"/></cellXfs></styleSheet>"},
                     {QStringLiteral("xl/sharedStrings.xml"),
                      head + "<sst " + ns + " count=\"3\" uniqueCount=\"3\">"
                             "<si><t>Sicil No</t></si>"
                             "<si><r><t xml:space=\"preserve\">Ayşe </t></r><r><rPr><b/></rPr><t>Öztürk</t></r>"
                             "<rPh sb=\"0\" eb=\"1\"><t>AYŞE</t></rPh></si>"
                             "<si><t xml:space=\"preserve\">  boşluk  </t></si></sst>"},
                     {QStringLiteral("xl/worksheets/sheet2.xml"),
                      head + "<worksheet " + ns + "><sheetData>"
                             + sheetData + "</sheetData></worksheet>"},
                     {QStringLiteral("xl/worksheets/sheet1.xml"),
                      head + "<worksheet " + ns + "><sheetData><row r=\"1\">"
                             "<c r=\"A1\" t=\"inlineStr\"><is><t>yanlış sayfa</t></is></c></row>"
                             "</sheetData></worksheet>"},
                 };

}

// Cell styles pick the formats: C2 with style 1 must read as "31.12.2008", D2 with style 2 as a
// date and time, and E2 with style 3 as a time. Row 4 is absent, so its cells read empty, while
// row 5 makes the row count 5. D3 is a formula whose cached value is read. E3 points at shared
// string 2, which keeps its spaces.
const QByteArray staffSheetData =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>1001</v></c><c r=\"B2\" t=\"s\"><v>1</v></c>"
    "<c r=\"C2\" s=\"1\"><v>39813</v></c><c r=\"D2\" s=\"2\"><v>45351.5729976852</v></c>"
    "<c r=\"E2\" s=\"3\"><v>0.5</v></c></row>"
    "<row r=\"3\"><c r=\"A3\"><v>12.5</v></c>"
    "<c r=\"B3\" t=\"inlineStr\"><is><t>İnline</t></is></c>"
    "<c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" t=\"str\"><f>A1</f><v>Formül</v></c>"
    "<c r=\"E3\" t=\"s\"><v>2</v></c></row>"
    "<row r=\"5\"><c r=\"C5\"><v>7</v></c></row>";

// The address space of this process limited to what it uses now plus
// `headroom`, for as long as the object lives: an allocation the size of a
// declared (not real) size fails instead of taking the machine's memory.
class AddressSpaceLimit {
public:
    // Keeps the current limits to restore them later. The first field of statm is the process size
    // in pages. The new soft limit is that size in bytes plus headroom, and the hard limit stays
    // as it was. For example, 50,000 pages of 4096 bytes plus 1 GiB comes to about 1.28 GB.
    explicit AddressSpaceLimit(qint64 headroom) {
        getrlimit(RLIMIT_AS, &m_old);
        QFile status(QStringLiteral("/proc/self/statm"));
        status.open(QIODevice::ReadOnly);
        const qint64 pages = status.readAll().split(' ').value(0).toLongLong();
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + headroom);
        setrlimit(RLIMIT_AS, &limit);
    }
    // Puts back the limits read in the constructor once the guarded reading is done.
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }

private:
    rlimit m_old{};
};

}  // namespace

class TestXls : public QObject {
    Q_OBJECT
private:
    // Every file the tests write lives in this directory, which is removed with the object; file()
    // builds paths inside it.
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Sets the reader program path for the whole process. missingReaderIsReported changes it
        // and sets it back to this value.
        xls::setXlsReaderProgram(QStringLiteral(ZT_XLS_READER));
    }

    // Every kind of value the lists export, read back as the import sees it.
    void roundTrip() {
        struct Case {
            QVariant value;
            QString expected;
        };
        // Each case pairs a written value with the text the reader must return. The case index is
        // printed on failure because a whole row shifting would otherwise be hard to spot. 0.1 +
        // 0.2 reads as "0.3" because numbers are given to 15 significant digits (see numberText).
        // A date-time at midnight reads as the date alone. Null values, empty text and byte arrays
        // read as an empty cell.
        const QVector<Case> cases = {
            {turkish, turkish},
            {QStringLiteral("  boşluk  "), QStringLiteral("  boşluk  ")},
            {1001, QStringLiteral("1001")},
            {qlonglong(12345678901LL), QStringLiteral("12345678901")},
            {42.0, QStringLiteral("42")},
            {-7, QStringLiteral("-7")},
            {12.5, QStringLiteral("12.5")},
            {1.5, QStringLiteral("1.5")},   // a stay of 90 minutes in hours
            {0.1 + 0.2, QStringLiteral("0.3")},
            {-0.125, QStringLiteral("-0.125")},
            {QDate(2008, 12, 31), QStringLiteral("31.12.2008")},
            {QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)), QStringLiteral("29.02.2024 13:45:07")},
            {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("01.03.2024")},
            {QTime(8, 5, 9), QStringLiteral("08:05:09")},
            {QString(), QString()},
            {QVariant(), QString()},
            {QByteArray("\xFF\xD8\xFF", 3), QString()},   // a photograph has no cell
        };
        // The header takes writer row 0, so case i goes to row i + 1 and is read at 1-based row i
        // + 2. For example, case 0 is written at row 1 and read at row 2.
        xls::XlsWriter w;
        w.setHeader({QStringLiteral("Değer"), QStringLiteral("Açıklama")});
        for (int i = 0; i < cases.size(); ++i) {
            w.setCell(i + 1, 0, cases[i].value);
            w.setCell(i + 1, 1, QStringLiteral("satır %1").arg(i));
        }
        w.setColumnWidth(0, 30);
        w.save(file("roundtrip.xls"));

        const xls::XlsReader r(file("roundtrip.xls"));
        // One header row plus one row per case. The row count includes cases whose value cell is
        // empty, because column 1 always holds a label.
        QCOMPARE(r.rowCount(), int(cases.size()) + 1);
        QCOMPARE(r.columnCount(), 2);
        QCOMPARE(r.text(1, 1), QStringLiteral("Değer"));
        QCOMPARE(r.text(1, 2), QStringLiteral("Açıklama"));
        for (int i = 0; i < cases.size(); ++i) {
            QCOMPARE(r.text(i + 2, 2), QStringLiteral("satır %1").arg(i));
            if (r.text(i + 2, 1) != cases[i].expected)
                QFAIL(qPrintable(QStringLiteral("case %1: got \"%2\", want \"%3\"")
                                     .arg(i)
                                     .arg(r.text(i + 2, 1), cases[i].expected)));
        }
        // Outside the used area there is nothing.
        QCOMPARE(r.text(cases.size() + 5, 1), QString());
        // Addresses past the used area give empty text, unlike addresses below 1, which throw (see
        // cellAddressBelowOne).
        QCOMPARE(r.text(1, 40), QString());
    }

    // Many strings, some long enough to be split over several records of
    // the shared string table: none may shift onto its neighbour.
    void longStringsKeepTheirPlace() {
        xls::XlsWriter w;
        QStringList written;
        for (int i = 0; i < 600; ++i) {
            // Lengths run from 0 to 3999 letters, for example 41 * 97 % 4000 = 3977. Each string
            // starts with its own index, so a string read from a neighbour's cell fails the
            // comparison. The 600 strings fill writer rows 0 to 99 in six columns.
            const QString s = QStringLiteral("%1:").arg(i) + QString((i * 97) % 4000, QChar(u'ş'));
            written << s;
            w.setCell(i / 6, i % 6, s);
        }
        // Writer row 100, column 0 is read back at (101, 1). It holds a repeated text, so two
        // cells refer to the same string.
        w.setCell(100, 0, written[0]);   // the same text twice
        w.save(file("long.xls"));

        const xls::XlsReader r(file("long.xls"));
        for (int i = 0; i < written.size(); ++i)
            QCOMPARE(r.text(i / 6 + 1, i % 6 + 1), written[i]);
        QCOMPARE(r.text(101, 1), written[0]);
    }

    void writerErrors() {
        // The folder does not exist, so save must throw. The message must start with the expected
        // text and name the file, and no file may be left behind.
        const QString target = file("missing-folder/liste.xls");
        try {
            xls::XlsWriter w;
            w.setCell(0, 0, 1);
            w.save(target);
            QFAIL("no error for a folder that does not exist");
        } catch (const xls::Error &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Dosya oluşturulamadı: ")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("liste.xls")), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(target));

        xls::XlsWriter w;
        // MaxRows and MaxColumns are the first indices out of range; negative indices are rejected
        // too.
        QVERIFY_THROWS_EXCEPTION(xls::Error, w.setCell(xls::XlsWriter::MaxRows, 0, 1));
        QVERIFY_THROWS_EXCEPTION(xls::Error, w.setCell(0, xls::XlsWriter::MaxColumns, 1));
        QVERIFY_THROWS_EXCEPTION(xls::Error, w.setCell(-1, 0, 1));

        // An existing file is replaced.
        const QString again = file("again.xls");
        // The same writer is used after the failed setCell calls above, so those calls must leave
        // it usable.
        w.setCell(0, 0, QStringLiteral("eski"));
        w.save(again);
        xls::XlsWriter second;
        second.setCell(0, 0, QStringLiteral("yeni"));
        second.save(again);
        QCOMPARE(xls::XlsReader(again).text(1, 1), QStringLiteral("yeni"));
    }

    void unreadableFiles_data() {
        // For most rows the content is a marker that unreadableFiles turns into a file: "zip",
        // "crash", "truncated" and "missing". The text and empty rows are written as they are.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("Sicil No;Adı\n1;Ali\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zip without workbook") << QByteArray("zip");
        QTest::newRow("truncated workbook") << QByteArray("truncated");
        QTest::newRow("altered workbook that crashes FreeXL") << QByteArray("crash");
        QTest::newRow("missing") << QByteArray("missing");
    }
    void unreadableFiles() {
        QFETCH(QByteArray, content);
        // The file name includes the data tag, so each row reads its own file.
        const QString path = file(QStringLiteral("bozuk-%1.xls").arg(QTest::currentDataTag()));
        if (content == "zip") {
            writeZip(path, {{QStringLiteral("readme.txt"), QByteArray("merhaba")}});
        } else if (content == "crash") {
            QVERIFY(fixtures::writeWorkbookFreeXlCrashesOn(path));
        } else if (content == "truncated") {
            xls::XlsWriter w;
            w.setCell(0, 0, turkish);
            w.save(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Cuts a workbook that was valid a moment ago down to its first 700 bytes.
            QVERIFY(f.resize(700));
        } else if (content != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Every kind of unreadable file, including one that does not exist, gives the same message
        // naming only the file, not its folder.
        QCOMPARE(readError(path), QStringLiteral("Dosya okunamadı: %1").arg(QFileInfo(path).fileName()));
    }

    // Without its reader program beside the executable an .xls file cannot
    // be read; the message says why.
    void missingReaderIsReported() {
        const QString path = file(QStringLiteral("okuyucusuz.xls"));
        xls::XlsWriter w;
        w.setCell(0, 0, 1);
        w.save(path);
        // Points the reader at a program that does not exist inside the temporary directory. After
        // restoring the path, the same file reads, so the failure came from the missing program
        // and not from the file.
        xls::setXlsReaderProgram(m_dir.filePath(QStringLiteral("yok/ziyaretci-xls-okuyucu")));
        const QString error = readError(path);
        QVERIFY2(error.startsWith(QStringLiteral("Dosya okunamadı: okuyucusuz.xls (okuyucu çalıştırılamadı: ")),
                 qPrintable(error));
        xls::setXlsReaderProgram(QStringLiteral(ZT_XLS_READER));
        QCOMPARE(xls::XlsReader(path).text(1, 1), QStringLiteral("1"));
    }

    void cellAddressBelowOne() {
        xls::XlsWriter w;
        w.setCell(0, 0, 1);
        w.save(file("address.xls"));
        const xls::XlsReader r(file("address.xls"));
        // Rows and columns are counted from 1; zero in either place throws.
        QVERIFY_THROWS_EXCEPTION(xls::Error, r.text(1, 0));
        QVERIFY_THROWS_EXCEPTION(xls::Error, r.text(0, 1));
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Up to 15 significant digits, with negative zero shown as "0" and an exponent written as
        // E with no plus sign or leading zeros. 0.00001 stays fixed while 1e-7 switches to
        // scientific. A 16-digit whole number is rounded to 15 digits and shown in scientific
        // form.
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole, 14 digits") << 12345678901234.0 << "12345678901234";
        QTest::newRow("15 significant digits") << 1234.56789012345 << "1234.56789012345";
        QTest::newRow("rounded to 15 digits") << 2.0 / 3.0 << "0.666666666666667";
        QTest::newRow("small, fixed") << 0.00001 << "0.00001";
        QTest::newRow("smaller, scientific") << 0.0000001 << "1E-7";
        QTest::newRow("large, scientific") << 2.5e20 << "2.5E20";
        QTest::newRow("16 digits") << 1234567890123456.0 << "1.23456789012346E15";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(xls::text::number(value), expected);
    }

    // A workbook made by Excel 2007 and later: shared and inline strings with
    // rich text and phonetic guides, built-in and custom date formats,
    // booleans, formula results, and a first tab that is not sheet1.xml.
    void readsXlsxFirstTab() {
        const QString path = file("personel.xlsx");
        writeZip(path, workbookParts(staffSheetData));

        const xls::XlsReader r(path);
        // Row 5 and column E are the furthest cells used, giving 5 rows and 5 columns.
        QCOMPARE(r.rowCount(), 5);
        QCOMPARE(r.columnCount(), 5);
        const QMap<QString, QString> expected = {
            {"A1", "Sicil No"},   {"A2", "1001"},       {"B2", "Ayşe Öztürk"}, {"C2", "31.12.2008"},
            {"D2", "29.02.2024 13:45:07"},              {"E2", "12:00:00"},    {"A3", "12.5"},
            {"B3", "İnline"},     {"C3", "True"},       {"D3", "Formül"},      {"E3", "  boşluk  "},
            {"C5", "7"},          {"A4", ""},           {"B1", ""},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Parses a key with a single column letter: "C5" gives column 3 and row 5. Every key
            // in the map has one letter.
            const int column = it.key().at(0).unicode() - 'A' + 1;
            const int row = it.key().mid(1).toInt();
            QCOMPARE(r.text(row, column), it.value());
        }
    }

    // A zip entry may declare any unpacked size; what is read is capped by
    // what the file can really hold and by a sane limit. A 2 KB workbook
    // declaring 3.75 GB for its sheet is unreadable at once, without taking
    // the memory it declares; one whose data ends before its declared size too.
    void xlsxDeclaredSizesAreNotTrusted_data() {
        QTest::addColumn<quint32>("declared");
        // 0xF0000000 bytes is 3.75 GiB. Zero is a marker that is replaced below with the entry's
        // real size plus 100.
        QTest::newRow("3.75 GB") << quint32(0xF0000000u);
        QTest::newRow("100 MB") << quint32(100u * 1024 * 1024);
        QTest::newRow("a little more than it holds") << quint32(0);   // the real size + 100
    }
    void xlsxDeclaredSizesAreNotTrusted() {
        QFETCH(quint32, declared);
        const QString path = file(QStringLiteral("buyuk-%1.xlsx").arg(QTest::currentDataTag()));
        const QList<QPair<QString, QByteArray>> parts = workbookParts(staffSheetData);
        writeZip(path, parts);
        const QByteArray name = "xl/worksheets/sheet2.xml";
        // Finds the sheet2.xml part to size the "a little more" row. For example, a 900-byte sheet
        // is declared as 1000 bytes.
        for (const auto &part : parts)
            if (part.first.toUtf8() == name && declared == 0)
                declared = quint32(part.second.size() + 100);
        QVERIFY(fixtures::declareZipEntrySize(path, name, declared));
        // The workbook stays under 4 KB, so every declared size here is more than the file can
        // hold.
        QVERIFY(QFileInfo(path).size() < 4096);
        // The limit covers only the read below, with 1 GiB to spare, so an allocation of 3.75 GB
        // fails. The other two declared sizes fit in that spare room, so for them the error must
        // come from the reader's own checks.
        AddressSpaceLimit limit(qint64(1) << 30);
        QCOMPARE(readError(path), QStringLiteral("Dosya okunamadı: %1").arg(QFileInfo(path).fileName()));
    }

    // Cell and row references are counted only as far as a sheet goes
    // (XFD1048576); beyond it, or with other letters, the file is unreadable.
    void xlsxCellReferencesBeyondTheSheet_data() {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<bool>("readable");
        // XFD1048576 is the last cell a sheet has. Cells without r take the next free positions.
        // In the last row, a cell after XFD1 would fall in the column after XFD.
        QTest::newRow("last cell of a sheet") << QByteArray("<row r=\"1048576\"><c r=\"XFD1048576\"><v>5</v></c></row>") << true;
        QTest::newRow("cells without references") << QByteArray("<row><c><v>1</v></c><c><v>2</v></c></row>") << true;
        QTest::newRow("column past XFD") << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>5</v></c></row>") << false;
        QTest::newRow("long column letters") << QByteArray("<row r=\"1\"><c r=\"ZZZZZZZZZZZZZZ1\"><v>5</v></c></row>") << false;
        QTest::newRow("row past the sheet") << QByteArray("<row r=\"1\"><c r=\"A1048577\"><v>5</v></c></row>") << false;
        QTest::newRow("huge row number") << QByteArray("<row r=\"1\"><c r=\"A99999999999999999999\"><v>5</v></c></row>") << false;
        QTest::newRow("huge row attribute") << QByteArray("<row r=\"99999999999\"><c><v>5</v></c></row>") << false;
        QTest::newRow("letters that are no columns") << QByteArray("<row r=\"1\"><c r=\"Ş1\"><v>5</v></c></row>") << false;
        QTest::newRow("column counted past XFD") << QByteArray("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>") << false;
    }
    void xlsxCellReferencesBeyondTheSheet() {
        QFETCH(QByteArray, sheetData);
        QFETCH(bool, readable);
        const QString path = file(QStringLiteral("adres.xlsx"));
        // Each row reuses this path, so the previous row's file is removed first.
        QFile::remove(path);
        writeZip(path, workbookParts(sheetData));
        if (readable) {
            const xls::XlsReader r(path);
            QVERIFY(r.rowCount() >= 1);
            // The cell at (rowCount, columnCount) must hold text. That is XFD1048576 in the first
            // row, and row 1, column 2 in the row without references.
            QCOMPARE(r.text(r.rowCount(), r.columnCount()).isEmpty(), false);
        } else {
            QVERIFY_THROWS_EXCEPTION(xls::Error, xls::XlsReader r(path));
        }
    }

    // The file must open in a spreadsheet program, with dates as dates and
    // numbers as numbers (not as text that looks like them).
    void opensInLibreOffice() {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Skips, rather than fails, where soffice is not on the PATH.
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        xls::XlsWriter w;
        w.setHeader({QStringLiteral("Adı Soyadı"), QStringLiteral("Giriş"), QStringLiteral("Süre")});
        w.setCell(1, 0, turkish);
        w.setCell(1, 1, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
        w.setCell(1, 2, 1.5);
        w.save(file("lo.xls"));

        // A new, empty user profile for the conversion, removed afterwards, so no existing profile
        // is read or changed.
        QTemporaryDir profile;
        QProcess p;
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                          m_dir.filePath(QStringLiteral("lo")), file(QStringLiteral("lo.xls"))});
        // Waits up to 180 seconds for the headless conversion.
        QVERIFY(p.waitForFinished(180000));
        const QString converted = m_dir.filePath(QStringLiteral("lo/lo.xlsx"));
        // If no converted file appears, the program's error output is shown.
        QVERIFY2(QFile::exists(converted), p.readAllStandardError().constData());

        // The cells as the spreadsheet program saved them: B2 a number with a
        // date format, C2 a plain number, A2 a string.
        QXmlStreamReader xml(zipEntry(converted, "worksheets", "sheet1.xml"));
        QMap<QString, QPair<QString, QString>> cells;   // ref -> (type, value)
        QString ref, type;
        // Each <c> records its reference and t attribute, and the next <v> stores the value under
        // them. Cells without a <v> are not recorded, and a missing t leaves the type empty.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"c") {
                ref = xml.attributes().value(QLatin1String("r")).toString();
                type = xml.attributes().value(QLatin1String("t")).toString();
            } else if (xml.name() == u"v") {
                cells[ref] = {type, xml.readElementText()};
            }
        }
        QCOMPARE(cells.value("A2").first, QStringLiteral("s"));
        QVERIFY(cells.value("B2").first.isEmpty() || cells.value("B2").first == u"n");
        // Only the first ten characters are compared, so a difference in the last digits of the
        // time of day does not fail the test.
        QCOMPARE(cells.value("B2").second.left(10), QStringLiteral("45351.5729"));
        QCOMPARE(cells.value("C2").second, QStringLiteral("1.5"));
        // ... and read back through our own reader, with the date format kept.
        const xls::XlsReader r(converted);
        QCOMPARE(r.text(2, 1), turkish);
        QCOMPARE(r.text(2, 2), QStringLiteral("29.02.2024 13:45:07"));
        QCOMPARE(r.text(2, 3), QStringLiteral("1.5"));
    }
};

QTEST_GUILESS_MAIN(TestXls)
#include "tst_xls.moc"
