// The report engine without a database: the template file round trip,
// expressions and display formats, pagination, groups, columns across,
// cancelling, and the faults a template can hold.

#include "reports/engine/Builder.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TemplateXml.h"
#include "reports/tests/MemoryDataset.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace reports;

namespace {

// Builds a Text object from the given name, text and rectangle; every other field keeps its
// default value.
ReportObject textObject(const QString &name, const QString &text, const QRectF &rect)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.name = name;
    o.text = text;
    o.rect = rect;
    return o;
}

// Builds a band of the given kind, name and height. The objects are moved in, and the objects list
// is empty unless one is passed.
Band band(BandKind kind, const QString &name, double height, QVector<ReportObject> objects = {})
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// buildReport takes a shared, const template, so this wraps one page into a new template that has
// no other pages.
std::shared_ptr<const ReportTemplate> single(const ReportPage &page)
{
    auto t = std::make_shared<ReportTemplate>();
    t->pages << page;
    return t;
}

// Texts of a prepared page, top to bottom, left to right.
QStringList texts(const PreparedPage &page)
{
    // Only Text items are collected, so pictures, lines, rectangles and barcodes never appear in
    // the lists the tests compare.
    QVector<const PreparedItem *> items;
    for (const PreparedItem &item : page.items) {
        if (item.object->kind == ObjectKind::Text)
            items << &item;
    }
    // Tops within 0.01 mm of each other count as the same row, and left decides the order inside
    // it. Tops of 20.0 and 20.005 are therefore ordered by left, so rounding cannot reorder a row.
    // stable_sort keeps page order for items that tie on both.
    std::stable_sort(items.begin(), items.end(), [](auto *a, auto *b) {
        return a->rect.top() < b->rect.top() - 0.01 ||
               (qAbs(a->rect.top() - b->rect.top()) <= 0.01 && a->rect.left() < b->rect.left());
    });
    QStringList out;
    for (auto *item : items)
        out << item->text;
    return out;
}

// Returns the zero-based occurrence-th item with this name in page order, or nullptr. Because &&
// short-circuits, occurrence counts down only on items whose name matches.
const PreparedItem *itemNamed(const PreparedPage &page, const QString &name, int occurrence = 0)
{
    for (const PreparedItem &item : page.items) {
        if (item.object->name == name && occurrence-- == 0)
            return &item;
    }
    return nullptr;
}

// Encodes a 4 x 3 red image as PNG in memory, so the template round trip carries real image bytes.
QByteArray smallPng()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Each slot ending in _data feeds its rows to the slot of the same name without the suffix.
class TestEngine : public QObject {
    Q_OBJECT

private slots:
    void roundTripIsIdentical();
    void unreadableTemplates_data();
    void unreadableTemplates();
    void expressionsAndFormats_data();
    void expressionsAndFormats();
    void templateFaults_data();
    void templateFaults();
    void pagination();
    void bandTallerThanPageIsSplit();
    void groupsCountAndSum();
    void badgeColumnsAcross();
    void progressCancels();
};

// Sets many template fields to values that differ from the defaults, writes the template, reads it
// back and compares the result with the original.
void TestEngine::roundTripIsIdentical()
{
    ReportTemplate t;
    // The title holds &, <, >, a double quote and non-ASCII letters, all of which must be escaped
    // and restored exactly.
    t.title = QStringLiteral("Ziyaretçi Listesi & <Özet> \"1\"");
    ReportPage page = defaultPage(QStringLiteral("Sayfa1"));
    page.setup.paper = QStringLiteral("Custom");
    page.setup.size = QSizeF(100, 60.5);
    page.setup.landscape = true;
    page.setup.marginLeft = 5;
    page.setup.marginTop = 6.25;
    page.setup.marginRight = 7;
    page.setup.marginBottom = 0;

    // The text holds a newline and quotes, so line breaks and quotes inside object text must
    // survive writing and reading.
    ReportObject text = textObject(QStringLiteral("Metin1"), QStringLiteral("Satır 1\nSatır \"2\" <&> [Fr_Firma.\"UNVANI\"]"),
                                   QRectF(1.5, 2, 80, 7.25));
    text.font = FontSpec{QStringLiteral("DejaVu Sans"), 12.5, true, true, true, QColor(10, 20, 30)};
    text.hAlign = HAlign::Center;
    text.vAlign = VAlign::Bottom;
    text.wordWrap = false;
    text.stretch = true;
    text.format = QStringLiteral(",0.00 Saat");
    text.background = QColor(250, 240, 230);
    text.frame.left = text.frame.bottom = true;
    text.frame.width = 1;
    text.frame.color = Qt::blue;

    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Resim");
    picture.rect = QRectF(0, 0, 30, 40);
    picture.field = QStringLiteral("Fr_Rapor_Ust.\"RESIM\"");
    picture.file = QStringLiteral("../Resim_Yok.jpeg");
    picture.fit = PictureFit::Stretch;
    picture.imageData = smallPng();
    picture.frame.setAll(true);

    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(0, 10, 190, 0);
    line.frame.width = 2;
    line.frame.color = Qt::darkGray;

    ReportObject rect;
    rect.kind = ObjectKind::Rectangle;
    rect.rect = QRectF(0, 0, 85, 60);
    rect.background = QColor(240, 251, 255);
    rect.frame.width = 0.25;

    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.rect = QRectF(50, 30, 25, 25);
    code.barcode = BarcodeType::QrCode;
    code.showText = false;
    code.text = QStringLiteral("[Fr_Rapor_Ust.\"KART_NO\"]");

    Band group = band(BandKind::GroupHeader, QStringLiteral("Grup"), 8);
    group.condition = QStringLiteral("DATE(Fr_Rapor_Ust.\"GIRIS\")");
    group.startNewPage = true;
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 60, {picture, rect, code});
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    data.columns = 2;
    data.columnWidth = 90;
    data.columnGap = 5.5;
    page.bands = {band(BandKind::ReportTitle, QStringLiteral("Baslik"), 20, {text, line}), group, data,
                  band(BandKind::PageFooter, QStringLiteral("Alt"), 5)};
    // A second, default page checks that the page count and page order are kept.
    t.pages << page << defaultPage(QStringLiteral("Sayfa2"));

    const QByteArray written = writeTemplate(t);
    const ReportTemplate read = readTemplate(written);
    QCOMPARE(read.pages.size(), 2);
    // Comparing one object first gives a narrower failure message before the whole-template
    // comparison.
    QCOMPARE(read.pages[0].bands[0].objects[0], t.pages[0].bands[0].objects[0]);
    // The picture's encoded bytes must come back unchanged.
    QCOMPARE(read.pages[0].bands[2].objects[0].imageData, picture.imageData);
    QVERIFY(read == t);
    // Writing the template that was read back must give the same bytes, so writing the same
    // template twice yields identical output.
    QCOMPARE(writeTemplate(read), written);
}

// Each row is input that readTemplate must reject by throwing ReportError. The rows cover empty
// input, a wrong root element, unclosed XML, an unknown band kind, zero columns, a non-number
// coordinate, an unknown paper and unreadable picture content.
void TestEngine::unreadableTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a template") << QByteArray("<rapor/>");
    QTest::newRow("unclosed") << QByteArray("<report><page>");
    QTest::newRow("band kind") << QByteArray("<report><page><band kind=\"yok\"/></page></report>");
    QTest::newRow("no columns") << QByteArray("<report><page><band kind=\"data\" columns=\"0\"/></page></report>");
    QTest::newRow("number") << QByteArray("<report><page><band kind=\"data\"><text x=\"on\"/></band></page></report>");
    QTest::newRow("paper") << QByteArray("<report><page paper=\"Peçete\"/></report>");
    QTest::newRow("image") << QByteArray("<report><page><band kind=\"data\"><picture>%%%</picture></band></page></report>");
}

// A row that reads without throwing fails at QFAIL. Every rejection, including the one for empty
// input, must give a message containing "satır", and the message is shown when it does not.
void TestEngine::unreadableTemplates()
{
    QFETCH(QByteArray, xml);
    try {
        readTemplate(xml);
        QFAIL("read without complaint");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("satır")), qPrintable(e.message()));
    }
}

// Each row gives an object text, its display format and the first text expected on the prepared
// page.
void TestEngine::expressionsAndFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("field") << "[Fr_Rapor_Ust.\"ADI_SOYADI\"]" << "" << "Ayşe Yılmaz";
    // A field name without quotes is also accepted, with literal text around the bracket.
    QTest::newRow("field in text, unquoted") << "Ad: [Fr_Rapor_Ust.ADI_SOYADI]!" << "" << "Ad: Ayşe Yılmaz!";
    // Fr_Firma drives no band, so it is read at the row set by setCurrentRow(1), not at its first
    // row.
    QTest::newRow("other dataset reads its current row") << "[Fr_Firma.\"UNVANI\"]" << "" << "NUVRA A.Ş.";
    // The format ",0.00 Saat" means a thousands separator, two decimals and a literal suffix, so
    // 1234.5 prints as "1,234.50 Saat".
    QTest::newRow("hours") << "[Fr_Rapor_Ust.\"SURE\"]" << ",0.00 Saat" << "1,234.50 Saat";
    // With ",0" a value below a thousand gets no separator: 3 prints as "3".
    QTest::newRow("count format") << "[Fr_Rapor_Ust.\"SAYI\"]" << ",0" << "3";
    // A date-time with no format prints as day.month.year followed by hours:minutes.
    QTest::newRow("date-time plain") << "[Fr_Rapor_Ust.\"GIRIS\"]" << "" << "15.05.2024 09:30";
    QTest::newRow("date pattern") << "[Fr_Rapor_Ust.\"GIRIS\"]" << "dd.MM.yyyy" << "15.05.2024";
    // The month and weekday names must come out in Turkish.
    QTest::newRow("Turkish names") << "[Fr_Rapor_Ust.\"GIRIS\"]" << "d MMMM yyyy dddd" << "15 Mayıs 2024 Çarşamba";
    QTest::newRow("date part") << "[DATE(Fr_Rapor_Ust.\"GIRIS\")]" << "" << "15.05.2024";
    QTest::newRow("code to text") << "[IIF(Fr_Rapor_Ust.\"KART\" = 2, 'Teslim Edildi', 'Teslim Edilmedi')]" << ""
                                  << "Teslim Edildi";
    QTest::newRow("arithmetic") << "[Fr_Rapor_Ust.\"SAYI\" * 2 + 1]" << "" << "7";
    QTest::newRow("division") << "[1 / 4]" << "" << "0.25";
    // Dividing by zero prints an empty text instead of raising an error.
    QTest::newRow("division by zero prints nothing") << "[1 / 0]" << "" << "";
    // UPPER follows Turkish casing rules, so i becomes dotted İ.
    QTest::newRow("Turkish upper case") << "['Rapor: ' + UPPER('istanbul')]" << "" << "Rapor: İSTANBUL";
    QTest::newRow("quote in literal") << "['it''s']" << "" << "it's";
    // A null QVariant field prints nothing, which leaves the two literal angle brackets side by
    // side.
    QTest::newRow("empty field") << "<[Fr_Rapor_Ust.\"BOS\"]>" << "" << "<>";
    // A true boolean result prints as "Evet".
    QTest::newRow("logic") << "[not (1 > 2) and 'a' <> 'b']" << "" << "Evet";
    QTest::newRow("page numbers") << "Sayfa [Page#] / [TotalPages#]" << "" << "Sayfa 1 / 1";
    // Date and Time come from options.now, so the expected text does not depend on the clock.
    QTest::newRow("date and time") << "[Date] [Time]" << "" << "15.05.2024 10:00:00";
    QTest::newRow("format functions") << "[FORMATFLOAT(',0.0', 1234.56)] [FORMATDATETIME('HH:mm', Fr_Rapor_Ust.GIRIS)]"
                                      << "" << "1,234.6 09:30";
    // A ] inside a quoted literal does not close the expression.
    QTest::newRow("brackets in quotes") << "[']' + 'x']" << "" << "]x";
}

void TestEngine::expressionsAndFormats()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // One row feeds the band. BOS holds a null QVariant for the empty-field row.
    MemoryDataset list({"ADI_SOYADI", "SURE", "SAYI", "GIRIS", "KART", "BOS"},
                       {{QStringLiteral("Ayşe Yılmaz"), 1234.5, 3, QDateTime(QDate(2024, 5, 15), QTime(9, 30)), 2, QVariant()}});
    MemoryDataset company({"UNVANI"}, {{QStringLiteral("BAŞKA FİRMA")}, {QStringLiteral("NUVRA A.Ş.")}});
    company.setCurrentRow(1);
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    datasets.insert(QStringLiteral("Fr_Firma"), &company);

    // The object is 150 mm wide so long results are not wrapped into a different text.
    ReportObject o = textObject(QStringLiteral("M"), text, QRectF(0, 0, 150, 6));
    o.format = format;
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 6, {o});
    data.dataset = QStringLiteral("fr_rapor_ust");   // names compare case-insensitively
    ReportPage page = defaultPage();
    page.bands << data;
    BuildOptions options;
    // A fixed time keeps the Date and Time rows repeatable.
    options.now = QDateTime(QDate(2024, 5, 15), QTime(10, 0));
    const PreparedReport prepared = buildReport(single(page), datasets, options);
    QCOMPARE(prepared.pages.size(), 1);
    const QStringList printed = texts(prepared.pages[0]);
    // value(0) returns an empty string if nothing was printed, so a missing item fails the
    // comparison instead of crashing.
    QCOMPARE(printed.value(0), expected);
}

// Each row gives an object text, the band's dataset name, and a fragment the ReportError message
// must contain.
void TestEngine::templateFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("fault");
    QTest::newRow("no field") << "[Fr_Rapor_Ust.\"YOK\"]" << "Fr_Rapor_Ust" << "\"YOK\" alanını";
    QTest::newRow("no dataset in text") << "[Fr_Rapor_Alt.\"A\"]" << "Fr_Rapor_Ust" << "\"Fr_Rapor_Alt\" veri kümesini";
    // The band names a dataset that is absent from the map, even though the text itself is plain.
    QTest::newRow("no dataset under band") << "x" << "Fr_Rapor" << "\"Fr_Rapor\" veri kümesini";
    // An empty dataset name on a data band is a fault of its own, reported differently from an
    // unknown name.
    QTest::newRow("band without dataset") << "x" << "" << "veri kümesi seçilmemiş";
    QTest::newRow("syntax") << "[1 +]" << "Fr_Rapor_Ust" << "anlaşılamadı";
    QTest::newRow("unknown variable") << "[Sayfa#]" << "Fr_Rapor_Ust" << "bilinmeyen değişken";
    QTest::newRow("unclosed bracket") << "[Page#" << "Fr_Rapor_Ust" << "kapanmıyor";
    // Column A holds text in the one row below, so SUM over it must fail.
    QTest::newRow("sum of text") << "[SUM(Fr_Rapor_Ust.\"A\")]" << "Fr_Rapor_Ust" << "toplanamaz";
    QTest::newRow("sum without value") << "[SUM()]" << "Fr_Rapor_Ust" << "bir değer ister";
}

void TestEngine::templateFaults()
{
    QFETCH(QString, text);
    QFETCH(QString, dataset);
    QFETCH(QString, fault);
    // Fr_Rapor_Ust is the only dataset registered, with a single text column A.
    MemoryDataset list({"A"}, {{QStringLiteral("metin")}});
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 6, {textObject(QStringLiteral("M"), text, QRectF(0, 0, 50, 6))});
    data.dataset = dataset;
    ReportPage page = defaultPage();
    page.bands << data;
    try {
        // Default BuildOptions are used. A build that completes without throwing fails at QFAIL.
        buildReport(single(page), datasets);
        QFAIL("prepared without complaint");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(fault), qPrintable(e.message()));
    }
}

// A 100 x 100 mm page with 10 mm margins: title 10, page header 8, rows 10,
// page footer 8, so page 1 holds 5 rows, the next pages 6.
void TestEngine::pagination()
{
    // Fifteen rows with N running from 1 to 15.
    MemoryDataset list({"N"});
    for (int i = 1; i <= 15; ++i)
        list.append({i});
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);

    ReportPage page = defaultPage();
    page.setup.paper = QStringLiteral("Custom");
    page.setup.size = QSizeF(100, 100);
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 10,
                     {textObject(QStringLiteral("Satir"), QStringLiteral("[Fr_Rapor_Ust.\"N\"]"), QRectF(0, 0, 80, 10))});
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    // The bands are listed in reverse order of the page, so placement has to follow band kind, not
    // list position.
    page.bands = {
        band(BandKind::PageFooter, QStringLiteral("Alt"), 8,
             {textObject(QStringLiteral("Sayfa"), QStringLiteral("Sayfa [Page#] / [TotalPages#]"), QRectF(0, 0, 80, 8))}),
        band(BandKind::Summary, QStringLiteral("Ozet"), 10,
             {textObject(QStringLiteral("Toplam"), QStringLiteral("Toplam [COUNT()]"), QRectF(0, 0, 80, 10))}),
        data,
        band(BandKind::PageHeader, QStringLiteral("Ust"), 8,
             {textObject(QStringLiteral("Baslik"), QStringLiteral("No"), QRectF(0, 0, 80, 8))}),
        band(BandKind::ReportTitle, QStringLiteral("RaporBasligi"), 10,
             {textObject(QStringLiteral("Ad"), QStringLiteral("Liste"), QRectF(0, 0, 80, 10))}),
    };
    const PreparedReport r = buildReport(single(page), datasets);
    // With 5, 6 and 4 rows per page the 15 rows need three pages, and TotalPages# prints 3 on
    // each.
    QCOMPARE(r.pages.size(), 3);
    // The report title appears only on page 1, while the page header repeats on every page.
    QCOMPARE(texts(r.pages[0]), QStringList({"Liste", "No", "1", "2", "3", "4", "5", "Sayfa 1 / 3"}));
    QCOMPARE(texts(r.pages[1]), QStringList({"No", "6", "7", "8", "9", "10", "11", "Sayfa 2 / 3"}));
    // The summary follows the last row, and COUNT() there counts all 15 rows.
    QCOMPARE(texts(r.pages[2]), QStringList({"No", "12", "13", "14", "15", "Toplam 15", "Sayfa 3 / 3"}));
    // The top is 20 because the 10 mm margin comes first, then the 10 mm title.
    QCOMPARE(itemNamed(r.pages[0], "Baslik")->rect.top(), 20.0);   // under the title on the first page
    // On pages without the title, the page header sits right at the 10 mm margin.
    QCOMPARE(itemNamed(r.pages[1], "Baslik")->rect.top(), 10.0);
    for (const PreparedPage &p : r.pages) {
        QCOMPARE(itemNamed(p, "Sayfa")->rect.top(), 82.0);   // at the bottom, whatever is above
        // Every other item must end at or above 82, which is 100 minus the 10 mm margin minus the
        // 8 mm footer, with 1e-6 allowed for rounding.
        for (const PreparedItem &item : p.items)
            QVERIFY(item.object->name == "Sayfa" || item.rect.bottom() <= 82.0 + 1e-6);
    }
    // The top is 58: margin 10 plus header 8 plus four rows of 10.
    QCOMPARE(itemNamed(r.pages[2], "Toplam")->rect.top(), 58.0);
}

// One row holds a 60-line stretched memo, taller than an A5 page, whose text must be split across
// pages.
void TestEngine::bandTallerThanPageIsSplit()
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("satır %1").arg(i);
    // The three rows are short, very long and short, so the split happens between two ordinary
    // rows.
    MemoryDataset list({"ACIKLAMA"}, {{QStringLiteral("kısa")}, {lines.join('\n')}, {QStringLiteral("son")}});
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    ReportObject memo = textObject(QStringLiteral("Not"), QStringLiteral("[Fr_Rapor_Ust.\"ACIKLAMA\"]"), QRectF(0, 0, 80, 6));
    // Stretch lets the object grow with its text beyond the band's 6 mm.
    memo.stretch = true;
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 6, {memo});
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    ReportPage page = defaultPage();
    page.setup.setPaper(QStringLiteral("A5"));
    page.bands << data;

    const PreparedReport r = buildReport(single(page), datasets);
    QVERIFY(r.pages.size() >= 2);
    QStringList seen;
    for (const PreparedPage &p : r.pages) {
        for (const PreparedItem &item : p.items) {
            // A5 is 210 mm tall, so with 10 mm margins every item must lie between 10 and 200,
            // within 1e-6.
            QVERIFY(item.rect.top() >= 10 - 1e-6);
            QVERIFY(item.rect.bottom() <= 200 + 1e-6);
            // Splitting each item's text at newlines and joining the pieces in page order rebuilds
            // the full sequence of lines.
            seen += item.text.split('\n');
        }
    }
    // Every line once, in order: nothing lost or doubled at the page ends.
    QCOMPARE(seen, QStringList() << "kısa" << lines << "son");
}

// Groups rows by AD. The header counts each group's rows, the data band numbers rows with Line#,
// the group footer sums SURE per group, and the summary sums all rows.
void TestEngine::groupsCountAndSum()
{
    // Equal AD values are adjacent, so each name forms one group.
    MemoryDataset list({"AD", "SURE"}, {{"Ali", 1.5}, {"Ali", 2.0}, {"Banu", 3}, {"Cem", 0.25}, {"Cem", 0.25}});
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    Band header = band(BandKind::GroupHeader, QStringLiteral("GrupBasi"), 6,
                       {textObject(QStringLiteral("G"), QStringLiteral("[Fr_Rapor_Ust.\"AD\"] ([COUNT()] kayıt)"),
                                   QRectF(0, 0, 80, 6))});
    // A new group starts whenever this expression's value changes from the previous row.
    header.condition = QStringLiteral("Fr_Rapor_Ust.\"AD\"");
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 6,
                     {textObject(QStringLiteral("S"), QStringLiteral("[Line#]. [Fr_Rapor_Ust.\"SURE\"]"), QRectF(0, 0, 80, 6))});
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    ReportObject total = textObject(QStringLiteral("T"), QStringLiteral("[SUM(Fr_Rapor_Ust.\"SURE\")]"), QRectF(0, 0, 80, 6));
    total.format = QStringLiteral(",0.00 Saat");
    ReportObject grand = textObject(QStringLiteral("Z"), QStringLiteral("Genel [SUM(Fr_Rapor_Ust.\"SURE\")]"), QRectF(0, 0, 80, 6));
    ReportPage page = defaultPage();
    page.bands = {header, data, band(BandKind::GroupFooter, QStringLiteral("GrupSonu"), 6, {total}),
                  band(BandKind::Summary, QStringLiteral("Ozet"), 6, {grand})};

    const PreparedReport r = buildReport(single(page), datasets);
    QCOMPARE(r.pages.size(), 1);
    // Line# restarts at 1 in each group, and 2.0 prints as "2" when there is no format. The group
    // sums are 3.5, 3 and 0.5 in the footer format. The grand total is 1.5 + 2 + 3 + 0.25 + 0.25 =
    // 7, printed without a format.
    QCOMPARE(texts(r.pages[0]), QStringList({"Ali (2 kayıt)", "1. 1.5", "2. 2", "3.50 Saat", "Banu (1 kayıt)", "1. 3",
                                             "3.00 Saat", "Cem (2 kayıt)", "1. 0.25", "2. 0.25", "0.50 Saat", "Genel 7"}));
}

// Badges: two across and four down on A4, so ten visitors take two pages.
void TestEngine::badgeColumnsAcross()
{
    MemoryDataset list({"AD"});
    for (int i = 1; i <= 10; ++i)
        list.append({QStringLiteral("Ziyaretçi %1").arg(i)});
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    // Band height 69: A4 is 297 mm tall, 277 mm after the margins, and 4 x 69 = 276 fits while
    // five rows do not. Each page therefore holds 8 badges, leaving 2 of the 10 for page 2.
    Band data = band(BandKind::MasterData, QStringLiteral("Kart"), 69,
                     {textObject(QStringLiteral("Ad"), QStringLiteral("[Fr_Rapor_Ust.\"AD\"]"), QRectF(2, 2, 80, 8))});
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    // No columnWidth is set, so each column is (190 - 4) / 2 = 93 mm wide: A4 is 210 mm wide,
    // minus two 10 mm margins, minus the gap.
    data.columns = 2;
    data.columnGap = 4;
    ReportPage page = defaultPage();
    page.bands << data;

    const PreparedReport r = buildReport(single(page), datasets);
    QCOMPARE(r.pages.size(), 2);
    // Each badge holds a single object, so the item count equals the badge count.
    QCOMPARE(r.pages[0].items.size(), 8);
    QCOMPARE(r.pages[1].items.size(), 2);
    const double width = (190 - 4) / 2.0;
    for (int i = 0; i < 8; ++i) {
        const PreparedItem &item = r.pages[0].items[i];
        QCOMPARE(item.text, QStringLiteral("Ziyaretçi %1").arg(i + 1));
        // Badges fill left then right. Badge i = 1 sits at 10 + 2 + 1 x (93 + 4) = 109.
        QCOMPARE(item.rect.left(), 10 + 2 + (i % 2) * (width + 4));
        // Each row of badges is 69 mm lower. Badge i = 7 is in row 3 at 10 + 2 + 3 x 69 = 219.
        QCOMPARE(item.rect.top(), 10 + 2 + (i / 2) * 69.0);
    }
    // The tenth badge is the second item on page 2, in the right column of the top row.
    QCOMPARE(r.pages[1].items[1].rect.topLeft(), QPointF(10 + 2 + width + 4, 12));
}

void TestEngine::progressCancels()
{
    MemoryDataset list({"N"});
    for (int i = 0; i < 1000; ++i)
        list.append({i});
    DatasetMap datasets;
    datasets.insert(QStringLiteral("Fr_Rapor_Ust"), &list);
    Band data = band(BandKind::MasterData, QStringLiteral("Veri"), 5,
                     {textObject(QStringLiteral("N"), QStringLiteral("[Fr_Rapor_Ust.N]"), QRectF(0, 0, 20, 5))});
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    ReportPage page = defaultPage();
    page.bands << data;

    QVector<int> reported;
    BuildOptions options;
    // The callback returns false once done reaches 300 out of a total of 1000. That false return
    // is what makes buildReport throw Cancelled.
    options.progress = [&reported](int done, int total) {
        reported << done;
        return total == 1000 && done < 300;
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled, buildReport(single(page), datasets, options));
    // Progress is reported at 0 and every 100 rows, and nothing is reported after the callback
    // returns false.
    QCOMPARE(reported, QVector<int>({0, 100, 200, 300}));
}

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
