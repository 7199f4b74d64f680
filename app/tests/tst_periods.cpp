// The period items that end the navigation groups, as the areas register
// them: their names and captions, and what each does to the list it narrows
// (the stay members' lists of those who left, the staff visits), on a fixed
// clock, through the handlers the main window runs.

#include "app/AnaForm.h"
#include "app/Areas.h"
#include "app/tests/StayMembers.h"
#include "data/filter/Clock.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompter.h"
#include "widgets/forms/ListWindow.h"
#include "widgets/forms/PeriodItems.h"
#include "widgets/grid/DataGrid.h"

#include <QTemporaryDir>

using testsupport::CompanyFixture;
using namespace staytests;

class TestPeriods : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void namesAndCaptions();
    void itemsNarrowTheirList();

private:
    // A row of the family's list whose date column holds `at`.
    void addRow(int id, const QDateTime &at);
    db::Dataset *list() const;
    void runItem(const QString &suffix);

    std::unique_ptr<CompanyFixture> m_fixture;
    QTemporaryDir m_appDir;   // the program's folder, with the placeholder picture
};

void TestPeriods::initTestCase_data()
{
    QTest::addColumn<int>("member");            // the stay member; -1: the staff visits
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("captionPrefix");
    QTest::addColumn<QString>("labelColumn");   // a text column of the list narrowed
    QTest::addColumn<QString>("allItem");       // "Tümü"
    QTest::addColumn<QString>("dateField");
    QTest::addColumn<QList<int>>("shownFirst"); // the rows listed when the window is shown
    QTest::newRow("ziyaretci") << 0 << 0 << "z_cikis" << "Ziyaretçi Çıkış : " << "cxGridDBBandedTableView1Column2"
                               << "z_cikis_tumu" << "CIKIS" << QList<int>{2};
    QTest::newRow("arac") << 1 << 1 << "a_cikis" << "Araç Çıkış : " << "cxGridDBBandedColumn2" << "a_cikis_tumu"
                          << "CIKIS" << QList<int>{2};
    // The attendance family's "Tümü" is named apart from the others.
    QTest::newRow("pdks") << 2 << 3 << "pd_cikis" << "Personel Çıkış : " << "grdsicil1" << "pd_ciksi_tumu" << "CIKIS"
                          << QList<int>{2};
    QTest::newRow("personel") << -1 << 2 << "p_giris" << "Ziyaretçi Giriş : " << "cxGridDBBandedTableView1Column4"
                              << "p_giris_tumu" << "GIRIS" << QList<int>{1, 2, 3};
}

void TestPeriods::init()
{
    areas::resetRegistry();
    areas::registerAllAreas();
    m_fixture = std::make_unique<CompanyFixture>();
    platform::setApplicationFolder(m_appDir.path());
    QFile::copy(QStringLiteral(ZT_PLACEHOLDER_JPEG), m_appDir.filePath(QStringLiteral("Resim_Yok.jpeg")));
}

void TestPeriods::cleanup()
{
    m_fixture.reset();
    areas::resetRegistry();
}

void TestPeriods::addRow(int id, const QDateTime &at)
{
    QFETCH_GLOBAL(int, member);
    CompanyFixture &f = *m_fixture;
    if (member >= 0) {
        addStay(f, stayMembers().at(member), id, QStringLiteral("X"), at.addSecs(-3600), at);
        return;
    }
    // A visit to the first staff member of the first department, who the
    // staff visits window shows first.
    if (id == 1) {
        f.exec(QStringLiteral("INSERT INTO DEPARTMAN (ID, DEPARTMAN_ADI) VALUES (1, 'BİLGİ İŞLEM')"));
        f.exec(QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL_ADI, DEPARTMAN_ID) VALUES (1, 'ALİ KAYA', 1)"));
    }
    f.exec(QStringLiteral("INSERT INTO ZIYARETCI (ID, ADI_SOYADI, PERSONEL_ID, GIRIS, GIRIS_CIKIS) "
                          "VALUES (:ID, 'X', 1, :GIRIS, 1)"),
           {{QStringLiteral("ID"), id}, {QStringLiteral("GIRIS"), at}});
}

db::Dataset *TestPeriods::list() const
{
    QFETCH_GLOBAL(int, member);
    return member >= 0 ? stayMembers().at(member).kind(m_fixture->module()).left : m_fixture->module()->Tbl_ZC_Liste;
}

void TestPeriods::runItem(const QString &suffix)
{
    QFETCH_GLOBAL(QString, family);
    QFETCH_GLOBAL(QString, allItem);
    const QString item = suffix == QLatin1String("_tumu") ? allItem : family + suffix;
    const auto handler = areas::registry().handlers.value(item + QStringLiteral("Click"));
    QVERIFY2(handler, qPrintable(item));
    handler();
}

void TestPeriods::namesAndCaptions()
{
    QFETCH_GLOBAL(int, group);
    QFETCH_GLOBAL(QString, family);
    QFETCH_GLOBAL(QString, captionPrefix);
    QFETCH_GLOBAL(QString, allItem);
    QCOMPARE(areas::registry().navigation[group].periodFamily, family);
    const QStringList captions{"Bugün", "Dün", "Bu Hafta", "Geçen Hafta", "Bu Ay", "Geçen Ay", "Bu Yıl", "Tümü"};
    const QStringList suffixes{"_bugun", "_dun", "_bu_hafta", "_gecen_hafta", "_bu_ay", "_gecen_ay", "_bu_yil", "_tumu"};
    const QStringList names = widgets::periodItemNames(family);
    QCOMPARE(names.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(names[i], i < 7 ? family + suffixes[i] : allItem);
        QCOMPARE(widgets::periodItemCaption(names[i]), captionPrefix + captions[i]);
        QVERIFY(areas::registry().handlers.contains(names[i] + QStringLiteral("Click")));
    }
    // Neither the bare prefix nor another suffix is an item.
    QVERIFY(!widgets::findPeriodItem(family, nullptr, nullptr));
    QVERIFY(!widgets::findPeriodItem(family + QStringLiteral("_yarin"), nullptr, nullptr));
    // No list window yet: the items do nothing.
    QVERIFY(!widgets::applyPeriodItem(names.first()));
}

void TestPeriods::itemsNarrowTheirList()
{
    QFETCH_GLOBAL(int, group);
    QFETCH_GLOBAL(QString, labelColumn);
    QFETCH_GLOBAL(QString, dateField);
    QFETCH_GLOBAL(QList<int>, shownFirst);
    // Wednesday 13 March 2024; one row dated 23:59 yesterday, one midnight
    // today, one last month.
    db::ScopedFixedClock clock(QDateTime(QDate(2024, 3, 13), QTime(10, 0)));
    addRow(1, QDateTime(QDate(2024, 3, 12), QTime(23, 59)));
    addRow(2, QDateTime(QDate(2024, 3, 13), QTime(0, 0)));
    addRow(3, QDateTime(QDate(2024, 2, 20), QTime(12, 0)));

    // The list window as the main window embeds it: the lists of those who
    // left show today, the staff visits every visit.
    ui::ScriptedPrompter prompter;
    QWidget panel;
    panel.resize(1100, 700);
    areas::registry().listWindows[group].embed(&panel, &panel);
    auto *window = qobject_cast<widgets::ListWindow *>(ActiveChildForm);
    QVERIFY(window);
    db::Dataset *left = list();
    const auto idsShown = [&] {
        QList<int> ids;
        for (int row = 0; row < left->recordCount(); ++row)
            ids << left->value(row, QStringLiteral("ID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    QCOMPARE(idsShown(), shownFirst);

    // A text typed into the filter row goes with the first period chosen.
    window->lowerGrid()->setFilterRowText(labelColumn, QStringLiteral("zz"));
    QCOMPARE(left->recordCount(), 0);

    const struct {
        const char *suffix;
        QList<int> ids;
    } cases[] = {
        {"_bugun", {2}},
        {"_dun", {1}},
        {"_bu_hafta", {1, 2}},   // Monday 11 March onwards
        {"_gecen_hafta", {}},
        {"_bu_ay", {1, 2}},
        {"_gecen_ay", {3}},
        {"_bu_yil", {1, 2, 3}},
        {"_tumu", {1, 2, 3}},
    };
    for (const auto &c : cases) {
        runItem(QLatin1String(c.suffix));
        QCOMPARE(idsShown(), c.ids);
        QVERIFY(window->lowerGrid()->filterRowText(labelColumn).isEmpty());
    }
    // "Tümü" leaves the filter active with no condition and the panel gone.
    QVERIFY(left->filter().isEmpty());
    QVERIFY(left->filter().isActive());
    QVERIFY(!window->lowerGrid()->isFilterPanelShown());

    // The dataset holds the period's condition, for prints and command guards.
    runItem(QStringLiteral("_gecen_ay"));
    db::Filter expected;
    expected.setPeriod(dateField, db::Period::LastMonth);
    QVERIFY(left->filter() == expected);

    QCOMPARE(prompter.count(), 0);
    window->FormCloseQuery();
    ActiveChildForm = nullptr;
    delete window;
}

QTEST_MAIN(TestPeriods)
#include "tst_periods.moc"
