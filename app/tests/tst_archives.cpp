// The archives of known visitors and vehicles, opened from their entry
// forms: "SEÇ" stores the archive's work and copies the chosen row into the
// entry, which stays the entry form's to commit or roll back.

#include "app/tests/StayMembers.h"
#include "platform/ScriptedPrompter.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using testsupport::CompanyFixture;
using namespace staytests;

class TestArchives : public QObject {
    Q_OBJECT

private slots:
    // One global row per archive, named after its stay member, so every test runs once for each
    // archive.
    void initTestCase_data();
    void init();
    void cleanup();
    void addedRowChosenAndEntryCancelled();
    void chosenThroughTheEntryButton();
    void nothingToChoose_data();
    void nothingToChoose();
    void typedCellsAreStoredByTheChoice();

private:
    // Reads the current global data row. This works in init() as well as in the tests.
    const ArchiveMember &archive() const;
    const StayMember &member() const { return stayMembers().at(archive().stayMember); }
    QPointer<widgets::EntryForm> openNewEntry();
    QPointer<widgets::ArchiveWindow> openArchive(int mode);
    // Counts all rows of the table, with no condition.
    int count(const QString &table) { return m_fixture->scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

    std::unique_ptr<CompanyFixture> m_fixture;
    TFrm_DataModule *dm = nullptr;
    // The member's datasets on the module (inside, left, archive). They are built in init() and
    // dropped in cleanup() before the fixture.
    stays::StayKind kind;
};

void TestArchives::initTestCase_data()
{
    QTest::addColumn<int>("archive");
    for (int i = 0; i < archiveMembers().size(); ++i)
        QTest::newRow(qPrintable(stayMembers().at(archiveMembers().at(i).stayMember).name)) << i;
}

void TestArchives::init()
{
    m_fixture = std::make_unique<CompanyFixture>();
    dm = m_fixture->module();
    kind = member().kind(dm);
}

void TestArchives::cleanup()
{
    // Cleared before the fixture is reset, because the kind's dataset pointers belong to the
    // fixture's module.
    kind = {};
    m_fixture.reset();
}

const ArchiveMember &TestArchives::archive() const
{
    QFETCH_GLOBAL(int, archive);
    return archiveMembers().at(archive);
}

// The inside and left datasets are opened before the entry form is built in mode 2.
QPointer<widgets::EntryForm> TestArchives::openNewEntry()
{
    kind.inside->open();
    kind.left->open();
    return openForm(member(), dm, 2);
}

// Built like openForm. WA_DeleteOnClose lets gone() detect the close through the QPointer, and
// qWait(0) runs the events queued by show().
QPointer<widgets::ArchiveWindow> TestArchives::openArchive(int mode)
{
    widgets::ArchiveWindow *window = archive().newArchive(dm, mode);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QTest::qWait(0);
    return window;
}

// True once the widget is destroyed, waiting up to 2000 ms.
template <class W>
bool gone(QPointer<W> w)
{
    return QTest::qWaitFor([&] { return w.isNull(); }, 2000);
}

void TestArchives::addedRowChosenAndEntryCancelled()
{
    const ArchiveMember &a = archive();
    auto entry = openNewEntry();
    db::Dataset *giris = kind.inside;
    // A telephone typed before the choice, so the null check later shows that the choice overwrote
    // it.
    giris->setValue(QStringLiteral("TEL"), QStringLiteral("555"));

    // Opened for anything but choosing, the archive has no "SEÇ".
    auto window = openArchive(1);
    // Mode 1 hides "SEÇ", and cxButton2 closes the window.
    QVERIFY(!window->cxButton5->isVisible());
    window->cxButton2->click();
    QVERIFY(gone(window));

    window = openArchive(3);
    QCOMPARE(window->windowTitle(), a.caption);
    QCOMPARE(window->size(), a.size);
    QCOMPARE(window->cxGrid1->filterRowPrompt(), QStringLiteral("Filtreleme ve arama için burayı tıklayın"));
    QVERIFY(window->cxButton5->isVisible());
    QCOMPARE(window->cxButton5->text(), QStringLiteral("SEÇ"));
    // cxButton3 adds an archive row and sets the changed flag to 1. "SEÇ" later brings the flag
    // back to 0.
    window->cxButton3->click();
    QCOMPARE(*a.changed, 1);
    // The new row takes the known one's values, the telephone left empty.
    for (const auto &[field, value] : a.known) {
        if (field != QLatin1String("TEL"))
            kind.archive->setValue(field, value);
    }
    window->cxButton5->click();
    QVERIFY(gone(window));
    QVERIFY(a.archiveReference() == nullptr);
    QCOMPARE(*a.changed, 0);

    // The new archive row is stored, the entry holds it but is not stored yet.
    QCOMPARE(count(a.table), 1);
    QCOMPARE(giris->state(), db::Dataset::State::Browse);
    for (const auto &[field, value] : a.known) {
        if (field == QLatin1String("TEL"))
            QVERIFY(giris->isNull(field));  // the archive's empty telephone wins
        else
            QCOMPARE(giris->value(field).toString(), value);
    }
    QCOMPARE(entry->cxDBVerticalGrid1->displayText(member().labelRow), a.known.first().second);
    QCOMPARE(count(member().table), 0);
    QVERIFY(kind.archive->filter().isEmpty());

    // Cancelling the entry keeps the archive row, which the choice had already stored.
    entry->cxButton2->click();
    QVERIFY(closes(member(), entry));
    QCOMPARE(count(member().table), 0);
    QCOMPARE(count(a.table), 1);
}

void TestArchives::chosenThroughTheEntryButton()
{
    const ArchiveMember &a = archive();
    m_fixture->exec(a.knownInsert);
    // A second archive row, so that choosing requires the filter to leave exactly one row.
    m_fixture->exec(QStringLiteral("insert into %1 (ID, %2) values (2, 'Cem Öz')").arg(a.table, a.known.first().first));
    auto entry = openNewEntry();
    QVERIFY(entry->cxDBVerticalGrid1->focusRow(member().labelRow));
    auto *editor = qobject_cast<widgets::TextEditor *>(entry->cxDBVerticalGrid1->activeEditor());
    QVERIFY(editor && editor->button());

    // The archive runs modally; it is answered from inside its own loop.
    bool chose = false;
    // Runs inside the modal loop started by the editor's button. It applies the filter, then
    // presses "SEÇ".
    QTimer::singleShot(0, [&] {
        QPointer<widgets::ArchiveWindow> window = a.archiveReference();
        if (!window)
            return;
        if (window->cxButton5->isVisible()) {
            // Turkish-aware; the black-list mark does not stop the choice.
            window->cxGrid1->setFilterRowText(QStringLiteral("cxGrid1DBTableView1Column9"), a.filterText);
            chose = kind.archive->recordCount() == 1;
            window->cxButton5->click();
        }
        // If the window is still open, cxButton2 closes it, so the modal loop returns and the test
        // does not hang when the choice fails.
        if (window)
            window->cxButton2->click();
    });
    editor->button()->click();
    QVERIFY(chose);
    QVERIFY(a.archiveReference() == nullptr);
    QCOMPARE(a.archiveMode(), 3);
    QCOMPARE(entry->cxDBVerticalGrid1->displayText(member().labelRow), a.known.first().second);

    // cxButton1 commits the entry. The stay table then holds one row, so each field is read back
    // without a condition.
    entry->cxButton1->click();
    QVERIFY(closes(member(), entry));
    for (const auto &[field, value] : a.known)
        QCOMPARE(m_fixture->scalar(QStringLiteral("select %1 from %2").arg(field, member().table)).toString(), value);
    // Reopened, the archive shows every row again.
    kind.archive->open();
    // Two rows: the filter typed earlier did not stay on the dataset.
    QCOMPARE(kind.archive->recordCount(), 2);
    kind.archive->close();
}

void TestArchives::nothingToChoose_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::newRow("empty archive") << false;
    QTest::newRow("filter leaves no row") << true;
}

// Runs with an empty archive, or with the filter "zz" that matches no row. In both cases "SEÇ"
// only shows the information message, and the entry keeps its typed label and a null telephone.
void TestArchives::nothingToChoose()
{
    QFETCH(bool, withRows);
    const ArchiveMember &a = archive();
    if (withRows)
        m_fixture->exec(a.knownInsert);
    auto entry = openNewEntry();
    kind.inside->setValue(member().labelField, QStringLiteral("Ali Veli"));
    ui::ScriptedPrompter prompter;
    auto window = openArchive(3);
    if (withRows)
        window->cxGrid1->setFilterRowText(QStringLiteral("cxGrid1DBTableView1Column9"), QStringLiteral("zz"));
    window->cxButton5->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Kayıt Bulunamadı !")});
    QCOMPARE(prompter.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(prompter.last().icon, ui::Icon::Information);
    // Gives a deferred close time to happen, so the check below proves the window really stays
    // open.
    QTest::qWait(20);
    QVERIFY(!window.isNull());  // stays open
    QCOMPARE(kind.inside->state(), db::Dataset::State::Insert);
    QCOMPARE(kind.inside->value(member().labelField).toString(), QStringLiteral("Ali Veli"));
    QVERIFY(kind.inside->isNull(QStringLiteral("TEL")));
    window->cxButton2->click();
    QVERIFY(gone(window));
    entry->cxButton2->click();
    QVERIFY(closes(member(), entry));
}

// A correction typed into a known row, without adding or deleting, is
// stored with the choice: it is neither lost when the window closes nor
// left for a later "İ&ptal" of another window to drop.
void TestArchives::typedCellsAreStoredByTheChoice()
{
    const ArchiveMember &a = archive();
    m_fixture->exec(a.knownInsert);
    auto entry = openNewEntry();
    auto window = openArchive(3);
    // Edits the existing row without adding one, so the changed flag stays at 0.
    kind.archive->setValue(QStringLiteral("TEL"), QStringLiteral("(212)000-1122"));
    QCOMPARE(*a.changed, 0);
    window->cxButton5->click();
    QVERIFY(gone(window));
    QCOMPARE(kind.inside->value(QStringLiteral("TEL")).toString(), QStringLiteral("(212)000-1122"));
    entry->cxButton2->click();
    QVERIFY(closes(member(), entry));
    // The edit survives even though the entry was cancelled, because "SEÇ" stored it.
    QCOMPARE(m_fixture->scalar(QStringLiteral("select TEL from %1").arg(a.table)).toString(),
             QStringLiteral("(212)000-1122"));
    // No transaction is left open after the choice and the cancel.
    QVERIFY(!dm->Transaction1->isActive());
}

QTEST_MAIN(TestArchives)
#include "tst_archives.moc"
