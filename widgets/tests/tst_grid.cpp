// The data grid over real datasets of a company database: sorting, searching
// and filtering the way a Turkish operator reads the rows, period filters,
// stored layouts, and editing in place in the definition windows.

#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"
#include "data/filter/Clock.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

// Registers db::Period with the meta-type system; QTest::addColumn<db::Period> and QFETCH in the
// period rows store it in a QVariant and need this.
Q_DECLARE_METATYPE(db::Period)

using widgets::Band;
using widgets::DataGrid;
using widgets::GridColumn;
using widgets::SortOrder;

namespace {

// Wednesday; the week began on Monday the 11th.
const QDateTime kNow(QDate(2024, 3, 13), QTime(10, 0));

// One seeded visitor of the ZIYARETCI table. Each NULL column is marked by a sentinel instead of
// an optional, and initTestCase turns the sentinel into an invalid QVariant.
struct Visit {
    int id;
    const char *name;
    const char *firm;  // nullptr: NULL
    int department;    // 0: NULL
    QDateTime exit;    // invalid: NULL
    // Stored as ZIYARETCI_KARTI_TESLIMI; the visit columns show 2 as "Teslim Edildi" and 1 as
    // "Teslim Edilmedi".
    int cardReturned;
};

// Eleven visits, ids 1..11, built once as a function-local static. The exit times sit on the edges
// of the period filters around kNow. Id 1 at 23:59 on the 12th is the last minute of yesterday,
// and id 2 at 00:00 on the 13th is the first of today. Id 10 on Sunday the 10th closes last week,
// id 4 on Monday the 11th opens this week, and id 9 falls in the previous year. Id 7 has no exit
// at all.
const QVector<Visit> &visits()
{
    static const QVector<Visit> v = {
        {1, "Zeynep", "ACME", 1, QDateTime(QDate(2024, 3, 12), QTime(23, 59)), 2},
        {2, "ılgın", "Işıklar A.Ş.", 2, QDateTime(QDate(2024, 3, 13), QTime(0, 0)), 1},
        {3, "Çağla", "ışın ltd", 3, QDateTime(QDate(2024, 3, 13), QTime(9, 0)), 2},
        {4, "irem", "ACME", 1, QDateTime(QDate(2024, 3, 11), QTime(8, 0)), 1},
        {5, "Işık", "Işıklar A.Ş.", 2, QDateTime(QDate(2024, 3, 4), QTime(12, 0)), 2},
        {6, "cem", nullptr, 0, QDateTime(QDate(2024, 2, 20), QTime(15, 0)), 1},
        {7, "İpek", "Delta", 3, QDateTime(), 1},
        {8, "Öykü", "ışın ltd", 1, QDateTime(QDate(2024, 1, 5), QTime(11, 0)), 2},
        {9, "şule", "Delta", 2, QDateTime(QDate(2023, 12, 31), QTime(23, 0)), 1},
        {10, "oya", "ACME", 3, QDateTime(QDate(2024, 3, 10), QTime(18, 0)), 2},
        {11, "Gül", "Işıklar A.Ş.", 1, QDateTime(QDate(2024, 3, 1), QTime(7, 30)), 1},
    };
    // The sorting, search and filter expectations below all count on these exact names, firms and
    // departments, so any change here means recomputing them.
    return v;
}

// Nine columns. The tests hard-code their indexes: 0 icon, 1 CIKIS (left band, sorted ascending),
// 2 ADI_SOYADI, 3 FIRMA_ADI, 4 DEPARTMAN_ADI, 5 the card code, 6 GIRIS and 7 SURE (right band).
// Inserting or reordering a column breaks layoutRoundTrip and bandsStayFixed. The left band's
// expected width of 25 + 110 takes 25 for the icon column.
QVector<GridColumn> visitColumns()
{
    return {
        GridColumn::iconOnly(QStringLiteral("colIcon"), QIcon()),
        GridColumn::text(QStringLiteral("colCikis"), QStringLiteral("Çıkış Zamanı"), QStringLiteral("CIKIS"), 110, Band::Left)
            .sorted(SortOrder::Ascending),
        GridColumn::text(QStringLiteral("colAd"), QStringLiteral("Ziyaretçi Adı Soyadı"), QStringLiteral("ADI_SOYADI"), 150),
        GridColumn::text(QStringLiteral("colFirma"), QStringLiteral("Firma Adı"), QStringLiteral("FIRMA_ADI"), 120),
        GridColumn::text(QStringLiteral("colDepartman"), QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ADI"), 120),
        GridColumn::text(QStringLiteral("colTeslim"), QStringLiteral("Ziyaretçi Kartı Teslimi"),
                         QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 120)
            .withValues({{2, QStringLiteral("Teslim Edildi")}, {1, QStringLiteral("Teslim Edilmedi")}}),
        GridColumn::text(QStringLiteral("colGiris"), QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), 110, Band::Right),
        GridColumn::text(QStringLiteral("colSure"), QStringLiteral("Süre"), QStringLiteral("SURE"), 80, Band::Right)
            .withFormat(QStringLiteral(",0.00 Saat")),
    };
}

// The visit columns over the visits, shown at a size.
bool showVisits(DataGrid &grid, db::Dataset *visits, QSize size)
{
    // The columns go in before the dataset, the same order every test here uses.
    grid.setColumns(visitColumns());
    grid.setDataset(visits);
    grid.resize(size);
    grid.show();
    // Returns false when the window is not exposed within the QtTest timeout, so callers wrap the
    // call in QVERIFY and stop early.
    return QTest::qWaitForWindowExposed(&grid);
}

// Types text as the keyboard does, Turkish letters included.
void typeText(QWidget *widget, const QString &text)
{
    // Sends one click (press and release) per character with Key_unknown and the character as
    // event text. Letters such as ç, İ or ş have no Qt key code of their own, so they reach the
    // widget only as text, the way a Turkish layout delivers them.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The cell texts of one column in view order, which is the order the operator sees after sorting,
// not the dataset's record order.
QStringList column(const DataGrid &grid, const QString &name)
{
    QStringList out;
    for (int v = 0; v < grid.rowCount(); ++v)
        out << grid.cellText(v, name);
    return out;
}

// The IDs the dataset itself now holds. Filters are checked through this rather than the grid,
// because the grid passes them to the dataset. A set makes the comparison independent of the sort
// order.
QSet<int> shownIds(const db::Dataset &ds)
{
    QSet<int> ids;
    for (int r = 0; r < ds.recordCount(); ++r)
        ids.insert(ds.value(r, QStringLiteral("ID")).toInt());
    return ids;
}

}  // namespace

// QtTest runs init and cleanup around each test function and each data row. initTestCase and
// cleanupTestCase run once around all of them.
class tst_Grid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sortFollowsTurkishCollation();
    void incrementalSearch_data();
    void incrementalSearch();
    void filterRowFiltersTheDataset();
    void periodFilter_data();
    void periodFilter();
    void filterPanelSwitchesAndClears();
    void layoutRoundTrip();
    void definitionGridPostsWhatIsTyped();
    void sortedDefinitionGridFollowsPostsAndDeletes();
    void failedPostKeepsTheRowAndItsText();
    void lookupAndListEditors();
    void bandsStayFixed();
    void headerDropDownClosesWithoutChoosing();
    void currentRowStaysHighlighted();
    void sortedColumnShowsItsArrow();
    void focusedRowInSightAfterFiltering();

private:
    // Opens a fresh read-only view of the departed visitors (GIRIS_CIKIS = 2) on m_transaction.
    std::unique_ptr<db::Dataset> visitDataset();
    // Opens a fully editable DEPARTMAN dataset on m_definitions, so the editing tests can roll
    // their changes back.
    std::unique_ptr<db::Dataset> departmentDataset();

    // Creates the database file whose path initTestCase opens.
    testsupport::TestDb m_testDb;
    std::unique_ptr<db::Database> m_database;
    // Seeds the data and carries the visit datasets.
    std::unique_ptr<db::Transaction> m_transaction;
    // Carries every dataset a definition window edits. Each editing test ends with
    // m_definitions->rollback(), so the three seeded departments are what each of them starts
    // with.
    std::unique_ptr<db::Transaction> m_definitions;
    // Recreated in init for every test and data row, so a sort or filter left by one test never
    // reaches the next.
    std::unique_ptr<db::Dataset> m_visits;
    // Pins "now" to kNow while it lives. The period filters and the period expectations depend on
    // it.
    std::unique_ptr<db::ScopedFixedClock> m_clock;
};

// Builds the shared data once: three departments, one staff member and the eleven visits, then
// commits.
void tst_Grid::initTestCase()
{
    const QString path = m_testDb.createCompanyDatabase();
    m_database = std::make_unique<db::Database>();
    m_database->setDatabaseName(path);
    m_database->setUserName(QString::fromLatin1(testsupport::TestDb::user));
    m_database->setPassword(QString::fromLatin1(testsupport::TestDb::password));
    m_database->open();
    // Two transactions on the same connection. Seeding and the visit lists use the first. The
    // definition grids write through the second, which they roll back.
    m_transaction = std::make_unique<db::Transaction>(m_database.get());
    m_definitions = std::make_unique<db::Transaction>(m_database.get());

    // IDs follow this order, 1 Muhasebe, 2 Üretim, 3 İdari İşler. The lookup test expects its
    // combo in the same order, and department 2 for the staff row.
    const char *departments[] = {"Muhasebe", "Üretim", "İdari İşler"};
    for (int i = 0; i < 3; ++i)
        db::execute(m_transaction.get(), QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (:ID, :AD)"),
                    {{QStringLiteral("ID"), i + 1}, {QStringLiteral("AD"), QString::fromUtf8(departments[i])}});
    // Puts the department generator past the three explicit IDs, so a row posted through
    // departmentDataset is given ID 4 and does not collide.
    db::execute(m_transaction.get(), QStringLiteral("SET GENERATOR GEN_DEPARTMAN_ID TO 3"));
    // The single staff row: department 2 shows as "Üretim", and AKTIF_PASIF 1 shows as "AKTİF" in
    // lookupAndListEditors.
    db::execute(m_transaction.get(),
                QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, CINSIYET, DEPARTMAN_ID, AKTIF_PASIF) "
                               "VALUES (1, 'Ahmet', 'ERKEK', 2, 1)"));
    // Every visit goes in with GIRIS_CIKIS 2, which is what visitDataset selects.
    for (const Visit &v : visits()) {
        // Entry is 5400 s (90 minutes) before the exit. For id 7, who has not left, entry is one
        // hour before kNow. For example, id 3 leaving at 09:00 entered at 07:30.
        const QDateTime entry = v.exit.isValid() ? v.exit.addSecs(-5400) : kNow.addSecs(-3600);
        db::execute(m_transaction.get(),
                    QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, FIRMA_ADI, DEPARTMAN_ID, GIRIS, CIKIS, "
                                   "GIRIS_CIKIS, ZIYARETCI_KARTI_TESLIMI) VALUES (:ID, :AD, :FIRMA, :DEP, :GIRIS, "
                                   ":CIKIS, 2, :TESLIM)"),
                    {{QStringLiteral("ID"), v.id},
                     {QStringLiteral("AD"), QString::fromUtf8(v.name)},
                     {QStringLiteral("FIRMA"), v.firm ? QVariant(QString::fromUtf8(v.firm)) : QVariant()},
                     {QStringLiteral("DEP"), v.department ? QVariant(v.department) : QVariant()},
                     {QStringLiteral("GIRIS"), entry},
                     {QStringLiteral("CIKIS"), v.exit.isValid() ? QVariant(v.exit) : QVariant()},
                     {QStringLiteral("TESLIM"), v.cardReturned}});
    }
    // Nothing in the later tests rolls m_transaction back, so the seed stays for the whole run.
    m_transaction->commit();
}

// The clock and the week start are set before the dataset opens, so every period filter reckons
// from Wednesday 13 March with weeks starting on Monday the 11th.
void tst_Grid::init()
{
    m_clock = std::make_unique<db::ScopedFixedClock>(kNow);
    db::setFirstDayOfWeek(Qt::Monday);
    m_visits = visitDataset();
}

// Drops the dataset, the fixed clock and the Monday week start, restoring the default first day
// (nullopt).
void tst_Grid::cleanup()
{
    m_visits.reset();
    m_clock.reset();
    db::setFirstDayOfWeek(std::nullopt);
}

void tst_Grid::cleanupTestCase()
{
    m_database->close();
}

// The left outer join brings in DEPARTMAN_ADI and still keeps visitor 6, whose department is NULL.
// There is no insert, update or delete SQL here, so these rows are shown, not edited.
std::unique_ptr<db::Dataset> tst_Grid::visitDataset()
{
    auto ds = std::make_unique<db::Dataset>(QStringLiteral("Tbl_Ziyaretci_Cikis"), m_transaction.get());
    ds->setSelectSql(QStringLiteral("select departman.departman_adi, ziyaretci.* from ziyaretci "
                                    "left outer join departman on (ziyaretci.departman_id = departman.id) "
                                    "where giris_cikis=2"));
    ds->open();
    return ds;
}

// Each statement finds its row by :OLD_ID, the key as it was loaded. setUpdateTable names the
// table, its key and the generator that fills ID for new rows.
std::unique_ptr<db::Dataset> tst_Grid::departmentDataset()
{
    auto ds = std::make_unique<db::Dataset>(QStringLiteral("Tbl_Departman"), m_definitions.get());
    ds->setSelectSql(QStringLiteral("select * from departman"));
    ds->setRefreshSql(QStringLiteral("select * from departman where departman.id = :OLD_ID"));
    ds->setInsertSql(QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (:ID, :DEPARTMAN_ADI)"));
    ds->setUpdateSql(QStringLiteral("UPDATE DEPARTMAN SET DEPARTMAN_ADI = :DEPARTMAN_ADI WHERE ID = :OLD_ID"));
    ds->setDeleteSql(QStringLiteral("DELETE FROM DEPARTMAN WHERE ID = :OLD_ID"));
    ds->setUpdateTable(QStringLiteral("DEPARTMAN"), QStringLiteral("ID"), QStringLiteral("GEN_DEPARTMAN_ID"));
    ds->open();
    return ds;
}

// Checks the designed sort, then that clicking a caption sorts by Turkish collation, moves the
// focus to the top row, and reverses on a second click.
void tst_Grid::sortFollowsTurkishCollation()
{
    DataGrid grid;
    QVERIFY(showVisits(grid, m_visits.get(), QSize(900, 400)));

    // The designed order: by exit time as a moment, empty exit first.
    QStringList byExit;
    // Reads ID through datasetRow, because view row v and dataset row are different once the grid
    // sorts.
    for (int v = 0; v < grid.rowCount(); ++v)
        byExit << QString::number(m_visits->value(grid.datasetRow(v), QStringLiteral("ID")).toInt());
    // Ascending by moment with NULL first: 7 (no exit), 9 (31 Dec 2023), 8, 6, 11, 5, 10, 4, 1
    // (12th 23:59), 2 (13th 00:00), 3. Compared as "dd.mm.yyyy" text, the 1 March visit (11) would
    // come before 31 December (9), so the order proves a date comparison.
    QCOMPARE(byExit.join(QLatin1Char(' ')), QStringLiteral("7 9 8 6 11 5 10 4 1 2 3"));

    // Turkish alphabetical order, ignoring case: c < ç < g < ı < i < o < ö < ş < z. Dotless ı
    // comes before dotted i, and İpek comes before irem on p < r. Ordering by plain code point
    // would push Ç, İ, Ö, Ş and ı after Z.
    const QStringList turkish = {QStringLiteral("cem"), QStringLiteral("Çağla"), QStringLiteral("Gül"),
                                 QStringLiteral("ılgın"), QStringLiteral("Işık"), QStringLiteral("İpek"),
                                 QStringLiteral("irem"), QStringLiteral("oya"), QStringLiteral("Öykü"),
                                 QStringLiteral("şule"), QStringLiteral("Zeynep")};
    // Starting on Zeynep, who sorts last, shows that the click moves the current row to the top
    // row instead of keeping it.
    m_visits->locate(QStringLiteral("ID"), 1);  // Zeynep: last by name
    QSignalSpy focused(&grid, &DataGrid::focusedRowChanged);
    QHeaderView *header = grid.view()->horizontalHeader();
    const int nameColumn = grid.findColumn(QStringLiteral("colAd"));
    // A point 10 px into the name section, near the top of the header.
    const QPoint onCaption(header->sectionViewportPosition(nameColumn) + 10, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCaption);
    QCOMPARE(grid.sortColumn(), nameColumn);
    QCOMPARE(column(grid, QStringLiteral("colAd")), turkish);
    // The top row takes the focus, and with it the dataset's current row.
    QCOMPARE(m_visits->currentRow(), grid.datasetRow(0));
    QCOMPARE(grid.view()->currentIndex().row(), 0);
    // Exactly one focusedRowChanged signal, carrying the dataset row of the new top row.
    QCOMPARE(focused.size(), 1);
    QCOMPARE(focused.first().first().toInt(), grid.datasetRow(0));

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCaption);
    QCOMPARE(grid.sortOrder(), SortOrder::Descending);
    QStringList reversed = turkish;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(column(grid, QStringLiteral("colAd")), reversed);
    // Reversed, Zeynep is the top row, so the focus has moved to her again.
    QCOMPARE(m_visits->value(m_visits->currentRow(), QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Zeynep"));

    // The icon column does not sort.
    const int icon = grid.findColumn(QStringLiteral("colIcon"));
    // Makes the icon section visible in the main view's header. Emitting sectionClicked directly
    // skips hit-testing, so only the grid's reaction to that section is tested.
    grid.view()->horizontalHeader()->setSectionHidden(icon, false);
    emit header->sectionClicked(icon);
    QCOMPARE(grid.sortColumn(), nameColumn);
}

// Each row gives the characters typed, the name expected to be current afterwards, and the search
// text the grid keeps. Case folds the Turkish way: "I" finds dotless ılgın, and "İ" finds İpek. In
// "ix", no name continues with x, so the x is dropped and the search stays "i" on İpek. The kept
// text has the case as typed ("iR", "IŞ").
void tst_Grid::incrementalSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("searchText");
    QTest::newRow("ç finds Çağla") << QStringLiteral("ç") << QStringLiteral("Çağla") << QStringLiteral("ç");
    QTest::newRow("I is dotless") << QStringLiteral("I") << QStringLiteral("ılgın") << QStringLiteral("I");
    QTest::newRow("IŞ") << QStringLiteral("IŞ") << QStringLiteral("Işık") << QStringLiteral("IŞ");
    QTest::newRow("İ is dotted") << QStringLiteral("İ") << QStringLiteral("İpek") << QStringLiteral("İ");
    QTest::newRow("iR") << QStringLiteral("iR") << QStringLiteral("irem") << QStringLiteral("iR");
    QTest::newRow("unmatched key not taken") << QStringLiteral("ix") << QStringLiteral("İpek") << QStringLiteral("i");
    QTest::newRow("öy") << QStringLiteral("öy") << QStringLiteral("Öykü") << QStringLiteral("öy");
}

void tst_Grid::incrementalSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, focused);
    QFETCH(QString, searchText);

    DataGrid grid;
    grid.setColumns(visitColumns());
    grid.setDataset(m_visits.get());
    grid.sortBy(QStringLiteral("colAd"), SortOrder::Ascending);
    // Starts on the last row (Zeynep), so every expected match lies above the starting focus.
    grid.focusCell(grid.datasetRow(grid.rowCount() - 1), QStringLiteral("colAd"));

    typeText(grid.view(), typed);
    QCOMPARE(m_visits->value(m_visits->currentRow(), QStringLiteral("ADI_SOYADI")).toString(), focused);
    QCOMPARE(grid.incrementalSearchText(), searchText);
    // Esc empties the search text. Later keys then start a new search instead of extending the old
    // one.
    QTest::keyClick(grid.view(), Qt::Key_Escape);
    QVERIFY(grid.incrementalSearchText().isEmpty());
}

// Typing in a column's filter-row box filters the dataset itself. The footer, panel and header
// drop-downs follow, and clearing brings everything back.
void tst_Grid::filterRowFiltersTheDataset()
{
    DataGrid grid;
    grid.setColumns(visitColumns());
    // The prompt shows in the filter row until one of its boxes takes the focus.
    grid.setFilterRowVisible(true, QStringLiteral("Arama ve Filtreleme için tıklayınız ..."));
    grid.setFooterVisible(true);
    // The footer summary under colCikis shows the number of rows: 11 here, and 5 after the firm
    // filter.
    grid.setFooterSummary(QStringLiteral("colCikis"));
    grid.setDataset(m_visits.get());
    grid.resize(900, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.isFilterRowPromptShown());
    QVERIFY(!grid.isFilterPanelShown());
    QCOMPARE(grid.footerText(), QStringLiteral("11"));

    // The filter-row boxes are named after their column plus "_filter".
    auto *firm = grid.findChild<QLineEdit *>(QStringLiteral("colFirma_filter"));
    QVERIFY(firm);
    firm->setFocus();
    QVERIFY(!grid.isFilterRowPromptShown());
    // Upper case typed, lower case stored, and the other way round: Turkish letters fold.
    typeText(firm, QStringLiteral("IŞ"));
    // "IŞ" folded the Turkish way matches both "Işıklar A.Ş." (2, 5, 11) and lower-case "ışın ltd"
    // (3, 8). ACME, Delta and the NULL firm drop out.
    const QSet<int> firmsStartingIs = {2, 3, 5, 8, 11};
    QCOMPARE(shownIds(*m_visits), firmsStartingIs);
    // The grid adds no filtering of its own; it shows exactly the dataset's records.
    QCOMPARE(grid.rowCount(), m_visits->recordCount());
    QCOMPARE(grid.footerText(), QStringLiteral("5"));
    QVERIFY(grid.isFilterPanelShown());
    QCOMPARE(grid.filterPanelText(), QStringLiteral("Firma Adı 'IŞ' ile başlar"));
    // A header drop-down lists "(Tümü)" and then the distinct values among the rows passing the
    // filter, in Turkish order. "Işıklar" comes before "ışın" on k < n.
    QCOMPARE(grid.headerFilterValues(QStringLiteral("colFirma")),
             QStringList({QStringLiteral("(Tümü)"), QStringLiteral("Işıklar A.Ş."), QStringLiteral("ışın ltd")}));

    // The header drop-down lists what passes the filter, and adds its condition.
    QCOMPARE(grid.headerFilterValues(QStringLiteral("colDepartman")),
             QStringList({QStringLiteral("(Tümü)"), QStringLiteral("İdari İşler"), QStringLiteral("Muhasebe"),
                          QStringLiteral("Üretim")}));
    auto *header = qobject_cast<widgets::GridHeader *>(grid.view()->horizontalHeader());
    QVERIFY(header);
    // Emits the header's signal with a global position instead of clicking the section's button,
    // so the popup opens without depending on where that button is drawn.
    emit header->filterButtonClicked(grid.findColumn(QStringLiteral("colDepartman")), grid.mapToGlobal(QPoint(300, 20)));
    auto *popup = grid.findChild<QListWidget *>();
    QVERIFY(popup && popup->isVisible());
    // Four items: "(Tümü)" and three departments, with Üretim last at index 3.
    QCOMPARE(popup->count(), 4);
    QListWidgetItem *production = popup->item(3);
    QCOMPARE(production->text(), QStringLiteral("Üretim"));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualItemRect(production).center());
    QVERIFY(!popup->isVisible());
    // Only 2 and 5 have a firm starting with "IŞ" and department Üretim. The new condition is
    // added to the firm condition with "ve".
    QCOMPARE(shownIds(*m_visits), QSet<int>({2, 5}));
    QCOMPARE(grid.filterPanelText(), QStringLiteral("Firma Adı 'IŞ' ile başlar ve Departman = Üretim"));
    QCOMPARE(grid.headerFilterValues(QStringLiteral("colAd")),
             QStringList({QStringLiteral("(Tümü)"), QStringLiteral("ılgın"), QStringLiteral("Işık")}));
    // "(Tümü)" removes the department condition only. The firm condition stays, which brings back
    // the five rows.
    grid.applyHeaderFilter(QStringLiteral("colDepartman"), QStringLiteral("(Tümü)"));
    QCOMPARE(shownIds(*m_visits), firmsStartingIs);

    // A value-list column filters on the code behind the text.
    grid.setFilterRowText(QStringLiteral("colTeslim"), QStringLiteral("Teslim Edildi"));
    QCOMPARE(shownIds(*m_visits), QSet<int>({3, 5, 8}));

    // Clearing brings back all 11 rows and empties both boxes. The dataset's filter is still
    // switched on.
    grid.clearFilter();
    QCOMPARE(m_visits->recordCount(), 11);
    QVERIFY(m_visits->filter().isActive());
    QCOMPARE(grid.filterRowText(QStringLiteral("colFirma")), QString());
    QCOMPARE(grid.filterRowText(QStringLiteral("colTeslim")), QString());
    QVERIFY(!grid.isFilterPanelShown());
    // The prompt returns only after the focus has left the filter row.
    grid.view()->setFocus();
    QVERIFY(grid.isFilterRowPromptShown());
}

// Each row gives the period, the ids of visits whose exit falls in it, and the word appended to
// "Çıkış Zamanı " in the filter panel. Visitor 7, with a NULL exit, is never in any period.
void tst_Grid::periodFilter_data()
{
    QTest::addColumn<db::Period>("period");
    QTest::addColumn<QSet<int>>("ids");
    QTest::addColumn<QString>("word");
    QTest::newRow("today") << db::Period::Today << QSet<int>{2, 3} << QStringLiteral("bugün");
    // 23:59 on the 12th is the last minute of yesterday. Visit 2 at exactly midnight of the 13th
    // counts as today and must not show here.
    QTest::newRow("yesterday 23:59") << db::Period::Yesterday << QSet<int>{1} << QStringLiteral("dün");
    QTest::newRow("this week from Monday") << db::Period::ThisWeek << QSet<int>{1, 2, 3, 4} << QStringLiteral("bu hafta");
    // Monday 4th to Sunday 10th: visit 5 (Monday 12:00) and visit 10 (Sunday 18:00). Visit 4 on
    // Monday the 11th already belongs to this week.
    QTest::newRow("last week to Sunday") << db::Period::LastWeek << QSet<int>{5, 10} << QStringLiteral("geçen hafta");
    QTest::newRow("this month") << db::Period::ThisMonth << QSet<int>{1, 2, 3, 4, 5, 10, 11} << QStringLiteral("bu ay");
    QTest::newRow("last month") << db::Period::LastMonth << QSet<int>{6} << QStringLiteral("geçen ay");
    // Everything with an exit in 2024. Visit 9 (31 Dec 2023) and visit 7 (no exit) are left out.
    QTest::newRow("this year") << db::Period::ThisYear << QSet<int>{1, 2, 3, 4, 5, 6, 8, 10, 11}
                               << QStringLiteral("bu yıl");
}

void tst_Grid::periodFilter()
{
    QFETCH(db::Period, period);
    QFETCH(QSet<int>, ids);
    QFETCH(QString, word);

    DataGrid grid;
    grid.setColumns(visitColumns());
    grid.setFilterRowVisible(true, QStringLiteral("Arama ve Filtreleme için tıklayınız ..."));
    grid.setDataset(m_visits.get());
    // The name filter "z" leaves only Zeynep, so the checks after setPeriod can show that it was
    // replaced.
    grid.setFilterRowText(QStringLiteral("colAd"), QStringLiteral("z"));
    QCOMPARE(m_visits->recordCount(), 1);

    // A period replaces the whole filter, so the typed "z" is dropped and the ids are exactly the
    // period's.
    grid.setPeriod(QStringLiteral("colCikis"), period);
    // The typed text goes with the rest of the filter.
    QCOMPARE(grid.filterRowText(QStringLiteral("colAd")), QString());
    QCOMPARE(shownIds(*m_visits), ids);
    QCOMPARE(grid.rowCount(), ids.size());
    QCOMPARE(grid.filterPanelText(), QStringLiteral("Çıkış Zamanı ") + word);
    QVERIFY(m_visits->filter().isActive());

    // "Tümü" empties the filter.
    grid.setPeriod(QStringLiteral("CIKIS"), db::Period::None);
    QCOMPARE(m_visits->recordCount(), 11);
    QVERIFY(m_visits->filter().isEmpty());
}

// Today leaves visits 2 and 3. The panel's check box switches the filter off and on without losing
// it, and its tool button clears it.
void tst_Grid::filterPanelSwitchesAndClears()
{
    DataGrid grid;
    grid.setColumns(visitColumns());
    grid.setDataset(m_visits.get());
    grid.show();
    grid.setPeriod(QStringLiteral("colCikis"), db::Period::Today);
    QCOMPARE(m_visits->recordCount(), 2);

    // Takes the first QCheckBox and the first QToolButton under the grid, so this test needs the
    // panel's switch and clear button to be the first of their kinds.
    auto *panelSwitch = grid.findChild<QCheckBox *>();
    QVERIFY(panelSwitch && panelSwitch->isChecked());
    // Unchecking switches the filter off but keeps it: all 11 rows show, and checking again
    // restores the 2.
    panelSwitch->click();
    QVERIFY(!m_visits->filter().isActive());
    QCOMPARE(m_visits->recordCount(), 11);
    QVERIFY(grid.isFilterPanelShown());  // still there, to switch it on again
    panelSwitch->click();
    QCOMPARE(m_visits->recordCount(), 2);

    auto *clear = grid.findChild<QToolButton *>();
    QVERIFY(clear);
    clear->click();
    QCOMPARE(m_visits->recordCount(), 11);
    QVERIFY(m_visits->filter().isEmpty());
    QVERIFY(!grid.isFilterPanelShown());
}

// A stored layout keeps what it does not own, and brings back widths, order, visibility and sort
// but not the filter.
void tst_Grid::layoutRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZC"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An INI-style file written beforehand, with CRLF line ends. It has a foreign section, and
        // a section for a column "colGone" that no grid here has. Both must survive storeLayout.
        f.write("[Baska]\r\nAnahtar=Deger\r\n[cxGridDBBandedTableView1/colGone]\r\nWidth=77\r\nIndex=0\r\n");
    }

    // Model column indexes from visitColumns: ADI_SOYADI, FIRMA_ADI and DEPARTMAN_ADI.
    const int ad = 2, firma = 3, departman = 4;
    {
        DataGrid grid;
        // The object name prefixes each column's section in the file, as in
        // "[cxGridDBBandedTableView1/colAd]".
        grid.setObjectName(QStringLiteral("cxGridDBBandedTableView1"));
        grid.setColumns(visitColumns());
        grid.setDataset(m_visits.get());
        grid.setColumnWidth(ad, 201);
        // Moves the firm column to the visual place the name column has now, which puts it in
        // front of the name.
        grid.moveColumn(firma, grid.visualColumns().indexOf(ad));
        grid.setColumnVisible(departman, false);
        grid.sortBy(QStringLiteral("colAd"), SortOrder::Descending);
        // A filter is active while storing, and the file must carry no trace of it. "bug" is the
        // start of "bugün", the Today word.
        grid.setPeriod(QStringLiteral("colCikis"), db::Period::Today);
        grid.storeLayout(path);
        // Both grids use m_visits, so the filter set above is cleared before the second grid
        // restores.
        grid.clearFilter();
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    QVERIFY(stored.contains("[Baska]\r\nAnahtar=Deger"));
    QVERIFY(stored.contains("[cxGridDBBandedTableView1/colGone]"));
    QVERIFY(stored.contains("[cxGridDBBandedTableView1/colAd]"));
    QVERIFY(!stored.contains("bug"));  // no trace of the filter

    // Another grid of the same view, with a column the file does not know.
    QVector<GridColumn> columns = visitColumns();
    // A column the file does not mention keeps its own defaults: visible, width 90.
    columns.append(GridColumn::text(QStringLiteral("colTel"), QStringLiteral("Telefon"), QStringLiteral("TEL"), 90));
    DataGrid grid;
    grid.setObjectName(QStringLiteral("cxGridDBBandedTableView1"));
    grid.setColumns(columns);
    grid.setDataset(m_visits.get());
    const QVector<int> before = grid.visualColumns();
    grid.restoreLayout(path);
    QCOMPARE(grid.columnWidth(ad), 201);
    QVERIFY(!grid.isColumnVisible(departman));
    QVERIFY(grid.isColumnVisible(QStringLiteral("colTel")));
    QCOMPARE(grid.columnWidth(grid.findColumn(QStringLiteral("colTel"))), 90);
    QVERIFY(grid.visualColumns().indexOf(firma) < grid.visualColumns().indexOf(ad));
    // However the file orders columns, the icon column keeps visual place 0.
    QCOMPARE(grid.visualColumns().first(), 0);  // the icon column stays first in its band
    QCOMPARE(grid.sortColumn(), ad);
    QCOMPARE(grid.sortOrder(), SortOrder::Descending);
    QVERIFY(m_visits->filter().isEmpty());
    QCOMPARE(m_visits->recordCount(), 11);
    // The restore actually changed the visual order, so the order checks above are not met by
    // default.
    QVERIFY(before != grid.visualColumns());

    // A missing file leaves the layout alone.
    DataGrid untouched;
    untouched.setColumns(visitColumns());
    untouched.restoreLayout(dir.filePath(QStringLiteral("ZG")));
    QCOMPARE(untouched.columnWidth(ad), 150);
    QCOMPARE(untouched.sortColumn(), 1);
}

// In Definition mode a focused cell opens its editor at once. Leaving a row posts it, and leaving
// the grid hands the text to the dataset unposted.
void tst_Grid::definitionGridPostsWhatIsTyped()
{
    const std::unique_ptr<db::Dataset> owned = departmentDataset();
    db::Dataset &departments = *owned;

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(elsewhere);
    grid->setMode(DataGrid::Mode::Definition);
    // The hidden ID column exists only to order the rows by ID (1, 2, 3) and is kept out of
    // filtering. Only the name is shown.
    grid->setColumns({GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column3"), QStringLiteral("ID"), QStringLiteral("ID"))
                          .hidden()
                          .sorted(SortOrder::Ascending)
                          .notFilterable(),
                      GridColumn::text(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("Departman Adı"),
                                       QStringLiteral("DEPARTMAN_ADI"), 340)});
    grid->setDataset(&departments);
    window.resize(358, 448);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The columns share the grid's width.
    QCOMPARE(grid->view()->columnWidth(1), grid->view()->viewport()->width());

    auto cellQuery = [this](int id) {
        db::Query q(m_definitions.get(), QStringLiteral("select departman_adi from departman where id = :ID"));
        q.bindValue(QStringLiteral("ID"), id);
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    };

    grid->focusCell(grid->datasetRow(0), QStringLiteral("cxGrid1DBTableView1Column9"));
    grid->view()->setFocus();
    // Focusing the view with a focused cell opens the cell's editor. Its QLineEdit then holds the
    // keyboard focus.
    QVERIFY(grid->isEditorOpen());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Muhasebe"));
    // Selecting all first makes the typing replace "Muhasebe" instead of inserting into it.
    editor->selectAll();
    typeText(editor, QStringLiteral("Finans İşleri"));
    // Return on the only visible cell wraps to the next row. Leaving row 1 posts it, so the
    // dataset is back in Browse and the database holds the new name.
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter wrapped to the next row's first cell, which posted the row left.
    QCOMPARE(departments.currentRow(), grid->datasetRow(1));
    QCOMPARE(departments.state(), db::Dataset::State::Browse);
    QCOMPARE(cellQuery(1), QStringLiteral("Finans İşleri"));
    QVERIFY(grid->isEditorOpen());

    // Leaving the grid keeps the typed text and hands it to the dataset.
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, QStringLiteral("Üretim Planlama"));
    // Moving the focus out of the grid writes the editor's text into the dataset but does not
    // post. The dataset stays in Edit until apply().
    elsewhere->setFocus();
    QCOMPARE(departments.state(), db::Dataset::State::Edit);
    QCOMPARE(departments.value(QStringLiteral("DEPARTMAN_ADI")).toString(), QStringLiteral("Üretim Planlama"));
    departments.apply();  // what "&Tamam" does
    QCOMPARE(cellQuery(2), QStringLiteral("Üretim Planlama"));

    // The grid's own keys neither add nor delete rows, nor move past the end.
    grid->focusCell(grid->datasetRow(2), QStringLiteral("cxGrid1DBTableView1Column9"));
    grid->view()->setFocus();
    // Insert, Delete and Down on the last row do nothing: still three rows, still the third one
    // current, and its stored name untouched.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Down})
        QTest::keyClick(grid->view(), key);
    // Return on the last row does not leave it, and the editor opens again there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(departments.recordCount(), 3);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(departments.currentRow(), grid->datasetRow(2));
    QCOMPARE(cellQuery(3), QStringLiteral("İdari İşler"));
    QVERIFY(grid->isEditorOpen());

    // A row added by the window's button shows at its place in the order.
    departments.last();
    departments.insert();
    departments.post();
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->datasetRow(3), departments.currentRow());

    // Discards every change made through m_definitions, leaving the three seeded departments for
    // the later tests.
    m_definitions->rollback();
}

// With the grid sorted by name, an edited row keeps its place until it is posted. It then moves to
// its sorted place, and the focus goes on to the row below its old place.
void tst_Grid::sortedDefinitionGridFollowsPostsAndDeletes()
{
    const std::unique_ptr<db::Dataset> departments = departmentDataset();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    layout->addWidget(grid);
    grid->setMode(DataGrid::Mode::Definition);
    grid->setColumns({GridColumn::text(QStringLiteral("colAdi"), QStringLiteral("Departman Adı"),
                                       QStringLiteral("DEPARTMAN_ADI"), 340)});
    grid->setDataset(departments.get());
    grid->sortBy(QStringLiteral("colAdi"), SortOrder::Ascending);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Turkish order: İ < M < Ü.
    const QStringList sorted = {QStringLiteral("İdari İşler"), QStringLiteral("Muhasebe"), QStringLiteral("Üretim")};
    QCOMPARE(column(*grid, QStringLiteral("colAdi")), sorted);

    // A row keeps its place while it is edited and takes its place in the
    // order when it is posted by moving down.
    grid->focusCell(grid->datasetRow(1), QStringLiteral("colAdi"));
    grid->view()->setFocus();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    // Muhasebe in view row 1 becomes "Akademi". Down posts it, the rows re-sort to Akademi, İdari
    // İşler, Üretim, and the focus lands on view row 2, Üretim, which is also the dataset's
    // current row.
    typeText(editor, QStringLiteral("Akademi"));
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(departments->state(), db::Dataset::State::Browse);
    QCOMPARE(column(*grid, QStringLiteral("colAdi")),
             QStringList({QStringLiteral("Akademi"), QStringLiteral("İdari İşler"), QStringLiteral("Üretim")}));
    QCOMPARE(departments->value(QStringLiteral("DEPARTMAN_ADI")).toString(), QStringLiteral("Üretim"));
    QCOMPARE(grid->view()->currentIndex().row(), 2);
    QVERIFY(grid->isEditorOpen());

    // "Sil": the row goes, and the focus stays with the dataset's row.
    departments->deleteRecord();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->view()->currentIndex().row(), grid->viewRow(departments->currentRow()));
    QCOMPARE(grid->cellText(grid->view()->currentIndex().row(), QStringLiteral("colAdi")),
             departments->value(QStringLiteral("DEPARTMAN_ADI")).toString());

    m_definitions->rollback();
}

// When the database refuses a post, the operator gets one error prompt and stays on the row in
// Edit state, with the typed text kept.
void tst_Grid::failedPostKeepsTheRowAndItsText()
{
    const std::unique_ptr<db::Dataset> departments = departmentDataset();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    layout->addWidget(grid);
    grid->setMode(DataGrid::Mode::Definition);
    grid->setColumns({GridColumn::text(QStringLiteral("colAdi"), QStringLiteral("Departman Adı"),
                                       QStringLiteral("DEPARTMAN_ADI"), 340)});
    grid->setDataset(departments.get());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Built before the failing post. The checks below read the single prompt it then holds.
    ui::ScriptedPrompter prompter;
    const int edited = grid->datasetRow(0);
    grid->focusCell(edited, QStringLiteral("colAdi"));
    grid->view()->setFocus();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // 100 is the length the grid takes from DEPARTMAN_ADI and gives the editor through
    // setMaxLength.
    QCOMPARE(editor->maxLength(), 100);  // typing stops at the column's length
    // Another transaction holds the row for a moment.
    db::Transaction other(m_database.get());
    // An update that changes nothing still locks the row in the other, uncommitted transaction.
    // The post through m_definitions then conflicts with it.
    db::execute(&other, QStringLiteral("update departman set departman_adi = departman_adi where id = :ID"),
                {{QStringLiteral("ID"), departments->value(QStringLiteral("ID"))}});
    const QString typed = QStringLiteral("Satın Alma");
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);

    // The database refused the row: the operator sees why, and stays on the
    // row with what was typed, to try again.
    QCOMPARE(prompter.count(), 1);
    QCOMPARE(prompter.last().icon, ui::Icon::Error);
    // QTRY_ because the grid gives back the current row and the editor after the prompt, not in
    // the same call.
    QTRY_COMPARE(grid->view()->currentIndex().row(), 0);
    QCOMPARE(departments->currentRow(), edited);
    QCOMPARE(departments->state(), db::Dataset::State::Edit);
    QCOMPARE(departments->value(QStringLiteral("DEPARTMAN_ADI")).toString(), typed);
    QTRY_VERIFY(grid->isEditorOpen());

    // Releases the lock and cancels the edit before rolling back, so the next test starts in
    // Browse.
    other.rollback();
    departments->cancel();
    m_definitions->rollback();
}

// Three kinds of list editor on one staff row: a pick list of texts, a look-up into another
// dataset, and a value list of codes. Each writes its choice into the dataset as soon as it is
// made.
void tst_Grid::lookupAndListEditors()
{
    // A read-only dataset serving as the department look-up. Its rows become the combo's items,
    // key ID and text DEPARTMAN_ADI.
    db::Dataset departments(QStringLiteral("Tbl_Departman"), m_definitions.get());
    departments.setSelectSql(QStringLiteral("select * from departman"));
    departments.open();
    db::Dataset staff(QStringLiteral("Tbl_Personel"), m_definitions.get());
    staff.setSelectSql(QStringLiteral("select * from personel"));
    // Only the columns these editors change are updated, each matched by :OLD_ID.
    staff.setUpdateSql(QStringLiteral("UPDATE PERSONEL SET DEPARTMAN_ID = :DEPARTMAN_ID, CINSIYET = :CINSIYET, "
                                      "AKTIF_PASIF = :AKTIF_PASIF WHERE ID = :OLD_ID"));
    staff.setRefreshSql(QStringLiteral("select * from personel where personel.id = :OLD_ID"));
    staff.open();

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    layout->addWidget(grid);
    grid->setMode(DataGrid::Mode::Definition);
    grid->setColumns({
        GridColumn::text(QStringLiteral("colAdi"), QStringLiteral("Adı Soyadı"), QStringLiteral("PERSONEL_ADI"), 183),
        GridColumn::text(QStringLiteral("colCinsiyet"), QStringLiteral("Cinsiyet"), QStringLiteral("CINSIYET"), 79)
            .withPickList({QStringLiteral("ERKEK"), QStringLiteral("BAYAN")}),
        GridColumn::text(QStringLiteral("colDepartman"), QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ID"), 104)
            .withLookup(&departments, QStringLiteral("DEPARTMAN_ADI")),
        GridColumn::text(QStringLiteral("colAktif"), QStringLiteral("Aktif/Pasif"), QStringLiteral("AKTIF_PASIF"), 74)
            .withValues({{1, QStringLiteral("AKTİF")}, {0, QStringLiteral("PASİF")}}),
    });
    grid->setDataset(&staff);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Ahmet's DEPARTMAN_ID 2 shows as "Üretim", and AKTIF_PASIF 1 shows as "AKTİF".
    QCOMPARE(grid->cellText(0, QStringLiteral("colDepartman")), QStringLiteral("Üretim"));
    QCOMPARE(grid->cellText(0, QStringLiteral("colAktif")), QStringLiteral("AKTİF"));

    grid->focusCell(0, QStringLiteral("colDepartman"));
    grid->view()->setFocus();
    auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(combo);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    // The items follow the department dataset's rows, and the current item is the row's key, 2.
    QCOMPARE(names, QStringList({QStringLiteral("Muhasebe"), QStringLiteral("Üretim"), QStringLiteral("İdari İşler")}));
    QCOMPARE(combo->currentText(), QStringLiteral("Üretim"));
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as the user's
    // choice would send it. Index 2 is key 3, which is written to the dataset at once.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    QCOMPARE(staff.value(QStringLiteral("DEPARTMAN_ID")).toInt(), 3);
    QCOMPARE(grid->cellText(0, QStringLiteral("colDepartman")), QStringLiteral("İdari İşler"));

    // Return moves to the next column, Aktif/Pasif, whose combo takes the focus.
    QTest::keyClick(combo, Qt::Key_Return);  // on to "Aktif/Pasif"
    combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("AKTİF"));
    // Index 1 is "PASİF", which stores its code 0.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(staff.value(QStringLiteral("AKTIF_PASIF")).toInt(), 0);

    grid->focusCell(0, QStringLiteral("colCinsiyet"));
    combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(combo);
    // The pick list shows its two texts, with the stored "ERKEK" current.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("ERKEK"));

    // A department renamed in its own dataset shows at once.
    departments.locate(QStringLiteral("ID"), 3);
    departments.setValue(QStringLiteral("DEPARTMAN_ADI"), QStringLiteral("Yönetim"));
    QCOMPARE(grid->cellText(0, QStringLiteral("colDepartman")), QStringLiteral("Yönetim"));
    departments.cancel();

    m_definitions->rollback();
}

// At 500 px the scrolling part is narrow. The icon and CIKIS columns stay in a left band, and
// GIRIS and SURE in a right band, while the rest scrolls between them.
void tst_Grid::bandsStayFixed()
{
    DataGrid grid;
    QVERIFY(showVisits(grid, m_visits.get(), QSize(500, 300)));

    QTableView *main = grid.view();
    QTableView *left = grid.leftBandView();
    QTableView *right = grid.rightBandView();
    const int cikis = 1, ad = 2, giris = 6, sure = 7;
    QVERIFY(left->isVisible() && right->isVisible());
    // Left band width is the icon's 25 plus CIKIS's 110. The right band's is GIRIS 110 plus SURE
    // 80.
    QCOMPARE(left->width(), 25 + 110);
    QVERIFY(!left->isColumnHidden(cikis));
    QVERIFY(left->isColumnHidden(ad));
    QCOMPARE(right->width(), 110 + 80);
    QVERIFY(!right->isColumnHidden(giris) && !right->isColumnHidden(sure));
    // The right band stands against the rows' right edge, left of the scroll bar.
    const QRect vp = main->viewport()->geometry();
    // The right band's right edge meets the viewport's right edge, which leaves the vertical
    // scroll bar uncovered.
    QCOMPARE(right->geometry().right(), vp.right());

    // Scrolled to the end and back to a middle column: it comes out from
    // under the left band.
    main->horizontalScrollBar()->setValue(main->horizontalScrollBar()->maximum());
    grid.focusCell(0, QStringLiteral("colAd"));
    QVERIFY(main->columnViewportPosition(ad) >= left->width());

    // An empty grid says so.
    m_visits->setFilter([] {
        db::Filter f;
        f.setPeriod(QStringLiteral("CIKIS"), db::Period::Today);
        db::FilterCondition none;
        none.field = QStringLiteral("ADI_SOYADI");
        none.op = db::FilterCondition::Op::Equal;
        none.value = QStringLiteral("yok");
        f.addCondition(none);
        return f;
    }());
    QCOMPARE(grid.rowCount(), 0);
    QLabel *empty = nullptr;
    // The empty-grid label is found by its text, which comes from gridText(NoData).
    for (QLabel *label : grid.findChildren<QLabel *>())
        if (label->text() == widgets::gridText(widgets::GridText::NoData))
            empty = label;
    QVERIFY(empty && empty->isVisible());
}

// Esc and a click outside close a column header's drop-down and choose
// nothing; the keys and clicks that follow reach the window again.
void tst_Grid::headerDropDownClosesWithoutChoosing()
{
    // The loop runs twice, once closing with Esc and once with a click on the button. Each time
    // the filter and row count must not change, and the window must get its keys back.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    grid->setColumns(visitColumns());
    grid->setDataset(m_visits.get());
    auto *elsewhere = new QPushButton(QStringLiteral("Başka"), &window);
    layout->addWidget(grid);
    layout->addWidget(elsewhere);
    window.resize(900, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->view()->setFocus();
    auto *header = qobject_cast<widgets::GridHeader *>(grid->view()->horizontalHeader());
    const int department = grid->findColumn(QStringLiteral("colDepartman"));
    const db::Filter before = m_visits->filter();
    // The spy's count is read only after the loop. Whether the closing click also presses the
    // button does not matter, since only the click after that is counted.
    QSignalSpy clicked(elsewhere, &QPushButton::clicked);

    enum class Close { Escape, ClickOutside };
    for (const Close how : {Close::Escape, Close::ClickOutside}) {
        emit header->filterButtonClicked(department, grid->mapToGlobal(QPoint(400, 20)));
        QVERIFY(QApplication::activePopupWidget());
        // A QPointer, because the list may be deleted when the popup closes. The check after
        // closing accepts either a null pointer or a hidden list.
        QPointer<QListWidget> list = QApplication::activePopupWidget()->findChild<QListWidget *>();
        QVERIFY(list && list->isVisible());
        // Rows tall enough for capitals with dots (Ü, Ö, İ).
        const QFontMetrics fm(list->font());
        // Every item must be at least two pixels taller than the bounds of "ÜÖİÇ", so dots and
        // cedillas above and below capitals are not cut off.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY(list->visualItemRect(list->item(i)).height() >= fm.boundingRect(QStringLiteral("ÜÖİÇ")).height() + 2);
        // No filter is active, so the list holds all three departments in Turkish order, with
        // Üretim last.
        QCOMPARE(list->item(list->count() - 1)->text(), QStringLiteral("Üretim"));
        if (how == Close::Escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(elsewhere, Qt::LeftButton);
        // QTRY_ waits for the popup to close, in case it closes after the event that triggers it.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(!list || !list->isVisible());
        QCOMPARE(m_visits->filter().isEmpty(), before.isEmpty());
        QCOMPARE(m_visits->recordCount(), 11);
        // What follows goes to the window, not to a drop-down nobody sees.
        grid->view()->setFocus();
        // End and Return on the grid must not reach a closed list and apply its item as a filter.
        // All 11 rows stay.
        QTest::keyClick(grid->view(), Qt::Key_End);
        QTest::keyClick(grid->view(), Qt::Key_Return);
        QCOMPARE(m_visits->recordCount(), 11);
    }
    // The window answers clicks again.
    const qsizetype clicks = clicked.size();
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    QCOMPARE(clicked.size(), clicks + 1);
}

// A click below the last row (or a Ctrl+click on the current row) must not
// take the highlight away from the row the commands act on.
void tst_Grid::currentRowStaysHighlighted()
{
    // At 600 px tall the 11 rows leave empty space under the last row for the clicks below. The
    // check on lastBottom + 40 makes sure of that space.
    DataGrid grid;
    QVERIFY(showVisits(grid, m_visits.get(), QSize(900, 600)));
    m_visits->setCurrentRow(grid.datasetRow(3));
    QTableView *view = grid.view();
    // True when the view row of the dataset's current row is selected across all its columns.
    const auto highlighted = [&] {
        return view->selectionModel()->isRowSelected(grid.viewRow(m_visits->currentRow()), QModelIndex());
    };
    QVERIFY(highlighted());

    const int lastBottom = view->visualRect(grid.model()->index(grid.rowCount() - 1, 2)).bottom();
    QVERIFY(lastBottom + 40 < view->viewport()->height());
    // A click under the last row, in the main view and then in the left band, neither moves the
    // current row nor drops its highlight.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(300, lastBottom + 30));
    QCOMPARE(m_visits->currentRow(), grid.datasetRow(3));
    QVERIFY(highlighted());
    QTest::mouseClick(grid.leftBandView()->viewport(), Qt::LeftButton, {}, QPoint(40, lastBottom + 30));
    QVERIFY(highlighted());

    const QRect current = view->visualRect(grid.model()->index(3, 2));
    // A Ctrl+click on the current row's cell in column 2 leaves it current and highlighted.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, current.center());
    QCOMPARE(m_visits->currentRow(), grid.datasetRow(3));
    QVERIFY(highlighted());
    // Another row clicked: that one is current and highlighted.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid.model()->index(5, 2)).center());
    QCOMPARE(m_visits->currentRow(), grid.datasetRow(5));
    QVERIFY(highlighted());
}

// The header of the sorted column shows the arrow of its order, also when the
// column stands in a fixed band.
void tst_Grid::sortedColumnShowsItsArrow()
{
    DataGrid grid;
    QVERIFY(showVisits(grid, m_visits.get(), QSize(900, 400)));
    const int exit = grid.findColumn(QStringLiteral("colCikis"));
    const int name = grid.findColumn(QStringLiteral("colAd"));

    // An arrow is a patch of dark pixels in the header section, away from the caption.
    const auto arrowShown = [](QTableView *view, int column) {
        QHeaderView *header = view->horizontalHeader();
        const QImage image = header->grab().toImage();
        const int x0 = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        const int captionEnd = x0 + 4 + header->fontMetrics().horizontalAdvance(caption);
        int dark = 0;
        for (int x = captionEnd + 2; x < x0 + width - 1; ++x)
            for (int y = 1; y < header->height() - 1; ++y)
                if (qGray(image.pixel(x, y)) < 110)
                    ++dark;
        return dark >= 4;
    };
    // The designed sort on CIKIS puts the indicator in the left band, where that column is shown.
    QCOMPARE(grid.leftBandView()->horizontalHeader()->sortIndicatorSection(), exit);
    QCOMPARE(grid.leftBandView()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(arrowShown(grid.leftBandView(), exit));
    QVERIFY(!arrowShown(grid.view(), name));

    grid.sortBy(QStringLiteral("colAd"), SortOrder::Descending);
    QCOMPARE(grid.view()->horizontalHeader()->sortIndicatorSection(), name);
    QCOMPARE(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(arrowShown(grid.view(), name));
    QVERIFY(!arrowShown(grid.leftBandView(), exit));

    // A click on a header that does not sort (the icon column) moves no arrow.
    QHeaderView *left = grid.leftBandView()->horizontalHeader();
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, QPoint(left->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(grid.sortColumn(), name);
    // The left band's header carries the same indicator section, the name column. That section is
    // hidden in the band, so the band shows no arrow.
    QCOMPARE(left->sortIndicatorSection(), name);
    QVERIFY(arrowShown(grid.view(), name));
}

// Narrowed by the filter row, a long list scrolled to its focused row shows
// it whole above the bottom edge, and no row half under the filter row.
void tst_Grid::focusedRowInSightAfterFiltering()
{
    // Sixty visitors still inside (GIRIS_CIKIS 1, IDs 100..159, so they stay out of the visit
    // lists). They alternate "Ayşe Kaya" for even r and "Ali Vural" for odd r, with entries one
    // minute apart.
    for (int r = 0; r < 60; ++r)
        db::execute(m_transaction.get(),
                    QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, GIRIS, GIRIS_CIKIS) VALUES (:ID, :AD, :GIRIS, 1)"),
                    {{QStringLiteral("ID"), 100 + r},
                     {QStringLiteral("AD"), r % 2 ? QStringLiteral("Ali Vural") : QStringLiteral("Ayşe Kaya")},
                     {QStringLiteral("GIRIS"), kNow.addSecs(-60 * r)}});
    db::Dataset inside(QStringLiteral("Tbl_Ziyaretci_Giris"), m_transaction.get());
    inside.setSelectSql(QStringLiteral("select departman.departman_adi, ziyaretci.* from ziyaretci "
                                       "left outer join departman on (ziyaretci.departman_id = departman.id) "
                                       "where giris_cikis=1"));
    inside.open();
    DataGrid grid;
    grid.setColumns(visitColumns());
    grid.setFilterRowVisible(true, QStringLiteral("Arama ve Filtreleme için tıklayınız ..."));
    grid.setDataset(&inside);
    grid.resize(700, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTableView *view = grid.view();
    const auto rowRect = [&](QTableView *v, int row) { return v->visualRect(grid.model()->index(row, 2)); };
    // True when no row of the view straddles the viewport's top edge, which would leave it half
    // hidden under the header and filter row.
    const auto topRowWhole = [&](QTableView *v) {
        for (int row = 0; row < grid.rowCount(); ++row)
            if (const QRect r = rowRect(v, row); r.top() < 0 && r.bottom() >= 0)
                return false;
        return true;
    };

    // The focused row stays the last "Ayşe Kaya" while the list narrows to hers.
    int last = grid.rowCount() - 1;
    // Walks up from the bottom to the last row named "Ayşe Kaya". It sits near the end, so the
    // view must scroll to show it.
    while (grid.cellText(last, QStringLiteral("colAd")) != QStringLiteral("Ayşe Kaya"))
        --last;
    grid.focusCell(grid.datasetRow(last), QStringLiteral("colAd"));
    // "A" keeps all sixty rows and "Ay" keeps the thirty Ayşe Kaya rows. She stays current in both
    // cases, and the list is still more than two screens long.
    for (const QString &typed : {QStringLiteral("A"), QStringLiteral("Ay")}) {
        grid.setFilterRowText(QStringLiteral("colAd"), typed);
        QVERIFY(grid.rowCount() > 2 * view->viewport()->height() / rowRect(view, 0).height());
        const QRect focused = rowRect(view, grid.viewRow(inside.currentRow()));
        QVERIFY2(focused.top() >= 0 && focused.bottom() < view->viewport()->height(),
                 qPrintable(QStringLiteral("%1: focused row at %2..%3 of %4")
                                .arg(typed).arg(focused.top()).arg(focused.bottom()).arg(view->viewport()->height())));
        // The rows begin right under the filter row, in the fixed bands too.
        QCOMPARE(view->viewport()->mapTo(&grid, QPoint(0, 0)).y(),
                 view->horizontalHeader()->mapTo(&grid, QPoint(0, view->horizontalHeader()->height())).y());
        // The bands scroll with the main view, so the half-row check applies to all three views.
        for (QTableView *v : {view, grid.leftBandView(), grid.rightBandView()})
            QVERIFY(topRowWhole(v));
    }
}

// Creates the QApplication that the widget tests need and runs every private slot in declaration
// order.
QTEST_MAIN(tst_Grid)
#include "tst_grid.moc"
