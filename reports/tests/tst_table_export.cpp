// Lists written through the output port: the workbook read back with FreeXL
// (values, cell kinds, captions, order, Turkish text, sheets beyond 65,536
// rows) and cross-checked with xlrd; CSV fields; files complete or absent;
// the export's file-name rule.

#include "reports/GridExport.h"
#include "reports/tables/CsvWriter.h"
#include "reports/tables/TableError.h"
#include "reports/xls/CellValue.h"
#include "reports/xls/TableXls.h"
#include "tests/support/XlsBook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using testsupport::XlsBook;
using testsupport::XlsCell;

namespace {

// Turkish sample with dotted and dotless i and every accented letter in both cases; it is compared
// verbatim in the workbook, the CSV and the xlrd output, so any lossy encoding step shows up as a
// mismatch.
const QString Turkish = QStringLiteral("Şule Çağlayan ığüşçö İĞÜŞÇÖ");

// A list held in memory.
class Fixture : public tables::TableSource {
public:
    QVector<tables::TableColumn> cols;
    QVector<QVariantList> rows;
    QVector<tables::TableColumn> columns() const override { return cols; }
    int rowCount() const override { return int(rows.size()); }
    // QVariantList::value returns an invalid QVariant for an index past the row's end, so a short
    // row reads as empty cells instead of going out of range.
    QVariant value(int row, int column) const override { return rows.at(row).value(column); }
};

// The visit list as the lists give it: a date-time, text, a code column's
// text, a stay length with its format, a count, a date, a time.
Fixture visits()
{
    Fixture f;
    // Each column is caption, width and list number format. Only "Süre" has a format: ",0.00 Saat"
    // becomes #,##0.00" Saat" in the workbook, while the cell itself stores the plain number.
    f.cols = {{QStringLiteral("Giriş Zamanı"), 118, {}},
              {QStringLiteral("Ziyaretçi Adı Soyadı"), 160, {}},
              {QStringLiteral("Ziyaretçi Kartı Teslimi"), 130, {}},
              {QStringLiteral("Süre"), 80, QStringLiteral(",0.00 Saat")},
              {QStringLiteral("Ziyaretçi"), 60, {}},
              {QStringLiteral("Gün"), 70, {}},
              {QStringLiteral("Saat"), 70, {}}};
    // Row two puts a semicolon, quotes and a newline into one name to test CSV quoting, and has a
    // qlonglong count and invalid values. Row three is mostly empty and has a date in 1899, which
    // workbookReadBack expects as text.
    f.rows = {
        {QDateTime(QDate(2024, 5, 15), QTime(9, 30, 15)), Turkish, QStringLiteral("Teslim Edildi"), 1.5, 2,
         QDate(2024, 5, 15), QTime(9, 30)},
        {QDateTime(QDate(2024, 5, 15), QTime(10, 0)), QStringLiteral("Ali; \"Veli\"\nAk"), QVariant(), 12345.25,
         qlonglong(1), QVariant(), QVariant()},
        {QVariant(), QString(), QStringLiteral("Teslim Edilmedi"), QVariant(), QVariant(), QDate(1899, 1, 1),
         QVariant()},
    };
    return f;
}

// Rows numbered from 1, enough of them to need several sheets.
class Counting : public tables::TableSource {
public:
    // Values are computed on demand, so 65,536 rows need no storage. Column 0 is row + 1 and
    // column 1 is "Ziyaretçi n", so the sheet test can check order and completeness by counting.
    explicit Counting(int rows) : m_rows(rows) {}
    QVector<tables::TableColumn> columns() const override
    {
        return {{QStringLiteral("Sıra"), 50, {}}, {QStringLiteral("Adı"), 100, {}}};
    }
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int column) const override
    {
        return column == 0 ? QVariant(row + 1) : QVariant(QStringLiteral("Ziyaretçi %1").arg(row + 1));
    }

private:
    int m_rows;
};

// Returns the fixed interpreter path only if it exists and imports xlrd within 30 seconds;
// otherwise it returns an empty string. A process that cannot start also fails waitForFinished and
// yields empty, which independentReader turns into a skip rather than a failure.
QString systemPythonWithXlrd()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        return {};
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    return p.waitForFinished(30000) && p.exitCode() == 0 ? python : QString();
}

}  // namespace

class TestTableExport : public QObject {
    Q_OBJECT
private:
    // One folder serves the whole test case; folderEntries compares its contents before and after
    // a write to catch leftover files.
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Files left in the folder (a failed or stopped write leaves none of its own).
    QStringList folderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

private slots:
    // If the temporary folder could not be made, every file() path would be meaningless, so the
    // case stops here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Header row, then every value in its own kind, as a reader sees it.
    void workbookReadBack()
    {
        QVERIFY(xls::writeTable(visits(), file("liste.xls")));
        const XlsBook book(file("liste.xls"));
        QCOMPARE(book.sheetCount(), 1);
        QCOMPARE(book.sheetName(0), QStringLiteral("Sayfa1"));
        // Four rows: the header plus the three data rows of visits().
        QCOMPARE(book.rowCount(0), 4);
        QCOMPARE(book.rowTexts(0, 0), (QStringList{QStringLiteral("Giriş Zamanı"), QStringLiteral("Ziyaretçi Adı Soyadı"),
                                                   QStringLiteral("Ziyaretçi Kartı Teslimi"), QStringLiteral("Süre"),
                                                   QStringLiteral("Ziyaretçi"), QStringLiteral("Gün"),
                                                   QStringLiteral("Saat")}));
        struct Expect {
            int row, column;
            XlsCell::Kind kind;
            QString text;
        };
        using K = XlsCell::Kind;
        const QVector<Expect> cells = {
            {1, 0, K::DateTime, QStringLiteral("2024-05-15 09:30:15")},
            {1, 1, K::Text, Turkish},
            {1, 2, K::Text, QStringLiteral("Teslim Edildi")},
            {1, 3, K::Number, QStringLiteral("1.5")},   // not "1,50 Saat"
            {1, 4, K::Number, QStringLiteral("2")},
            {1, 5, K::Date, QStringLiteral("2024-05-15")},
            {1, 6, K::Time, QStringLiteral("09:30:00")},
            {2, 1, K::Text, QStringLiteral("Ali; \"Veli\"\nAk")},
            {2, 2, K::Empty, QString()},
            {2, 3, K::Number, QStringLiteral("12345.25")},
            {3, 0, K::Empty, QString()},
            {3, 1, K::Empty, QString()},
            {3, 5, K::Text, QStringLiteral("01.01.1899")},   // before the format's first day
        };
        for (const Expect &e : cells) {
            const XlsCell c = book.cell(0, e.row, e.column);
            // Numbers are compared through 15 significant digits, so 1.5 and 12345.25 print
            // without binary noise; every other kind is compared by the reader's text.
            const QString got = c.kind == K::Number ? QString::number(c.number, 'g', 15) : c.text;
            QVERIFY2(c.kind == e.kind && got == e.text,
                     qPrintable(QStringLiteral("cell %1,%2: kind %3 \"%4\"").arg(e.row).arg(e.column).arg(int(c.kind)).arg(got)));
        }
    }

    // 65,535 rows fit under the header of one sheet; one more starts a second
    // sheet with its own header, and no row is lost or repeated.
    void longListsGoOnInFurtherSheets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVector<int>>("perSheet");
        // An empty list still gives one sheet holding only the header row.
        QTest::newRow("empty list") << 0 << QVector<int>{0};
        // 65,535 data rows plus the header make 65,536 rows, the most that one sheet takes here.
        QTest::newRow("one full sheet") << 65535 << QVector<int>{65535};
        QTest::newRow("one row more") << 65536 << QVector<int>{65535, 1};
    }
    void longListsGoOnInFurtherSheets()
    {
        QFETCH(int, rows);
        QFETCH(QVector<int>, perSheet);
        const QString path = file(QStringLiteral("uzun-%1.xls").arg(rows));
        QVERIFY(xls::writeTable(Counting(rows), path));
        const XlsBook book(path);
        QCOMPARE(book.sheetCount(), int(perSheet.size()));
        // The expected row number carried across sheets; ending at rows + 1 proves no row was lost
        // or repeated.
        int next = 1;
        for (int s = 0; s < book.sheetCount(); ++s) {
            QCOMPARE(book.sheetName(s), QStringLiteral("Sayfa%1").arg(s + 1));
            QCOMPARE(book.rowTexts(s, 0), (QStringList{QStringLiteral("Sıra"), QStringLiteral("Adı")}));
            // The row count includes each sheet's header.
            QCOMPARE(book.rowCount(s), perSheet[s] + 1);
            for (int r = 1; r <= perSheet[s]; ++r, ++next) {
                if (book.cell(s, r, 0).number != next || book.cell(s, r, 1).text != QStringLiteral("Ziyaretçi %1").arg(next))
                    QFAIL(qPrintable(QStringLiteral("sheet %1 row %2 is not row %3").arg(s + 1).arg(r).arg(next)));
            }
        }
        QCOMPARE(next, rows + 1);
    }

    // Progress runs up to the last row; a stop leaves no file and keeps the
    // one that was there.
    void progressAndStop()
    {
        const QString path = file("dur.xls");
        QVector<QPair<int, int>> calls;
        // Returning true lets the write go on. The recorded calls must start at (0, total), end at
        // (total, total) and never go backwards.
        QVERIFY(xls::writeTable(Counting(1200), path, [&](int done, int total) {
            calls.append({done, total});
            return true;
        }));
        // At least three calls: the first, the last and at least one in between.
        QVERIFY(calls.size() >= 3);
        QCOMPARE(calls.first(), qMakePair(0, 1200));
        QCOMPARE(calls.last(), qMakePair(1200, 1200));
        for (int i = 1; i < calls.size(); ++i)
            QVERIFY(calls[i].first >= calls[i - 1].first);

        // Bytes of the completed write; each stopped write below must leave them unchanged.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QStringList entries = folderEntries();
        // The workbook and CSV writers take the same Progress type, so one loop runs the stop
        // check once for each.
        for (const auto &write : {std::function<bool(const tables::Progress &)>(
                                      [&](const tables::Progress &p) { return xls::writeTable(Counting(5000), path, p); }),
                                  std::function<bool(const tables::Progress &)>(
                                      [&](const tables::Progress &p) { return tables::writeCsv(Counting(5000), path, p); })}) {
            // The callback turns false once done reaches 1000, so each writer stops partway and
            // must return false.
            QVERIFY(!write([](int done, int) { return done < 1000; }));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            QCOMPARE(folderEntries(), entries);
        }
    }

    // A file that cannot be written: a Turkish reason, nothing left behind.
    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "yok/liste.xls" << "Klasör bulunamadı";
        QTest::newRow("a folder of that name") << "klasor.xls" << "Bu adda bir klasör var.";
        QTest::newRow("read-only folder") << "salt-okunur/liste.xls" << "Bu klasöre yazma izniniz yok.";
    }
    void unwritableTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // mkpath succeeds if the folder already exists, so setup repeats for each data row. A
        // folder named klasor.xls makes that target a directory. salt-okunur gets owner read and
        // execute only, with no write permission.
        QDir(m_dir.path()).mkpath(QStringLiteral("klasor.xls"));
        QDir(m_dir.path()).mkpath(QStringLiteral("salt-okunur"));
        QFile::setPermissions(file("salt-okunur"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The superuser ignores permission bits, so only this row cannot fail as expected.
        if (QByteArray(QTest::currentDataTag()) == "read-only folder" && ::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        const QStringList entries = folderEntries();
        // Kind 0 is the workbook and kind 1 is the CSV. Both must throw tables::Error rather than
        // return; QFAIL is reached only when nothing was thrown.
        for (int kind = 0; kind < 2; ++kind) {
            try {
                if (kind == 0)
                    xls::writeTable(visits(), file(target));
                else
                    tables::writeCsv(visits(), file(target));
                QFAIL("no error");
            } catch (const tables::Error &e) {
                // The message starts with a fixed prefix and the target in native separators, then
                // carries the reason for this data row.
                QVERIFY2(e.message().startsWith(QStringLiteral("Dosya oluşturulamadı: ") + QDir::toNativeSeparators(file(target))),
                         qPrintable(e.message()));
                QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            }
        }
        QCOMPARE(folderEntries(), entries);
        // The target is not a file afterwards; for klasor.xls it stays a folder.
        QVERIFY(!QFileInfo(file(target)).isFile());
    }

    void xlsFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // Only the last extension is replaced with .xls. An .xls ending in any case is kept, a dot
        // in a folder name is not an extension, a trailing dot is dropped, and .xlsx is replaced.
        QTest::newRow("other extension") << "/d/rapor.txt" << "/d/rapor.xls";
        QTest::newRow("none") << "/d/rapor" << "/d/rapor.xls";
        QTest::newRow("xls") << "/d/rapor.xls" << "/d/rapor.xls";
        QTest::newRow("XLS in capitals") << "/d/RAPOR.XLS" << "/d/RAPOR.XLS";
        QTest::newRow("last extension only") << "/d/ocak.2024.txt" << "/d/ocak.2024.xls";
        QTest::newRow("dot in the folder") << "/d/a.b/rapor" << "/d/a.b/rapor.xls";
        QTest::newRow("trailing dot") << "/d/rapor." << "/d/rapor.xls";
        QTest::newRow("xlsx") << "/d/rapor.xlsx" << "/d/rapor.xls";
    }
    void xlsFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(reports::xlsFileName(chosen), written);
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("excel");
        // A leading comma means thousands grouping (,0 becomes #,##0), literal text is quoted with
        // its space kept, "0.##" passes unchanged, and a format without digits gives an empty
        // Excel format.
        QTest::newRow("stay length") << ",0.00 Saat" << "#,##0.00\" Saat\"";
        QTest::newRow("count") << ",0" << "#,##0";
        QTest::newRow("optional decimals") << "0.##" << "0.##";
        QTest::newRow("prefix") << "TL 0.00" << "\"TL \"0.00";
        QTest::newRow("none") << "" << "";
        QTest::newRow("no digits") << "Saat" << "";
    }
    void numberFormats()
    {
        QFETCH(QString, list);
        QFETCH(QString, excel);
        QCOMPARE(xls::excelNumberFormat(list), excel);
    }

    void csv()
    {
        const QString path = file("liste.csv");
        QVERIFY(tables::writeCsv(visits(), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // By default the file starts with the UTF-8 byte-order mark; it is cut off before the text
        // comparison.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Fields are separated by semicolons and rows end in CRLF; dates are dd.MM.yyyy. A field
        // with a semicolon, quote or newline is quoted and its quotes doubled, so its embedded \n
        // is not a row end. Invalid values give empty fields.
        const QString expected =
            QStringLiteral("Giriş Zamanı;Ziyaretçi Adı Soyadı;Ziyaretçi Kartı Teslimi;Süre;Ziyaretçi;Gün;Saat\r\n"
                           "15.05.2024 09:30:15;%1;Teslim Edildi;1.5;2;15.05.2024;09:30:00\r\n"
                           "15.05.2024 10:00:00;\"Ali; \"\"Veli\"\"\nAk\";;12345.25;1;;\r\n"
                           ";;Teslim Edilmedi;;;01.01.1899;\r\n")
                .arg(Turkish);
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);

        // Empty progress callback; setting the first option to false drops the byte-order mark, so
        // the file begins directly with the first caption.
        QVERIFY(tables::writeCsv(visits(), path, {}, tables::CsvOptions{false}));
        // Closed and reopened so the read starts at the beginning of the rewritten file.
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("Giriş"));
        // Integers are written in full, doubles with 15 significant digits (1/3 gives
        // 0.333333333333333) and booleans as True; a lone \r also forces quoting.
        QCOMPARE(tables::csvField(qlonglong(12345678901LL)), QStringLiteral("12345678901"));
        QCOMPARE(tables::csvField(1.0 / 3.0), QStringLiteral("0.333333333333333"));
        QCOMPARE(tables::csvField(true), QStringLiteral("True"));
        QCOMPARE(tables::csvField(QStringLiteral("a\rb")), QStringLiteral("\"a\rb\""));
    }

    // A reader of its own (xlrd, as spreadsheet tools use it) sees dates as
    // dates, the stay length as a number with its format, the widths.
    void independentReader()
    {
        const QString python = systemPythonWithXlrd();
        if (python.isEmpty())
            QSKIP("python3-xlrd is not installed");
        const QString path = file("xlrd.xls");
        QVERIFY(xls::writeTable(visits(), path));
        // The script prints four lines: the date check and its parts, the number with its format
        // string, a caption and the Turkish text, and the widths of the first two columns.
        const QString script = QStringLiteral(
            "import sys, xlrd\n"
            "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
            "s = b.sheet_by_index(0)\n"
            "fmt = lambda c: b.format_map[b.xf_list[c.xf_index].format_key].format_str\n"
            "c = s.cell(1, 0)\n"
            "print(c.ctype == xlrd.XL_CELL_DATE, xlrd.xldate_as_tuple(c.value, b.datemode))\n"
            "c = s.cell(1, 3)\n"
            "print(c.ctype == xlrd.XL_CELL_NUMBER, c.value, fmt(c))\n"
            "print(s.cell(0, 1).value, s.cell(1, 1).value)\n"
            "print(s.colinfo_map[0].width, s.colinfo_map[1].width)\n");
        QProcess p;
        p.start(python, {QStringLiteral("-c"), script, path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("True (2024, 5, 15, 9, 30, 15)"));
        QCOMPARE(lines.value(1), QStringLiteral("True 1.5 #,##0.00\" Saat\""));
        QCOMPARE(lines.value(2), QStringLiteral("Ziyaretçi Adı Soyadı ") + Turkish);
        // xlrd gives widths in 1/256 of a character, so the widths 118 and 160, converted by
        // columnCharacters, are multiplied by 256 and truncated to int.
        QCOMPARE(lines.value(3), QStringLiteral("%1 %2").arg(int(xls::columnCharacters(118) * 256)).arg(int(xls::columnCharacters(160) * 256)));
    }
};

QTEST_GUILESS_MAIN(TestTableExport)
#include "tst_table_export.moc"
