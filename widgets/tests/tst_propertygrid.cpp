// The property grid over real datasets of a company database: keyboard
// navigation, what each editor writes, and following the data source.

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "data/fb/Firebird.h"
#include "data/modules/Statements.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace widgets;

namespace {

// Column list for the visitor table that modules::configure receives in visitorDataset.
const modules::TableDef kZiyaretci{
    QStringLiteral("ZIYARETCI"),
    {"ID", "ADI_SOYADI", "KIMLIK_BELGE_TURU", "KIMLIK_NO", "FIRMA_ADI", "PERSONEL_ID", "DEPARTMAN_ID",
     "ZIYARETCI_KART_ID", "GIRIS", "CIKIS", "ZIYARETCI_SAYISI", "ZIYARETCI_KARTI_TESLIMI", "ACIKLAMA",
     "ZIYARET_SEBEBI", "ARAC_MARKA", "ARAC_PLAKA", "SAAT", "DAKIKA", "SURE", "GIRIS_CIKIS", "RESIM_YOLU",
     "RESIM", "TEL"}};
// Column list for the attendance table, used by the valueChanged test with a join to the personnel
// table.
const modules::TableDef kPdks{QStringLiteral("PDKS"),
                              {"ID", "PERSONEL_ID", "GIRIS", "CIKIS", "ACIKLAMA", "SAAT", "DAKIKA", "SURE",
                               "GIRIS_CIKIS"}};

// Pairs of shown text and stored code: visitor 1 stores 1, so the grid shows "TESLİM EDİLMEDİ",
// and picking "TESLİM EDİLDİ" writes 2.
const QVector<QPair<QString, QVariant>> kTeslim{{QStringLiteral("TESLİM EDİLDİ"), 2},
                                                {QStringLiteral("TESLİM EDİLMEDİ"), 1}};
// Pick-list entries are stored as the text itself; the list editor is expected to offer exactly
// these five.
const QStringList kBelgeler{QStringLiteral("PASAPORT"), QStringLiteral("AVRUPA BİRLİĞİ KİMLİĞİ"),
                            QStringLiteral("NÜFUS HÜVİYET CÜZDANI"), QStringLiteral("EHLİYET"),
                            QStringLiteral("DİĞER")};

// Keys go to the application's focus widget, so the tests follow the focus as the grid moves its
// editor from row to row.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Sends one key click to whatever has focus at that moment; the int lets callers pass Qt::Key
// values and is cast back.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QVERIFY(focused());
    QTest::keyClick(focused(), Qt::Key(key), mods);
}

// Types any text, Turkish letters included (keyClicks takes ASCII only).
void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as the event's text with Key_unknown, so the widget inserts the text
    // itself and Unicode letters arrive unchanged.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Picks an entry of a list editor the way the operator does: open, click.
void choose(QComboBox *combo, const QString &text)
{
    // Fails with the wanted text as the message when the combo has no such entry.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // The pick goes through the open popup and a click on the item's centre, the same path as the
    // operator, instead of setting the index directly.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
    // The offscreen platform leaves the closed popup active; a desktop gives
    // the activation back to the window, and so does this.
    QTest::qWait(20);
    QApplication::setActiveWindow(combo->window());
    // Waits until the combo has the focus again, so the key presses that follow reach the editor.
    QTRY_COMPARE(focused(), combo);
}

}  // namespace

// initTestCase creates and fills the company database once; init and cleanup give each test a
// fresh window, transaction, open-visitor dataset and card list, all parented to m_window so that
// resetting it deletes them.
class TestPropertyGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enterAndTabSkipRowsThatTakeNoFocus();
    void dateEditorTypesThroughMaskAndPicksFromCalendar();
    void listEditorsStoreTheirValues();
    void lookupStoresKeyAndShowsName();
    void spinKeepsItsSmallestValue();
    void textAndMemoWriteThroughTheDataset();
    void ellipsisButtonSeesTheTypedText();
    void valueChangedLetsTheFormPostAndRefresh();
    void readOnlyGridFollowsTheDataSource();
    void fifteenRowsFitTheVisitorForm();
    void screenReadersReadCaptionsValuesAndTheEditor();

private:
    // Opens the visitors whose GIRIS_CIKIS equals state, ordered by id: state 1 gives visitor 1
    // only, state 2 gives visitors 2 and 3.
    db::Dataset *visitorDataset(const QString &name, int state);
    // Puts the grid between a line edit and a button so focus can enter and leave it by keyboard,
    // then shows and activates the window.
    QWidget *host(PropertyGrid *grid);

    testsupport::TestDb m_testDb;
    std::unique_ptr<db::Database> m_db;
    // Created in init with m_window as parent, so it is deleted by m_window.reset in cleanup.
    db::Transaction *m_tr = nullptr;
    // Its recorded texts must be empty at cleanup.
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_window;
    // Created by host, owned by m_window.
    QLineEdit *m_before = nullptr;
    QPushButton *m_after = nullptr;

    // Set by each init: visitors in state 1 and the two visitor cards with their sources.
    db::Dataset *m_giris = nullptr;
    db::DataSource *m_girisSource = nullptr;
    db::Dataset *m_kartlar = nullptr;
    db::DataSource *m_kartSource = nullptr;
};

void TestPropertyGrid::initTestCase()
{
    // Without a usable test database server every test case fails here.
    QVERIFY(m_testDb.isValid());
    const QString path = m_testDb.createCompanyDatabase();
    m_db = std::make_unique<db::Database>();
    m_db->setDatabaseName(path);
    m_db->setUserName(QString::fromLatin1(testsupport::TestDb::user));
    m_db->setPassword(QString::fromLatin1(testsupport::TestDb::password));
    m_db->open();

    // The setup rows are committed, so each test's own transaction, started in init, sees them and
    // rollback in cleanup never removes them.
    db::Transaction setup(m_db.get());
    // Visitor 1 is open, enters with 30 seconds and holds card 1, count 2 and a note; visitors 2
    // and 3 have left, staying 09:00 to 11:15 and 08:00 to 08:30, which the 2.25 and 0.50 hour
    // checks later expect.
    const QStringList sql{
        "insert into departman (id, departman_adi) values (1, 'MUHASEBE')",
        "insert into personel (id, personel_adi, unvani, sicil_no) values (1, 'AHMET YILMAZ', 'MÜDÜR', 'S100')",
        "insert into personel (id, personel_adi, unvani, sicil_no) values (2, 'BERNA KAYA', 'UZMAN', 'S200')",
        "insert into ziyaretci_karti (id, kart_no, kart_durum, aktif_pasif) values (1, 'K-01', 0, 1)",
        "insert into ziyaretci_karti (id, kart_no, kart_durum, aktif_pasif) values (2, 'K-02', 0, 1)",
        "insert into ziyaretci (id, adi_soyadi, kimlik_belge_turu, giris, ziyaretci_kart_id, ziyaretci_sayisi,"
        " ziyaretci_karti_teslimi, personel_id, aciklama, giris_cikis)"
        " values (1, 'ALİ VELİ', 'PASAPORT', '2024-01-10 09:00:30', 1, 2, 1, 1, 'eski not', 1)",
        "insert into ziyaretci (id, adi_soyadi, giris, cikis, ziyaretci_karti_teslimi, giris_cikis)"
        " values (2, 'AYŞE DEMİR', '2024-01-10 09:00', '2024-01-10 11:15', 2, 2)",
        "insert into ziyaretci (id, adi_soyadi, giris, cikis, ziyaretci_karti_teslimi, giris_cikis)"
        " values (3, 'CEM ÖZ', '2024-01-11 08:00', '2024-01-11 08:30', 1, 2)",
        "insert into pdks (id, personel_id, giris, giris_cikis) values (1, 1, '2024-01-10 08:00', 1)",
    };
    for (const QString &s : sql)
        db::execute(&setup, s);
    setup.commit();
}

db::Dataset *TestPropertyGrid::visitorDataset(const QString &name, int state)
{
    // Parented to m_window, so the dataset lives until cleanup.
    auto *ds = new db::Dataset(name, m_tr, m_window.get());
    modules::configure(ds, kZiyaretci, {QStringLiteral("select * from ziyaretci")},
                       QStringLiteral("where giris_cikis=%1").arg(state), QStringLiteral("order by id"));
    // Update table, key and generator name let post write edits back to ZIYARETCI.
    ds->setUpdateTable(QStringLiteral("ZIYARETCI"), QStringLiteral("ID"), QStringLiteral("GEN_ZIYARETCI_ID"));
    ds->open();
    return ds;
}

void TestPropertyGrid::init()
{
    // A new prompter per test keeps texts from one test out of the next test's cleanup check.
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_window = std::make_unique<QWidget>();
    // The transaction comes before the datasets because each dataset is built on it.
    m_tr = new db::Transaction(m_db.get(), m_window.get());
    m_giris = visitorDataset(QStringLiteral("Tbl_Ziyaretci_Giris"), 1);
    m_girisSource = new db::DataSource(QStringLiteral("Ds_Ziyaretci_Giris"), m_giris, m_window.get());
    // The card list holds K-01 and K-02 and serves as the lookup source.
    m_kartlar = new db::Dataset(QStringLiteral("Tbl_ZK_Liste"), m_tr, m_window.get());
    m_kartlar->setSelectSql(QStringLiteral("select * from ziyaretci_karti order by id"));
    m_kartlar->open();
    m_kartSource = new db::DataSource(QStringLiteral("Ds_ZK_Liste"), m_kartlar, m_window.get());
}

void TestPropertyGrid::cleanup()
{
    // An error box during a test is a fault the test did not expect.
    QCOMPARE(m_prompter->texts(), QStringList());
    // Rolling back drops whatever a test wrote or posted, so every test starts from the committed
    // setup rows.
    if (m_tr->isActive())
        m_tr->rollback();
    // Deletes the window and with it the grid, the transaction, the datasets and the sources.
    m_window.reset();
    m_prompter.reset();
}

QWidget *TestPropertyGrid::host(PropertyGrid *grid)
{
    auto *layout = new QVBoxLayout(m_window.get());
    m_before = new QLineEdit(m_window.get());
    layout->addWidget(m_before);
    // Adding the grid to the layout reparents it to m_window, so grids built with no parent are
    // deleted in cleanup.
    layout->addWidget(grid);
    m_after = new QPushButton(QStringLiteral("&Tamam"), m_window.get());
    layout->addWidget(m_after);
    m_window->resize(412, 420);
    m_window->show();
    // Focus and key presses need an active window; offscreen activation can fail, so only a
    // warning is given and the tests go on.
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("window not active");
    return m_window.get();
}

void TestPropertyGrid::enterAndTabSkipRowsThatTakeNoFocus()
{
    // The grid has no parent until host places it in the layout.
    auto *grid = new PropertyGrid;
    grid->addCategory(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), QStringLiteral("ZİYARETÇİ BİLGİLERİ (GİRİŞ)"));
    grid->addRow(QStringLiteral("giris"), QStringLiteral("Ziyaret Tarihi"), QStringLiteral("GIRIS"),
                 EditorProperties::dateTime());
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    // Hidden rows are skipped by focus moves.
    grid->addRow(QStringLiteral("gizli"), QStringLiteral("Firma"), QStringLiteral("FIRMA_ADI"))->setVisible(false);
    grid->addRow(QStringLiteral("sure"), QStringLiteral("Ziyaret Süresi"), QStringLiteral("SURE"),
                 EditorProperties::formatted(QStringLiteral(",0.00 Saat")))
        ->setReadOnly(true);
    grid->addCategory(QStringLiteral("vg_cikis_baslik"), QStringLiteral("ZİYARETÇİ BİLGİLERİ (ÇIKIŞ)"));
    grid->addRow(QStringLiteral("tel"), QStringLiteral("Telefon"), QStringLiteral("TEL"));
    grid->addRow(QStringLiteral("kimlik"), QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"))
        ->setFocusable(false);
    grid->addRow(QStringLiteral("plaka"), QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"));
    grid->setDataSource(m_girisSource);
    host(grid);

    // Headings, hidden, read-only, unfocusable and unknown rows refuse focusRow, which returns
    // false for them.
    for (const char *name : {"cxDBVerticalGrid1CategoryRow1", "gizli", "sure", "kimlik", "yok"})
        QVERIFY2(!grid->focusRow(QLatin1String(name)), name);

    auto expectFocusOn = [&](const char *row) {
        QVERIFY(grid->focusedRow());
        QCOMPARE(grid->focusedRow()->objectName(), QLatin1String(row));
        // The focused row always shows its editor, where the row is painted.
        QVERIFY(grid->activeEditor() && grid->activeEditor()->isVisible());
        QCOMPARE(focused(), grid->activeEditor()->focusWidget());
        // The editor's top edge matches the focused row's rectangle, so the editor sits over the
        // painted row.
        QCOMPARE(grid->activeEditor()->geometry().top(), grid->rowRect(grid->focusedRow()).top());
    };
    // Tabbing into the grid lands on its first row that takes the focus.
    m_before->setFocus();
    // Tab from the line edit enters the grid at "giris", its first row that takes the focus.
    press(Qt::Key_Tab);
    expectFocusOn("giris");
    // Backtab on the first row leaves the grid for the widget before it.
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), m_before);
    QVERIFY(grid->focusRow(QStringLiteral("giris")));
    expectFocusOn("giris");
    press(Qt::Key_Return);
    expectFocusOn("adi");
    press(Qt::Key_Return);  // past the hidden, the read-only and the heading row
    expectFocusOn("tel");
    press(Qt::Key_Tab);     // past the row that takes no focus
    expectFocusOn("plaka");
    press(Qt::Key_Return);  // the last row keeps the focus
    expectFocusOn("plaka");
    press(Qt::Key_Backtab);
    expectFocusOn("tel");
    press(Qt::Key_Up);
    expectFocusOn("adi");
    press(Qt::Key_Down);
    expectFocusOn("tel");

    // Hiding the focused row hands the focus to the next one.
    grid->row(QStringLiteral("tel"))->setVisible(false);
    // The focus goes to "plaka", the next row, not back to "adi".
    expectFocusOn("plaka");

    press(Qt::Key_Tab);     // Tab on the last row leaves the grid
    QCOMPARE(focused(), m_after);
    QCOMPARE(m_giris->state(), db::Dataset::State::Browse);  // moving around writes nothing
}

void TestPropertyGrid::dateEditorTypesThroughMaskAndPicksFromCalendar()
{
    auto *grid = new PropertyGrid;
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow7"), QStringLiteral("Ziyaret Tarihi"),
                 QStringLiteral("GIRIS"), EditorProperties::dateTime());
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    grid->setDataSource(m_girisSource);
    host(grid);
    const QString row = QStringLiteral("cxDBVerticalGrid1DBEditorRow7");
    // The value visitor 1 was inserted with, seconds included; the editor shows only hours and
    // minutes.
    const QDateTime stored(QDate(2024, 1, 10), QTime(9, 0, 30));

    QVERIFY(grid->focusRow(row));
    auto *editor = qobject_cast<DateTimeEditor *>(grid->activeEditor());
    QVERIFY(editor);
    // The editor and the grid's display text both use day.month.year hours:minutes.
    QCOMPARE(editor->lineEdit()->text(), QStringLiteral("10.01.2024 09:00"));
    QCOMPARE(grid->displayText(row), QStringLiteral("10.01.2024 09:00"));

    // Leaving the row untouched keeps the seconds the row had.
    press(Qt::Key_Return);
    QCOMPARE(m_giris->value(QStringLiteral("GIRIS")).toDateTime(), stored);
    // Leaving without a change starts no edit, so the dataset stays in Browse.
    QCOMPARE(m_giris->state(), db::Dataset::State::Browse);

    // An impossible date is not written and keeps the operator on the row.
    grid->focusRow(row);
    // Ctrl+A and Delete empty the masked text; the digits then fill the mask, so "310220081405"
    // reads 31.02.2008 14:05, a day February lacks.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    QTest::keyClicks(focused(), QStringLiteral("310220081405"));
    press(Qt::Key_Return);
    QCOMPARE(grid->focusedRow()->objectName(), row);
    QCOMPARE(m_giris->value(QStringLiteral("GIRIS")).toDateTime(), stored);
    // Escape puts the stored value back into the editor's text.
    press(Qt::Key_Escape);
    QCOMPARE(qobject_cast<DateTimeEditor *>(grid->activeEditor())->lineEdit()->text(),
             QStringLiteral("10.01.2024 09:00"));

    // Digits only; the mask places the separators, so "311220081405" becomes 31.12.2008 14:05.
    struct Case {
        const char *typed;
        QDateTime expected;
    } cases[] = {
        {"311220081405", QDateTime(QDate(2008, 12, 31), QTime(14, 5))},
        {"29022024", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},  // date alone: midnight
    };
    for (const Case &c : cases) {
        grid->focusRow(row);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        QTest::keyClicks(focused(), QLatin1String(c.typed));
        press(Qt::Key_Return);
        QCOMPARE(m_giris->value(QStringLiteral("GIRIS")).toDateTime(), c.expected);
        // The first valid write puts the dataset in Edit, and it stays there until a post.
        QCOMPARE(m_giris->state(), db::Dataset::State::Edit);
    }
    QCOMPARE(grid->displayText(row), QStringLiteral("29.02.2024 00:00"));

    // The calendar drop-down and its three buttons.
    grid->focusRow(row);
    editor = qobject_cast<DateTimeEditor *>(grid->activeEditor());
    // Alt+Down opens the calendar drop-down from the keyboard.
    press(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(editor->isPopupVisible());
    QCOMPARE(editor->popup()->clearButton()->text(), QStringLiteral("Temizle"));
    QCOMPARE(editor->popup()->nowButton()->text(), QStringLiteral("Şimdi"));
    QCOMPARE(editor->popup()->todayButton()->text(), QStringLiteral("Bugün"));
    // Clear writes NULL and closes the drop-down.
    QTest::mouseClick(editor->popup()->clearButton(), Qt::LeftButton);
    QVERIFY(!editor->isPopupVisible());
    QVERIFY(m_giris->isNull(QStringLiteral("GIRIS")));

    editor->showPopup();
    QTest::mouseClick(editor->popup()->todayButton(), Qt::LeftButton);
    // Today writes the current date at midnight.
    QCOMPARE(m_giris->value(QStringLiteral("GIRIS")).toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));

    editor->showPopup();
    // The value Now writes must fall between one second before the click and the moment after it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(editor->popup()->nowButton(), Qt::LeftButton);
    const QDateTime now = m_giris->value(QStringLiteral("GIRIS")).toDateTime();
    QVERIFY(now >= before && now <= QDateTime::currentDateTime());

    // A day picked in the calendar keeps the time of day already there.
    editor->showPopup();
    // Emitting clicked directly stands for a click on a day cell of the calendar.
    emit editor->popup()->calendar()->clicked(QDate(2023, 5, 6));
    // The new date keeps the hour and minute of the Now value, with the seconds set to zero.
    QCOMPARE(m_giris->value(QStringLiteral("GIRIS")).toDateTime(),
             QDateTime(QDate(2023, 5, 6), QTime(now.time().hour(), now.time().minute())));
}

void TestPropertyGrid::listEditorsStoreTheirValues()
{
    auto *grid = new PropertyGrid;
    grid->addRow(QStringLiteral("vg_kart_teslim"), QStringLiteral("Ziyaretçi Kartı Teslimi"),
                 QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), EditorProperties::codeList(kTeslim));
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow9"), QStringLiteral("Kimlik Belge Türü"),
                 QStringLiteral("KIMLIK_BELGE_TURU"), EditorProperties::pickList(kBelgeler));
    grid->setDataSource(m_girisSource);
    host(grid);

    // Display texts are read before any row is focused: code 1 maps to its text, and the stored
    // pick-list text is shown as it is.
    QCOMPARE(grid->displayText(QStringLiteral("vg_kart_teslim")), QStringLiteral("TESLİM EDİLMEDİ"));
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow9")), QStringLiteral("PASAPORT"));

    QVERIFY(grid->focusRow(QStringLiteral("vg_kart_teslim")));
    auto *codes = qobject_cast<CodeListEditor *>(grid->activeEditor());
    QVERIFY(codes);
    QCOMPARE(codes->comboBox()->currentText(), QStringLiteral("TESLİM EDİLMEDİ"));
    // The choice is written as soon as the popup closes; no Return is needed.
    choose(codes->comboBox(), QStringLiteral("TESLİM EDİLDİ"));
    // A choice is written at once, as the code.
    QCOMPARE(m_giris->value(QStringLiteral("ZIYARETCI_KARTI_TESLIMI")).toInt(), 2);

    QVERIFY(grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow9")));
    auto *texts = qobject_cast<PickListEditor *>(grid->activeEditor());
    QVERIFY(texts);
    QCOMPARE(texts->comboBox()->count(), kBelgeler.size());
    choose(texts->comboBox(), QStringLiteral("NÜFUS HÜVİYET CÜZDANI"));
    QCOMPARE(m_giris->value(QStringLiteral("KIMLIK_BELGE_TURU")).toString(), QStringLiteral("NÜFUS HÜVİYET CÜZDANI"));

    // A stored text outside the list is shown as it is, not dropped.
    m_giris->setValue(QStringLiteral("KIMLIK_BELGE_TURU"), QStringLiteral("ESKİ KİMLİK"));
    // The combo shows the stored text although it matches no entry.
    QCOMPARE(texts->comboBox()->currentText(), QStringLiteral("ESKİ KİMLİK"));
    // Up on a combo whose text matches no entry leaves the stored value unchanged.
    press(Qt::Key_Up);
    QCOMPARE(m_giris->value(QStringLiteral("KIMLIK_BELGE_TURU")).toString(), QStringLiteral("ESKİ KİMLİK"));

    // Delete empties a list row.
    grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow9"));
    // Delete on a list row writes NULL.
    press(Qt::Key_Delete);
    QVERIFY(m_giris->isNull(QStringLiteral("KIMLIK_BELGE_TURU")));
}

void TestPropertyGrid::lookupStoresKeyAndShowsName()
{
    auto *grid = new PropertyGrid;
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow6"), QStringLiteral("Ziyaretçi Kart No"),
                 QStringLiteral("ZIYARETCI_KART_ID"), EditorProperties::lookup(m_kartSource, QStringLiteral("KART_NO")));
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    grid->setDataSource(m_girisSource);
    host(grid);
    const QString row = QStringLiteral("cxDBVerticalGrid1DBEditorRow6");

    // The row stores card key 1 and shows that card's KART_NO.
    QCOMPARE(grid->displayText(row), QStringLiteral("K-01"));
    QVERIFY(grid->focusRow(row));
    auto *editor = qobject_cast<LookupEditor *>(grid->activeEditor());
    QVERIFY(editor);
    QCOMPARE(editor->comboBox()->count(), 2);
    QCOMPARE(editor->comboBox()->currentText(), QStringLiteral("K-01"));
    choose(editor->comboBox(), QStringLiteral("K-02"));
    // The stored value is the picked card's key, 2, not its number text.
    QCOMPARE(m_giris->value(QStringLiteral("ZIYARETCI_KART_ID")).toLongLong(), 2);
    press(Qt::Key_Return);
    QCOMPARE(grid->displayText(row), QStringLiteral("K-02"));

    // The list follows its dataset: a narrowed list no longer names key 2,
    // and the open editor offers only what the list holds.
    m_kartlar->replaceSelect(QStringLiteral("select * from ziyaretci_karti where id = 1"));
    // Once the list no longer holds key 2, its row shows no text.
    QCOMPARE(grid->displayText(row), QString());
    grid->focusRow(row);
    editor = qobject_cast<LookupEditor *>(grid->activeEditor());
    QCOMPARE(editor->comboBox()->count(), 1);
    // The open editor has no current entry, and the stored key is left as it was.
    QCOMPARE(editor->comboBox()->currentIndex(), -1);
    QCOMPARE(m_giris->value(QStringLiteral("ZIYARETCI_KART_ID")).toLongLong(), 2);  // nothing lost

    m_kartlar->replaceSelect(QStringLiteral("select * from ziyaretci_karti order by id"));
    // With the full list back, the editor fills again and selects the stored key's name.
    QCOMPARE(editor->comboBox()->count(), 2);
    QCOMPARE(editor->comboBox()->currentText(), QStringLiteral("K-02"));
}

void TestPropertyGrid::spinKeepsItsSmallestValue()
{
    auto *grid = new PropertyGrid;
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"), QStringLiteral("Ziyaretçi Sayısı"),
                 QStringLiteral("ZIYARETCI_SAYISI"), EditorProperties::spin(1));
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    grid->setDataSource(m_girisSource);
    host(grid);
    const QString field = QStringLiteral("ZIYARETCI_SAYISI");

    QVERIFY(grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1")));
    auto *editor = qobject_cast<SpinEditor *>(grid->activeEditor());
    QVERIFY(editor);
    QVERIFY(editor->spinBox()->alignment() & Qt::AlignLeft);
    // Visitor 1 was inserted with count 2.
    QCOMPARE(editor->spinBox()->text(), QStringLiteral("2"));

    // Arrow steps are written at once and stop at the smallest value.
    press(Qt::Key_Down);
    // One step down reaches 1, and a second step stays at 1.
    QCOMPARE(m_giris->value(field).toInt(), 1);
    press(Qt::Key_Down);
    QCOMPARE(m_giris->value(field).toInt(), 1);
    press(Qt::Key_Up);
    QCOMPARE(m_giris->value(field).toInt(), 2);

    // A typed number below the smallest value is raised to it.
    press(Qt::Key_A, Qt::ControlModifier);
    // After Ctrl+A the typed "0" replaces the text; Return then writes 1 and moves to the next
    // row.
    QTest::keyClicks(focused(), QStringLiteral("0"));
    press(Qt::Key_Return);
    QCOMPARE(m_giris->value(field).toInt(), 1);
    QCOMPARE(grid->focusedRow()->objectName(), QStringLiteral("adi"));

    grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"));
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), QStringLiteral("12"));
    // Tab writes the typed value as Return does.
    press(Qt::Key_Tab);
    QCOMPARE(m_giris->value(field).toInt(), 12);

    // Empty is NULL; a step from NULL starts at the smallest value.
    grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"));
    press(Qt::Key_A, Qt::ControlModifier);
    // Backspace empties the selected text; Return then writes NULL.
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    QVERIFY(m_giris->isNull(field));
    grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"));
    QCOMPARE(qobject_cast<SpinEditor *>(grid->activeEditor())->spinBox()->text(), QString());
    // Up from an empty editor writes the smallest value, 1.
    press(Qt::Key_Up);
    QCOMPARE(m_giris->value(field).toInt(), 1);
}

void TestPropertyGrid::textAndMemoWriteThroughTheDataset()
{
    auto *grid = new PropertyGrid;
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow8"), QStringLiteral("Açıklamalar"),
                 QStringLiteral("ACIKLAMA"), EditorProperties::memo());
    grid->addRow(QStringLiteral("tel"), QStringLiteral("Telefon"), QStringLiteral("TEL"));
    grid->setDataSource(m_girisSource);
    host(grid);

    // Emptied text goes to the database as NULL.
    QVERIFY(grid->focusRow(QStringLiteral("adi")));
    // Ctrl+A and Backspace empty the name; Return writes NULL and moves to the memo row.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    QVERIFY(m_giris->isNull(QStringLiteral("ADI_SOYADI")));

    // The memo does not open by itself when its row is entered.
    auto *memo = qobject_cast<MemoEditor *>(grid->activeEditor());
    // Enter on the name row has moved the focus to the memo row, whose editor stays closed.
    QVERIFY(memo);
    QVERIFY(!memo->isPopupVisible());
    QCOMPARE(grid->focusedRow()->objectName(), QStringLiteral("cxDBVerticalGrid1DBEditorRow8"));
    press(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(memo->isPopupVisible());
    // The drop-down opens with the stored note.
    QCOMPARE(memo->textEdit()->toPlainText(), QStringLiteral("eski not"));
    memo->textEdit()->selectAll();
    // The whole note is selected first, so the typed text replaces it.
    typeText(memo->textEdit(), QStringLiteral("birinci satır"));
    QTest::keyClick(memo->textEdit(), Qt::Key_Return);  // a new line, not the next row
    QTest::keyClicks(memo->textEdit(), QStringLiteral("ikinci"));
    QVERIFY(memo->isPopupVisible());
    // Ctrl+Return closes the drop-down and writes its text.
    QTest::keyClick(memo->textEdit(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!memo->isPopupVisible());
    QCOMPARE(m_giris->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("birinci satır\nikinci"));
    // The row's display text shows the line break as a space.
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow8")), QStringLiteral("birinci satır ikinci"));

    // Escape in the drop-down drops what was typed there.
    memo->showPopup();
    QTest::keyClicks(memo->textEdit(), QStringLiteral(" fazla"));
    QTest::keyClick(memo->textEdit(), Qt::Key_Escape);
    QVERIFY(!memo->isPopupVisible());
    QCOMPARE(m_giris->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("birinci satır\nikinci"));

    // Text typed and then left by a click elsewhere is written too.
    grid->focusRow(QStringLiteral("tel"));
    // Typing alone does not write; the focus moving to the button does.
    QTest::keyClicks(focused(), QStringLiteral("0212 555 00 00"));
    m_after->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_giris->value(QStringLiteral("TEL")).toString(), QStringLiteral("0212 555 00 00"));

    // And all of it reaches the database through the dataset.
    m_giris->post();
    // The query runs in the same transaction, so it reads the posted row.
    db::Query q(m_tr, QStringLiteral("select adi_soyadi, aciklama, tel from ziyaretci where id = :ID"));
    q.bindValue(QStringLiteral("ID"), 1);
    q.exec();
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QCOMPARE(q.value(1).toString(), QStringLiteral("birinci satır\nikinci"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("0212 555 00 00"));
}

void TestPropertyGrid::ellipsisButtonSeesTheTypedText()
{
    QString seen;
    auto *grid = new PropertyGrid;
    // The callback reads the dataset when the button is clicked, proving the typed text was
    // written before it ran, and then puts a value of its own.
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow2"), QStringLiteral("Adı Soyadı"),
                 QStringLiteral("ADI_SOYADI"), EditorProperties::buttonText([&] {
                     // What an archive sees when it opens: the name as typed so far.
                     seen = m_giris->value(QStringLiteral("ADI_SOYADI")).toString();
                     m_giris->setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("ARŞİVDEN GELEN"));
                 }));
    grid->setDataSource(m_girisSource);
    host(grid);
    QSignalSpy clicked(grid, &PropertyGrid::buttonClicked);

    QVERIFY(grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")));
    auto *editor = qobject_cast<TextEditor *>(grid->activeEditor());
    // A buttonText row gives the text editor an ellipsis button.
    QVERIFY(editor && editor->button());
    // Ctrl+A selects the current name, so the typed text replaces it.
    press(Qt::Key_A, Qt::ControlModifier);
    typeText(focused(), QStringLiteral("YENİ ZİYARETÇİ"));
    QTest::mouseClick(editor->button(), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("YENİ ZİYARETÇİ"));
    QCOMPARE(clicked.count(), 1);
    // buttonClicked carries the row's object name.
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("cxDBVerticalGrid1DBEditorRow2"));
    // The archive's copy shows in the editor and is not overwritten on leaving.
    QCOMPARE(editor->lineEdit()->text(), QStringLiteral("ARŞİVDEN GELEN"));
    m_after->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_giris->value(QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("ARŞİVDEN GELEN"));
}

void TestPropertyGrid::valueChangedLetsTheFormPostAndRefresh()
{
    auto *pdks = new db::Dataset(QStringLiteral("Tbl_Pdks_Giris"), m_tr, m_window.get());
    // The join brings SICIL_NO, PERSONEL_ADI and UNVANI into each attendance row; only PDKS
    // columns are written.
    modules::configure(pdks, kPdks,
                       {QStringLiteral("select pdks.*, personel.sicil_no, personel.personel_adi, personel.unvani"),
                        QStringLiteral("from pdks left outer join personel on (pdks.personel_id = personel.id)")},
                       QStringLiteral("WHERE PDKS.GIRIS_CIKIS=1"));
    pdks->open();
    auto *pdksSource = new db::DataSource(QStringLiteral("Ds_Pdks_Giris"), pdks, m_window.get());
    auto *personel = new db::Dataset(QStringLiteral("Tbl_Personel"), m_tr, m_window.get());
    personel->setSelectSql(QStringLiteral("select * from personel order by id"));
    personel->open();
    auto *personelSource = new db::DataSource(QStringLiteral("Ds_Personel"), personel, m_window.get());

    auto *grid = new PropertyGrid;
    // Both lookup rows bind PERSONEL_ID and differ only in the column they show, so a pick in one
    // changes what the other shows.
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1"), QStringLiteral("Sicil No"), QStringLiteral("PERSONEL_ID"),
                 EditorProperties::lookup(personelSource, QStringLiteral("SICIL_NO")));
    grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow3"), QStringLiteral("Personel Adı"), QStringLiteral("PERSONEL_ID"),
                 EditorProperties::lookup(personelSource, QStringLiteral("PERSONEL_ADI")));
    PropertyRow *unvan = grid->addRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow2"), QStringLiteral("Personel Ünvanı"),
                                      QStringLiteral("UNVANI"));
    unvan->setReadOnly(true);
    // The height set here is what rowRect reports below.
    unvan->setHeight(15);
    grid->setDataSource(pdksSource);
    host(grid);
    QStringList changed;
    // The form posts and refreshes on each reported change, so the joined UNVANI column shows the
    // new person and the dataset returns to Browse.
    connect(grid, &PropertyGrid::valueChanged, this, [&](const QString &row) {
        changed << row;
        pdks->post();
        pdks->refresh();
    });

    QCOMPARE(grid->rowRect(unvan).height(), 15);
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow3")), QStringLiteral("AHMET YILMAZ"));
    QVERIFY(grid->focusRow(QStringLiteral("cxDBVerticalGrid1DBEditorRow1")));
    choose(qobject_cast<LookupEditor *>(grid->activeEditor())->comboBox(), QStringLiteral("S200"));
    // A pick reports the name of the row it was made in, once.
    QCOMPARE(changed, QStringList{QStringLiteral("cxDBVerticalGrid1DBEditorRow1")});
    QCOMPARE(pdks->state(), db::Dataset::State::Browse);
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow3")), QStringLiteral("BERNA KAYA"));
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")), QStringLiteral("UZMAN"));

    // A registry number can be typed as well as picked.
    QTest::keyClicks(focused(), QStringLiteral("S1"));
    // Typing "S1" selects S100 and writes key 1.
    QCOMPARE(pdks->value(QStringLiteral("PERSONEL_ID")).toInt(), 1);
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")), QStringLiteral("MÜDÜR"));
    // Waiting past the keyboard input interval starts a new search.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search, not "S1S2"
    QTest::keyClicks(focused(), QStringLiteral("S2"));
    QCOMPARE(pdks->value(QStringLiteral("PERSONEL_ID")).toInt(), 2);
    // The pick and the two typed searches give three reported changes.
    QCOMPARE(changed.size(), 3);

    // Choosing by name fills the registry number; Enter moves on without a second write.
    press(Qt::Key_Return);
    choose(qobject_cast<LookupEditor *>(grid->activeEditor())->comboBox(), QStringLiteral("AHMET YILMAZ"));
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow1")), QStringLiteral("S100"));
    QCOMPARE(grid->displayText(QStringLiteral("cxDBVerticalGrid1DBEditorRow2")), QStringLiteral("MÜDÜR"));
    // The pick by name is reported once; the Enter before it wrote nothing, so the total is 4.
    QCOMPARE(changed.size(), 4);
}

void TestPropertyGrid::readOnlyGridFollowsTheDataSource()
{
    db::Dataset *cikis = visitorDataset(QStringLiteral("Tbl_Ziyaretci_Cikis"), 2);
    auto *cikisSource = new db::DataSource(QStringLiteral("Ds_Ziyaretci_Cikis"), cikis, m_window.get());
    // A second source over the open visitors; the grid binds to it so the test can later point it
    // at another dataset.
    auto *detail = new db::DataSource(QStringLiteral("detay"), m_giris, m_window.get());

    auto *grid = new PropertyGrid;
    // Width of the caption column, in pixels.
    grid->setCaptionWidth(103);
    RowStyle heading;
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(15);
    arial.setBold(true);
    heading.font = arial;
    heading.textColor = Qt::white;
    heading.background = Qt::gray;
    grid->addCategory(QStringLiteral("baslik"), QStringLiteral("ZİYARETÇİ BİLGİLERİ"))->setStyle(heading);
    grid->addRow(QStringLiteral("durum"), QStringLiteral("Ziyaretçi Durumu"), QStringLiteral("GIRIS_CIKIS"),
                 EditorProperties::codeList({{QStringLiteral("Ziyaretçi Giriş Yaptı"), 1},
                                             {QStringLiteral("Ziyaretçi Çıkış Yaptı"), 2}}));
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    grid->addRow(QStringLiteral("cikis"), QStringLiteral("Çıkış Tarihi"), QStringLiteral("CIKIS"));
    grid->addRow(QStringLiteral("sure"), QStringLiteral("Ziyaret Süresi"), QStringLiteral("SURE"),
                 EditorProperties::formatted(QStringLiteral(",0.00 Saat")));
    grid->setReadOnly(true);
    // Read-only and disabled, the grid opens no editor.
    grid->setEnabled(false);
    grid->setDataSource(detail);
    host(grid);

    QVERIFY(!grid->activeEditor());
    // The heading row grows to fit its 15-pixel bold font.
    QVERIFY(grid->rowRect(grid->row(QStringLiteral("baslik"))).height() >= QFontMetrics(arial).height());
    QCOMPARE(grid->displayText(QStringLiteral("durum")), QStringLiteral("Ziyaretçi Giriş Yaptı"));
    QCOMPARE(grid->displayText(QStringLiteral("adi")), QStringLiteral("ALİ VELİ"));
    // Visitor 1 has no exit time, so its row shows empty text.
    QCOMPARE(grid->displayText(QStringLiteral("cikis")), QString());

    // The source is pointed at the other list: the panel shows its current row.
    detail->setDataset(cikis);
    // The grid follows the source's new dataset and shows its current row, visitor 2.
    QCOMPARE(grid->displayText(QStringLiteral("durum")), QStringLiteral("Ziyaretçi Çıkış Yaptı"));
    QCOMPARE(grid->displayText(QStringLiteral("adi")), QStringLiteral("AYŞE DEMİR"));
    // trimmed allows for spaces around the formatted date.
    QCOMPARE(grid->displayText(QStringLiteral("cikis")).trimmed(), QStringLiteral("10.01.2024 11:15"));
    QCOMPARE(grid->displayText(QStringLiteral("sure")), QStringLiteral("2.25 Saat"));
    // Moving the dataset's row updates the grid at once.
    cikis->next();
    QCOMPARE(grid->displayText(QStringLiteral("adi")), QStringLiteral("CEM ÖZ"));
    QCOMPARE(grid->displayText(QStringLiteral("sure")), QStringLiteral("0.50 Saat"));

    // Or the grid is bound to another source; closing the dataset empties it.
    grid->setDataSource(m_girisSource);
    // Binding the grid straight to the other source shows visitor 1 again.
    QCOMPARE(grid->displayText(QStringLiteral("adi")), QStringLiteral("ALİ VELİ"));
    m_giris->close();
    QCOMPARE(grid->displayText(QStringLiteral("adi")), QString());
    // Row indexes start at 0, so 1 is where next put visitor 3; only next has moved this dataset.
    QCOMPARE(cikis->currentRow(), 1);  // the grid never moved a record
}

void TestPropertyGrid::fifteenRowsFitTheVisitorForm()
{
    // The visitor form: 360 pixels with its frame, a 41-pixel button panel.
    auto *grid = new PropertyGrid;
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    grid->setFont(tahoma);
    grid->addCategory(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), QStringLiteral("ZİYARETÇİ BİLGİLERİ (GİRİŞ)"));
    // Fourteen rows and the first heading make fifteen shown lines; the second heading is hidden.
    for (int i = 1; i <= 14; ++i)
        grid->addRow(QStringLiteral("row%1").arg(i), QStringLiteral("Satır %1").arg(i), QStringLiteral("TEL"));
    grid->addCategory(QStringLiteral("vg_cikis_baslik"), QStringLiteral("ZİYARETÇİ BİLGİLERİ (ÇIKIŞ)"))->setVisible(false);
    grid->setDataSource(m_girisSource);
    // With Tahoma 8 each shown line is 18 to 20 pixels high.
    for (PropertyRow *r : grid->rows())
        if (r->isVisible())
            QVERIFY2(grid->rowHeight(r) >= 18 && grid->rowHeight(r) <= 20, qPrintable(r->objectName()));
    // The budget is 360 - 41 - 30 = 289 pixels for all shown lines together.
    QVERIFY2(grid->contentHeight() <= 360 - 41 - 30, qPrintable(QString::number(grid->contentHeight())));
}

// Defines main, which runs every private slot of TestPropertyGrid, the one defined after it
// included.
QTEST_MAIN(TestPropertyGrid)
void TestPropertyGrid::screenReadersReadCaptionsValuesAndTheEditor()
{
    // State 2 puts visitor 2 current, then visitor 3 after next.
    db::Dataset *cikis = visitorDataset(QStringLiteral("Tbl_Ziyaretci_Cikis"), 2);
    auto *source = new db::DataSource(QStringLiteral("Ds_Ziyaretci_Cikis"), cikis, m_window.get());
    auto *grid = new PropertyGrid;
    grid->addCategory(QStringLiteral("baslik"), QStringLiteral("ZİYARETÇİ BİLGİLERİ"));
    grid->addRow(QStringLiteral("gizli"), QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"))->setVisible(false);
    grid->addRow(QStringLiteral("adi"), QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI"));
    grid->addRow(QStringLiteral("sure"), QStringLiteral("Ziyaret Süresi"), QStringLiteral("SURE"),
                 EditorProperties::formatted(QStringLiteral(",0.00 Saat")))->setReadOnly(true);
    grid->addRow(QStringLiteral("aciklama"), QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"));
    grid->setDataSource(source);
    host(grid);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);
    // Shown lines only; the heading is one header cell over both columns.
    QCOMPARE(table->rowCount(), 4);
    // Four rows: the heading, the name, the duration and the note, with the hidden row left out;
    // every row has a caption and a value column.
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("ZİYARETÇİ BİLGİLERİ"));
    // The heading spans both columns, so both cells give the same interface.
    QCOMPARE(table->cellAt(0, 1), table->cellAt(0, 0));

    struct Line { int row; QString caption; QString value; };
    const QVector<Line> lines{{1, "Adı Soyadı", "AYŞE DEMİR"}, {2, "Ziyaret Süresi", "2.25 Saat"}};
    for (const Line &line : lines) {
        QAccessibleInterface *caption = table->cellAt(line.row, 0);
        QAccessibleInterface *value = table->cellAt(line.row, 1);
        QCOMPARE(caption->role(), QAccessible::RowHeader);
        QCOMPARE(caption->text(QAccessible::Name), line.caption);
        QCOMPARE(value->role(), QAccessible::Cell);
        QCOMPARE(value->text(QAccessible::Name), line.value);
        // A value cell names its caption cell as its row header and reports its own row.
        QCOMPARE(value->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface *>{caption});
        QCOMPARE(value->tableCellInterface()->rowIndex(), line.row);
        // The cell rectangle is in global coordinates; mapped back it must fall inside the
        // viewport.
        QVERIFY(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(value->rect().center())));
        QCOMPARE(iface->childAt(caption->rect().center().x(), caption->rect().center().y()), caption);
    }
    // Over an open editor lies the viewport that holds it.
    QAccessibleInterface *readOnly = table->cellAt(2, 1);
    // The read-only row reports readOnly, and childAt over it finds that cell.
    QVERIFY(readOnly->state().readOnly);
    QCOMPARE(iface->childAt(readOnly->rect().center().x(), readOnly->rect().center().y()), readOnly);
    // Over the area an open editor covers, childAt gives the viewport, not a cell.
    const QPoint editorAt = grid->viewport()->mapToGlobal(grid->activeEditor()->geometry().center());
    QCOMPARE(iface->childAt(editorAt.x(), editorAt.y())->object(), grid->viewport());

    // The values are read as the row moves; every child knows its place.
    cikis->next();
    // After next, the name cell reads visitor 3 without being queried again.
    QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("CEM ÖZ"));
    // indexOfChild and child are inverses, and each child has the table as its parent.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent(), iface);
    }

    // Selecting a line focuses it; its editor is named after the caption.
    QVERIFY(table->selectRow(3));
    // selectRow(3) focuses the fourth shown line, the note.
    QCOMPARE(grid->focusedRow()->name(), QStringLiteral("aciklama"));
    QTRY_VERIFY(grid->activeEditor());
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(grid->activeEditor()->focusWidget());
    QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Açıklama"));
    // The selection is reported as the line's value cell.
    QCOMPARE(table->selectedCells(), QList<QAccessibleInterface *>{table->cellAt(3, 1)});
    QCOMPARE(grid->row(QStringLiteral("gizli"))->isVisible(), false);
    // Showing the hidden row adds a line at index 1, so the rows after it move down one.
    grid->row(QStringLiteral("gizli"))->setVisible(true);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Kimlik No"));
}

#include "tst_propertygrid.moc"
