// The period items of the four navigation groups: which item stands for
// which period, and what applying one does to a list and its dataset.

#include "data/dataset/Dataset.h"
#include "data/filter/Clock.h"
#include "data/modules/DataModul.h"
#include "tests/support/CompanyFixture.h"
#include "widgets/forms/PeriodItems.h"
#include "widgets/grid/DataGrid.h"

#include <QtTest>

using testsupport::CompanyFixture;
using widgets::DataGrid;

// Registers db::Period with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(db::Period)

class TestPeriods : public QObject {
    Q_OBJECT

private slots:
    void itemNames_data();
    void itemNames();
    void unknownNames();
    void applyToTheLowerVisitorList();
};

void TestPeriods::itemNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("lastCaption");
    QTest::addColumn<QString>("column");
    // The eight suffixes follow the order of the period list in itemNames: today, yesterday, this
    // week, last week, this month, last month, this year, and all.
    const QStringList suffixes{"_bugun", "_dun", "_bu_hafta", "_gecen_hafta", "_bu_ay", "_gecen_ay", "_bu_yil", "_tumu"};
    const auto names = [&](const QString &prefix) {
        QStringList list;
        for (const QString &s : suffixes)
            list << prefix + s;
        return list;
    };
    // Each family row gives the item prefix, the eight item names, the caption of the last item,
    // and the grid column the family filters.
    QTest::newRow("visitors") << "z_cikis" << names("z_cikis") << "Ziyaretçi Çıkış : Tümü"
                              << "cxGridDBBandedTableView1Column5";
    QTest::newRow("vehicles") << "a_cikis" << names("a_cikis") << "Araç Çıkış : Tümü" << "cxGridDBBandedColumn3";
    QTest::newRow("staff visits") << "p_giris" << names("p_giris") << "Ziyaretçi Giriş : Tümü"
                                  << "cxGridDBBanded_giris";
    QStringList attendance = names("pd_cikis");
    // The attendance family's last item is spelled pd_ciksi_tumu, so the expected list is patched
    // to that name. unknownNames checks that the patterned spelling is not found.
    attendance.last() = QStringLiteral("pd_ciksi_tumu");
    QTest::newRow("attendance") << "pd_cikis" << attendance << "Personel Çıkış : Tümü" << "cxGridDBBandedColumn3";
}

void TestPeriods::itemNames()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, names);
    QFETCH(QString, lastCaption);
    QFETCH(QString, column);
    const QVector<db::Period> periods{db::Period::Today,     db::Period::Yesterday, db::Period::ThisWeek,
                                      db::Period::LastWeek,  db::Period::ThisMonth, db::Period::LastMonth,
                                      db::Period::ThisYear,  db::Period::None};
    // periodItemNames must return the names in suffix order.
    QCOMPARE(widgets::periodItemNames(prefix), names);
    for (int i = 0; i < names.size(); ++i) {
        const widgets::PeriodFamily *family = nullptr;
        db::Period period = db::Period::Today;
        // Each name must resolve to its family, with that family's prefix and column, and to the
        // period at the same index. The _tumu item maps to Period::None.
        QVERIFY2(widgets::findPeriodItem(names[i], &family, &period), qPrintable(names[i]));
        QCOMPARE(family->prefix, prefix);
        QCOMPARE(family->column, column);
        QCOMPARE(period, periods[i]);
    }
    QCOMPARE(widgets::periodItemCaption(names.last()), lastCaption);
    const auto handlers = widgets::periodHandlers(prefix);
    // There is one handler per item, named after the item with Click appended.
    QCOMPARE(handlers.size(), 8);
    QCOMPARE(handlers.first().first, names.first() + QStringLiteral("Click"));
    QCOMPARE(handlers.last().first, names.last() + QStringLiteral("Click"));
}

void TestPeriods::unknownNames()
{
    // Neither the patterned attendance spelling nor a bare prefix counts as an item.
    QVERIFY(!widgets::findPeriodItem(QStringLiteral("pd_cikis_tumu"), nullptr, nullptr));
    QVERIFY(!widgets::findPeriodItem(QStringLiteral("z_cikis"), nullptr, nullptr));
    QCOMPARE(widgets::periodItemCaption(QStringLiteral("a_cikis_gecen_ay")), QStringLiteral("Araç Çıkış : Geçen Ay"));
    // No list window yet: the item does nothing.
    widgets::setPeriodGrid(QStringLiteral("a_cikis"), [] { return static_cast<DataGrid *>(nullptr); });
    // Applying fails both with a registered lookup that returns no grid and with an empty lookup.
    QVERIFY(!widgets::applyPeriodItem(QStringLiteral("a_cikis_bugun")));
    widgets::setPeriodGrid(QStringLiteral("a_cikis"), {});
    QVERIFY(!widgets::applyPeriodItem(QStringLiteral("a_cikis_bugun")));
}

void TestPeriods::applyToTheLowerVisitorList()
{
    CompanyFixture f;
    TFrm_DataModule *dm = f.module();
    // Wednesday 13 March 2024; one visitor left at 23:59 yesterday, one at
    // midnight today, one last month.
    db::ScopedFixedClock clock(QDateTime(QDate(2024, 3, 13), QTime(10, 0)));
    // Each visit left at cikis and entered one hour earlier. GIRIS_CIKIS 2 marks it as left.
    const auto addLeft = [&](int id, const QDateTime &cikis) {
        f.exec(QStringLiteral("insert into ZIYARETCI (ID, ADI_SOYADI, GIRIS, CIKIS, GIRIS_CIKIS) "
                              "values (:ID, 'X', :GIRIS, :CIKIS, 2)"),
               {{QStringLiteral("ID"), id}, {QStringLiteral("GIRIS"), cikis.addSecs(-3600)},
                {QStringLiteral("CIKIS"), cikis}});
    };
    // Row 1 left one minute before midnight, row 2 exactly at midnight, and row 3 in the previous
    // month, so the day, week and month bounds each separate them.
    addLeft(1, QDateTime(QDate(2024, 3, 12), QTime(23, 59)));
    addLeft(2, QDateTime(QDate(2024, 3, 13), QTime(0, 0)));
    addLeft(3, QDateTime(QDate(2024, 2, 20), QTime(12, 0)));

    // A separate grid names its exit column as the visitor list does and is registered as the
    // z_cikis family's grid.
    DataGrid grid;
    grid.setColumns({widgets::GridColumn::text(QStringLiteral("cxGridDBBandedTableView1Column1"),
                                               QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI")),
                     widgets::GridColumn::text(QStringLiteral("cxGridDBBandedTableView1Column5"),
                                               QStringLiteral("Çıkış Zamanı"), QStringLiteral("CIKIS"))});
    grid.setFilterRowVisible(true);
    grid.setDataset(dm->Tbl_Ziyaretci_Cikis);
    dm->Tbl_Ziyaretci_Cikis->open();
    widgets::setPeriodGrid(QStringLiteral("z_cikis"), [&grid] { return &grid; });

    // Collects the IDs the dataset currently holds, sorted so they compare with the expected
    // lists.
    const auto idsShown = [&] {
        QList<int> ids;
        for (int row = 0; row < dm->Tbl_Ziyaretci_Cikis->recordCount(); ++row)
            ids << dm->Tbl_Ziyaretci_Cikis->value(row, QStringLiteral("ID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    // A text typed into the filter row goes with the first period chosen.
    grid.setFilterRowText(QStringLiteral("cxGridDBBandedTableView1Column1"), QStringLiteral("zz"));
    // The typed text hides every row until a period is applied.
    QCOMPARE(dm->Tbl_Ziyaretci_Cikis->recordCount(), 0);

    // These are the expected IDs for each item at the fixed clock. Today shows only the midnight
    // exit. This week counts from Monday and includes both recent exits, and last week has none.
    // This year and all also include last month's exit.
    const struct {
        const char *item;
        QList<int> ids;
    } cases[] = {
        {"z_cikis_bugun", {2}},
        {"z_cikis_dun", {1}},
        {"z_cikis_bu_hafta", {1, 2}},   // Monday 11 March onwards
        {"z_cikis_gecen_hafta", {}},
        {"z_cikis_bu_ay", {1, 2}},
        {"z_cikis_gecen_ay", {3}},
        {"z_cikis_bu_yil", {1, 2, 3}},
        {"z_cikis_tumu", {1, 2, 3}},
    };
    for (const auto &c : cases) {
        QVERIFY(widgets::applyPeriodItem(QLatin1String(c.item)));
        QCOMPARE(idsShown(), c.ids);
        // Applying a period clears the filter-row text, so the earlier "zz" no longer narrows the
        // later cases.
        QVERIFY(grid.filterRowText(QStringLiteral("cxGridDBBandedTableView1Column1")).isEmpty());
    }
    // "Tümü" leaves the filter active with no condition and the panel gone.
    QVERIFY(dm->Tbl_Ziyaretci_Cikis->filter().isEmpty());
    QVERIFY(dm->Tbl_Ziyaretci_Cikis->filter().isActive());
    QVERIFY(!grid.isFilterPanelShown());

    // Through the registered handler: the dataset holds the period's condition.
    for (const auto &handler : widgets::periodHandlers(QStringLiteral("z_cikis"))) {
        // Only the last-month handler is run, as the menu item would run it.
        if (handler.first == QStringLiteral("z_cikis_gecen_ayClick"))
            handler.second();
    }
    // The dataset's filter must equal a filter holding just the period condition on CIKIS.
    db::Filter expected;
    expected.setPeriod(QStringLiteral("CIKIS"), db::Period::LastMonth);
    QVERIFY(dm->Tbl_Ziyaretci_Cikis->filter() == expected);
    QCOMPARE(idsShown(), QList<int>{3});

    // The lookup captures the local grid, so it is removed before the grid goes out of scope.
    widgets::setPeriodGrid(QStringLiteral("z_cikis"), {});
    dm->Tbl_Ziyaretci_Cikis->close();
}

QTEST_MAIN(TestPeriods)
#include "tst_periods.moc"
