// The template designer: a template opened, changed and saved differs from
// the file only by the change; every kind of change undoes and redoes;
// fields dropped on a band print their field; mouse and keyboard move,
// resize, choose and add objects on the grid; refused values change
// nothing; the band list adds, moves and removes bands and sets a data
// band's dataset; a failed save keeps the old file; closing asks about changes;
// the preview shows the template as edited.

#include "platform/ScriptedPrompter.h"
#include "reports/DtModulRapor.h"
#include "reports/designer/BandPanel.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/DesignView.h"
#include "reports/designer/DesignerWindow.h"
#include "reports/designer/FieldList.h"
#include "reports/designer/PropertyPanel.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TemplateXml.h"
#include "reports/tests/MemoryDataset.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>
#include <unistd.h>

using namespace reports;
using namespace reports::design;

namespace {

// Builds a text object from only a name, content and rectangle; every other field keeps its
// default, so the tests compare only what they set here.
ReportObject text(const QString &name, const QString &content, const QRectF &rect)
{
    ReportObject o;
    o.name = name;
    o.text = content;
    o.rect = rect;
    return o;
}

// A page header with a caption, a data band with two fields.
ReportTemplate listTemplate()
{
    // The header is 10 mm high and the data band 8 mm; the drop test's offsets and the band-height
    // checks depend on these two heights. The data band prints columns AD and FIRMA of
    // Fr_Rapor_Ust, the same column names m_list holds.
    ReportTemplate t;
    t.title = QStringLiteral("Liste");
    ReportPage page = defaultPage();
    Band header;
    header.kind = BandKind::PageHeader;
    header.name = QStringLiteral("Baslik");
    header.height = 10;
    header.objects = {text("Baslik", "Ziyaretçiler", {0, 0, 40, 6})};
    Band data;
    data.kind = BandKind::MasterData;
    data.name = QStringLiteral("Veri");
    data.height = 8;
    data.dataset = QStringLiteral("Fr_Rapor_Ust");
    data.objects = {text("Ad", "[Fr_Rapor_Ust.\"AD\"]", {0, 1, 40, 5}), text("Firma", "[Fr_Rapor_Ust.\"FIRMA\"]", {50, 1, 40, 5})};
    page.bands = {header, data};
    t.pages = {page};
    return t;
}

// Scans the bands in order and returns the band and index of the first object with exactly this
// name, or a default ObjectRef when none matches. Edits can move an object to another band or
// index, so the tests call this again after each change instead of keeping an old reference.
ObjectRef find(const DesignDocument &doc, const QString &name)
{
    const QVector<Band> &bands = doc.page().bands;
    for (int b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands.at(b).objects.size(); ++i)
            if (bands.at(b).objects.at(i).name == name)
                return {b, i};
    return {};
}

// Returns an empty array when the file cannot be opened, so a missing file makes a later
// comparison with the original fail instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs init before and cleanup after every private slot; each slot ending in _data
// supplies the rows that the slot of the same name runs once per row.
class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openChangeSaveReload();
    void undoRedoAcrossEdits();
    void dropFieldCreatesExpression_data();
    void dropFieldCreatesExpression();
    void keyboardMovesResizesAndDeletes();
    void mouseChoosesMovesResizesAndAdds();
    void refusedValuesChangeNothing_data();
    void refusedValuesChangeNothing();
    void propertyGridEditsEveryChosenObject();
    void bandListAddsMovesRemovesAndSetsTheDataset();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void previewShowsTheTemplateAsEdited();

private:
    // Saves the given template as Liste.fr3 in the test's folder, loads it through the module and
    // opens a designer window on it.
    std::unique_ptr<DesignerWindow> openWindow(const ReportTemplate &t = listTemplate());
    // Sends a left-button press, two moves and a release to the viewport, all in sheet millimetres
    // mapped to viewport pixels.
    void drag(DesignView *view, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers mods = {});

    // Built again by init for each test and reset in cleanup, so every test starts from a module
    // with only the two datasets below bound.
    std::unique_ptr<TFrm_DataModule_Rapor> m_module;
    // Records every question the code under test asks and answers from queueAnswer; cleanup fails
    // the test when its unexpectedCount is not zero.
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    // A new temporary folder per test; init replaces it, which removes the previous test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Two rows whose column names match the list template's fields; the preview test expects these
    // values in this row order.
    MemoryDataset m_list{{"AD", "FIRMA"}, {{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Kuzey Ltd.")},
                                           {QStringLiteral("İsmail Öztürk"), QStringLiteral("Güney A.Ş.")}}};
    // One row, bound under kCompanyDataset, so the field list and the band panel offer a second
    // dataset.
    MemoryDataset m_company{{"FIRMA_KODU", "UNVANI"}, {{"DEMO", QStringLiteral("NUVRA Gıda")}}};
};

void TestDesigner::init()
{
    // The prompter is rebuilt first, so each test starts with no recorded questions and no queued
    // answers.
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_module = std::make_unique<TFrm_DataModule_Rapor>();
    // The last print's data, as the designer finds it.
    m_module->frxReport1.datasets().insert(QLatin1String(kListDataset), &m_list);
    m_module->frxReport1.datasets().insert(QLatin1String(kCompanyDataset), &m_company);
    // A fresh folder per test, so file names such as Liste.fr3 never collide with an earlier
    // test's files.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestDesigner::cleanup()
{
    // Checked before anything is torn down, so a question the test did not queue an answer for
    // fails the test that caused it.
    QCOMPARE(m_prompter->unexpectedCount(), 0);
    m_module.reset();
    m_prompter.reset();
}

std::unique_ptr<DesignerWindow> TestDesigner::openWindow(const ReportTemplate &t)
{
    // Every window opens the same file name, which is why the closing test expects "Liste.fr3" in
    // its question.
    const QString path = m_dir->filePath(QStringLiteral("Liste.fr3"));
    saveTemplateFile(t, path);
    // The load result is not checked here; the tests that need the load to succeed call
    // loadTemplate themselves.
    m_module->loadTemplate(path);
    auto w = std::make_unique<DesignerWindow>(*m_module);
    w->show();
    // QVERIFY returns from the function it is in on failure, and a bare return does not compile in
    // a function that returns a unique_ptr; inside the lambda a failure is only recorded, and the
    // window is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    // A fixed window size, 150 % zoom and both scroll bars at zero keep the mapping from sheet
    // millimetres to viewport pixels the same on every run.
    w->resize(1400, 900);
    w->view()->setZoom(150);
    w->view()->horizontalScrollBar()->setValue(0);
    w->view()->verticalScrollBar()->setValue(0);
    return w;
}

void TestDesigner::drag(DesignView *view, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers mods)
{
    // Mouse events go to the viewport, which is the widget that receives mouse input in a scroll
    // area, not to the view itself.
    QWidget *vp = view->viewport();
    const QPoint a = view->toViewport(from);
    const QPoint b = view->toViewport(to);
    QTest::mousePress(vp, Qt::LeftButton, mods, a);
    // A move halfway before the final one, so the view sees motion between press and release
    // instead of a jump straight to the end point.
    QTest::mouseMove(vp, (a + b) / 2);
    QTest::mouseMove(vp, b);
    QTest::mouseRelease(vp, Qt::LeftButton, mods, b);
}

void TestDesigner::openChangeSaveReload()
{
    // The vehicle template as shipped, opened, one field moved, saved.
    const QString path = m_dir->filePath(QStringLiteral("Arac_Raporu.fr3"));
    // The shipped file is copied so the save below changes only the copy; ZT_TEMPLATE_DIR is a
    // path macro given at build time.
    QVERIFY(QFile::copy(QStringLiteral(ZT_TEMPLATE_DIR "/Arac_Raporu.fr3"), path));
    const QByteArray original = readFile(path);
    QVERIFY(m_module->loadTemplate(path));
    DesignerWindow w(*m_module);
    DesignDocument &doc = w.document();
    // hasFile is true because the module loaded from a path, so save writes back to that path
    // without asking for a name.
    QVERIFY(w.hasFile());
    doc.select({find(doc, "Alan3")});
    doc.dragSelection(QPointF(12.3, 0.2));   // lands on the 1 mm grid: x 50 -> 62
    QVERIFY(doc.isModified());
    QVERIFY(w.save());
    QVERIFY(!doc.isModified());
    // A save that succeeds asks nothing.
    QCOMPARE(m_prompter->count(), 0);

    // Reloaded, the template is the one edited, and the file differs from
    // the original in the moved field's line only.
    QCOMPARE(loadTemplateFile(path), doc.reportTemplate());
    const QList<QByteArray> before = original.split('\n');
    const QList<QByteArray> after = readFile(path).split('\n');
    // An equal line count shows the save did not reformat or reorder the file; together with the
    // single changed line it means only the moved field was rewritten.
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    for (int i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed << QString::fromUtf8(after[i]).trimmed();
    QCOMPARE(changed.size(), 1);
    // QVERIFY2 prints the changed line when it does not begin with the expected attributes.
    QVERIFY2(changed[0].startsWith(R"(<text name="Alan3" x="62" y="0" width="22" height="5")"), qPrintable(changed[0]));
}

void TestDesigner::undoRedoAcrossEdits()
{
    Report report;   // empty: the designer starts it with a page of the defaults
    DesignDocument doc(report, TFrm_DataModule_Rapor::newPageDefaults(), TFrm_DataModule_Rapor::newObjectFont());
    // Building the document on an empty report gave it one page, and that setup is not an undoable
    // change.
    QCOMPARE(report.reportTemplate().pages.size(), 1);
    QVERIFY(!doc.isModified());

    // Each step's name is the failure message when that step, its undo or its redo goes wrong.
    const QVector<std::pair<const char *, std::function<void()>>> steps = {
        {"data band", [&] { doc.addBand(BandKind::MasterData); }},
        {"field dropped", [&] { doc.addFieldText(0, {3, 0}, "Fr_Rapor_Ust", "AD"); }},
        {"three arrow keys, one step", [&] {
             doc.nudgeSelection(1, 0);
             doc.nudgeSelection(1, 0);
             doc.nudgeSelection(0, 1);
         }},
        {"shift+arrow", [&] { doc.growSelection(2, 0); }},
        {"bold", [&] { doc.setSelectionValue(key::bold, 1); }},
        {"second object", [&] { doc.addObject(ObjectKind::Rectangle, 0, {40, 2, 10, 3}); }},
        {"both aligned left", [&] {
             doc.select({{0, 1}, {0, 0}});
             doc.align(Alignment::Left);
         }},
        {"deleted", [&] { doc.deleteSelection(); }},
        {"title band", [&] { doc.addBand(BandKind::ReportTitle); }},
        {"band moved down", [&] { doc.moveBand(0, 1); }},
        {"landscape", [&] { doc.setPageValue(key::orientation, 1); }},
        {"band height", [&] { doc.setBandHeight(1, 17); }},
    };
    // states[i] is the template after the first i steps; states[0] is the template before any
    // step.
    QVector<ReportTemplate> states{doc.reportTemplate()};
    for (const auto &[name, step] : steps) {
        step();
        // Every step must change the template, so no step is a no-op that would put an empty
        // command on the stack.
        QVERIFY2(doc.reportTemplate() != states.last(), name);
        states << doc.reportTemplate();
        // Exactly one undo command per step, including the three arrow nudges, which merge into a
        // single step.
        QCOMPARE(doc.undoStack()->count(), int(states.size()) - 1);
    }
    // The title band went in at index 0 and was then moved down one place, so band 0 is the data
    // band again, emptied by the deletion.
    QCOMPARE(doc.page().bands.at(0).kind, BandKind::MasterData);
    QCOMPARE(doc.page().bands.at(0).objects.size(), 0);   // deleted
    QVERIFY(doc.page().setup.landscape);

    // Undoing step i must bring back states[i], the template just before that step.
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        doc.undoStack()->undo();
        QVERIFY2(doc.reportTemplate() == states[i], steps[i].first);
    }
    // Back at the first state the document counts as unmodified again.
    QVERIFY(!doc.isModified());
    for (int i = 1; i < states.size(); ++i) {
        doc.undoStack()->redo();
        QVERIFY2(doc.reportTemplate() == states[i], steps[i - 1].first);
    }
    QVERIFY(doc.isModified());
    // Undo brings back what was chosen, so the next edit acts on the same objects.
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    doc.undoStack()->undo();   // the deletion undone
    // The two objects chosen for the alignment are chosen again once their deletion is undone.
    QCOMPARE(doc.selection().size(), 2);
}

void TestDesigner::dropFieldCreatesExpression_data()
{
    // Each row: a dataset and item in the field list, a drop point on the sheet, and the band,
    // band-relative top-left and expression expected for the new object.
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QPointF>("at");   // sheet mm
    QTest::addColumn<int>("band");
    QTest::addColumn<QPointF>("topLeft");
    QTest::addColumn<QString>("text");
    // The data band's area starts 10 mm (margin) + 5 (header caption) + 10 (header) + 1 + 5 (own caption) down.
    QTest::newRow("field on the data band, snapped")
        << "Fr_Rapor_Ust" << "FIRMA" << QPointF(10 + 20.4, 31 + 1.2) << 1 << QPointF(20, 1)
        << R"([Fr_Rapor_Ust."FIRMA"])";
    // y 12 mm is inside the header's caption strip (10 to 15 mm), so the object goes into the
    // header at y 0; 70 minus the 10 mm margin gives x 60.
    QTest::newRow("company field on the header's caption: its top")
        << "Fr_Firma" << "UNVANI" << QPointF(10 + 60, 12) << 0 << QPointF(60, 0) << R"([Fr_Firma."UNVANI"])";
    // y 80 is below the data band (31 to 39 mm); 80 - 31 = 49 becomes the object's top in that
    // band, and the band grows to hold it.
    QTest::newRow("page number below the last band: into it, the band grows")
        << "Sistem Değişkenleri" << "Sayfa No (Page#)" << QPointF(10 + 100, 80) << 1 << QPointF(100, 49)
        << "[Page#]";
}

void TestDesigner::dropFieldCreatesExpression()
{
    QFETCH(QString, dataset);
    QFETCH(QString, item);
    QFETCH(QPointF, at);
    QFETCH(int, band);
    QFETCH(QPointF, topLeft);
    QFETCH(QString, text);
    auto w = openWindow();
    FieldList *fields = w->fieldList();
    // The datasets are top-level items in the field list and their fields are child items.
    const auto tops = fields->findItems(dataset, Qt::MatchExactly);
    QCOMPARE(tops.size(), 1);
    QTreeWidgetItem *source = nullptr;
    for (int i = 0; i < tops[0]->childCount(); ++i)
        if (tops[0]->child(i)->text(0) == item)
            source = tops[0]->child(i);
    QVERIFY(source);
    // The mime data is built by the field list's own model, as a real drag would build it; the
    // caller owns what mimeData returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(fields->model()->mimeData({fields->indexFromItem(source)}));
    QVERIFY(mime && mime->hasFormat(DesignView::mimeType()));

    DesignView *view = w->view();
    const QPointF pos(view->toViewport(at));
    // Enter, move and drop are sent in that order, and each must be accepted, since a real drag
    // reaches drop only after enter and move were accepted.
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(drop.isAccepted());

    DesignDocument &doc = w->document();
    // The template has no object named "Metin1", so that is the name given to the first new text
    // object.
    const ObjectRef made = find(doc, "Metin1");
    QCOMPARE(made.band, band);
    const ReportObject *o = doc.object(made);
    QCOMPARE(o->text, text);
    QCOMPARE(o->rect.topLeft(), topLeft);
    QCOMPARE(o->font, TFrm_DataModule_Rapor::newObjectFont());
    // The band holds what was dropped into it.
    QCOMPARE(doc.page().bands.at(band).height, std::max(listTemplate().pages[0].bands[band].height, o->rect.bottom()));
    QCOMPARE(doc.selection(), Selection{made});
    // The drop, including any band growth, is one undo step.
    QCOMPARE(doc.undoStack()->count(), 1);
}

void TestDesigner::keyboardMovesResizesAndDeletes()
{
    auto w = openWindow();
    DesignView *view = w->view();
    DesignDocument &doc = w->document();
    const ObjectRef ad = find(doc, "Ad");
    const ObjectRef firma = find(doc, "Firma");
    // A click chooses, Ctrl+click adds.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toViewport(doc.sheetRect(ad).center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->toViewport(doc.sheetRect(firma).center()));
    QCOMPARE(doc.selection(), (Selection{ad, firma}));

    // With a 2.5 mm grid, two Right keys take x from 0 to 5 (Firma 50 to 55), Shift+Down grows the
    // height from 5 to 7.5, and Ctrl+Up moves y from 1 to 0.9, 0.1 mm and off the grid.
    doc.setGridStep(2.5);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(doc.object(ad)->rect, QRectF(5, 0.9, 40, 7.5));
    QCOMPARE(doc.object(firma)->rect, QRectF(55, 0.9, 40, 7.5));
    // Three steps: the merged moves, the resize and the fine move.
    QCOMPARE(doc.undoStack()->count(), 3);   // the two moves were one step
    // Never above or left of the band.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(doc.object(ad)->rect.top(), 0.0);

    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(doc.page().bands.at(1).objects.size(), 0);
    // The window's undo action takes back the deletion and brings back both objects and the
    // choice.
    w->actGeriAl->trigger();
    QCOMPARE(doc.page().bands.at(1).objects.size(), 2);
    QCOMPARE(doc.selection(), (Selection{ad, firma}));
}

void TestDesigner::mouseChoosesMovesResizesAndAdds()
{
    auto w = openWindow();
    DesignView *view = w->view();
    DesignDocument &doc = w->document();
    // Band areas and object rectangles here are in sheet millimetres, which toViewport turns into
    // pixels.
    const auto band = [&](int b) { return doc.layout().band(b).area; };
    const auto center = [&](const char *name) { return doc.sheetRect(find(doc, name)).center(); };

    // A click on an empty part of a band focuses the band and drops the choice.
    doc.select({find(doc, "Firma")});
    // 105 mm across the data band lies right of "Firma", which ends at 90 mm, so the click hits no
    // object.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toViewport(band(1).topLeft() + QPointF(105, 6)));
    QVERIFY(doc.selection().isEmpty());
    QCOMPARE(doc.currentBand(), 1);

    // Dragged up into the page header, "Ad" moves into it, snapped to its grid.
    drag(view, center("Ad"), center("Ad") + QPointF(20, -15));
    const ObjectRef ad = find(doc, "Ad");
    QCOMPARE(ad.band, 0);
    QCOMPARE(doc.object(ad)->rect, QRectF(20, 2, 40, 5));   // 1 - 15 + 16 mm between the bands' tops
    QCOMPARE(doc.selection(), Selection{ad});
    // The move took "Ad" out of the data band, leaving only "Firma" there.
    QCOMPARE(doc.page().bands.at(1).objects.size(), 1);

    // A frame drawn from the desk over the header chooses what it touches.
    drag(view, band(0).topLeft() + QPointF(-5, -3), band(0).topLeft() + QPointF(25, 3));
    QCOMPARE(doc.selection(), (Selection{find(doc, "Baslik"), ad}));

    // The right handle of the chosen object widens it to the grid.
    doc.select({find(doc, "Firma")});
    const QRectF firma = doc.sheetRect(find(doc, "Firma"));
    // The handle is dragged 8 mm right and 2 mm down; the width goes from 40 to 48 and the
    // vertical part changes nothing.
    drag(view, QPointF(firma.right(), firma.center().y()), QPointF(firma.right() + 8, firma.center().y() + 2));
    QCOMPARE(doc.object(find(doc, "Firma"))->rect, QRectF(50, 1, 48, 5));

    // The lower edge of the data band sets its height.
    drag(view, band(1).bottomLeft() + QPointF(110, 0), band(1).bottomLeft() + QPointF(110, 4));
    // Dragging the lower edge 4 mm down takes the height from 8 to 12.
    QCOMPARE(doc.page().bands.at(1).height, 12.0);

    // With a tool chosen, a click on a band adds an object of its usual size there.
    w->actBarkod->trigger();
    // The barcode action makes Barcode the view's insert tool.
    QCOMPARE(view->insertTool(), std::optional<ObjectKind>(ObjectKind::Barcode));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toViewport(band(1).topLeft() + QPointF(100, 4)));
    const ObjectRef code = find(doc, "Barkod1");
    QCOMPARE(code.band, 1);
    // The barcode keeps its usual 50 by 12 mm size with its top-left at the clicked point.
    QCOMPARE(doc.object(code)->rect, QRectF(100, 4, 50, 12));
    QCOMPARE(doc.object(code)->kind, ObjectKind::Barcode);
    // The tool is used once; after the click the view has no tool and the select action is checked
    // again.
    QVERIFY(!view->insertTool());
    QVERIFY(w->actSec->isChecked());
    // Four undo steps: the move, the resize, the band height and the new barcode; choosing by
    // click or frame adds none.
    QCOMPARE(doc.undoStack()->count(), 4);
}

void TestDesigner::refusedValuesChangeNothing_data()
{
    // Each row names what is edited (chosen object, band 1, page or a new band), the property key
    // and the refused value.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("font size 0: the file could not be read back") << "object" << key::size << QVariant("0");
    QTest::newRow("negative width") << "object" << key::width << QVariant("-3");
    QTest::newRow("no colour") << "object" << key::color << QVariant("mavimsi");
    QTest::newRow("no number") << "object" << key::x << QVariant("on iki");
    QTest::newRow("a data field that is no field") << "object" << key::field << QVariant("1 + 2");
    // "firma" differs only in case from the existing "Firma".
    QTest::newRow("another object's name") << "object" << key::name << QVariant("firma");
    QTest::newRow("no columns") << "band" << key::columns << QVariant(0);
    QTest::newRow("margins wider than the paper") << "page" << key::marginLeft << QVariant("250");
    // No property for this row; the value is the kind of band to add.
    QTest::newRow("a second data band: only the first would print") << "new band" << QString() << QVariant(int(BandKind::MasterData));
}

void TestDesigner::refusedValuesChangeNothing()
{
    QFETCH(QString, subject);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    Report report;
    report.setTemplate(listTemplate());
    // Built on a report without a window, so a refusal surfaces as a thrown ReportError instead of
    // a message.
    DesignDocument doc(report, defaultPage(), defaultFont());
    doc.select({find(doc, "Ad")});
    // One change before the attempt, so the check below shows the refused edit pushed no second
    // undo step.
    doc.nudgeSelection(1, 0);
    const ReportTemplate before = doc.reportTemplate();
    const auto attempt = [&] {
        if (subject == QLatin1String("object"))
            doc.setSelectionValue(property, value);
        else if (subject == QLatin1String("band"))
            doc.setBandValue(1, property, value);
        else if (subject == QLatin1String("page"))
            doc.setPageValue(property, value);
        else
            doc.addBand(BandKind(value.toInt()));
    };
    QVERIFY_THROWS_EXCEPTION(ReportError, attempt());
    QCOMPARE(doc.reportTemplate(), before);
    QCOMPARE(doc.undoStack()->count(), 1);
    // What stands still writes a file that reads back.
    QCOMPARE(readTemplate(writeTemplate(doc.reportTemplate())), before);
}

void TestDesigner::propertyGridEditsEveryChosenObject()
{
    auto w = openWindow();
    DesignDocument &doc = w->document();
    widgets::PropertyGrid *grid = w->propertyPanel()->grid();
    doc.select({find(doc, "Ad"), find(doc, "Firma")});
    // Rows are shown or hidden by what is chosen: two text objects show the object rows, but not
    // the barcode or band rows.
    QVERIFY(grid->row("vg_o.size")->isVisible());
    QVERIFY(!grid->row("vg_o.barcode")->isVisible());
    QVERIFY(!grid->row("vg_b.dataset")->isVisible());
    // With two objects chosen, the field row shows the value of "Ad", the first of them.
    QCOMPARE(grid->displayText("vg_o.field"), R"(Fr_Rapor_Ust."AD")");

    // Focuses the font size row, selects the whole text in its line edit, types the new text and
    // commits, as an operator would.
    const auto type = [&](const QString &text) {
        QVERIFY(grid->focusRow("vg_o.size"));
        auto *line = qobject_cast<QLineEdit *>(grid->activeEditor()->focusWidget());
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        grid->commitEditor();
    };
    // A decimal comma is accepted, and both chosen objects change in a single undo step.
    type("8,5");
    QCOMPARE(doc.object(find(doc, "Ad"))->font.size, 8.5);
    QCOMPARE(doc.object(find(doc, "Firma"))->font.size, 8.5);
    QCOMPARE(doc.undoStack()->count(), 1);
    QCOMPARE(grid->displayText("vg_o.size"), "8.5");

    // Font size 0 is refused through a message naming the font size, and neither the objects nor
    // the undo stack change.
    type("0");
    QCOMPARE(m_prompter->count(), 1);
    QVERIFY(m_prompter->last().text.contains("Yazı boyu"));
    QCOMPARE(doc.object(find(doc, "Firma"))->font.size, 8.5);
    QCOMPARE(doc.undoStack()->count(), 1);

    // With no object chosen the band in focus shows; with none, the page.
    doc.setCurrentBand(1);
    QVERIFY(!grid->row("vg_o.size")->isVisible());
    QCOMPARE(grid->displayText("vg_b.dataset"), "Fr_Rapor_Ust");
    QVERIFY(!grid->row("vg_b.condition")->isVisible());
    // With no band in focus the page rows show; A4 is a known paper, so the width row is hidden.
    doc.setCurrentBand(-1);
    QCOMPARE(grid->displayText("vg_p.paper"), "A4");
    QVERIFY(!grid->row("vg_p.width")->isVisible());   // a known paper has its own size
}

void TestDesigner::bandListAddsMovesRemovesAndSetsTheDataset()
{
    auto w = openWindow();
    DesignDocument &doc = w->document();
    BandPanel *panel = w->bandPanel();
    const ReportTemplate opened = doc.reportTemplate();
    const auto addBand = [&](const QString &caption) {
        // Band kinds come from the add button's menu and are found by their caption.
        const auto kinds = panel->btBantEkle->menu()->actions();
        const auto a = std::find_if(kinds.begin(), kinds.end(), [&](QAction *k) { return k->text() == caption; });
        QVERIFY(a != kinds.end());
        (*a)->trigger();
    };
    const auto kinds = [&] {
        QList<BandKind> list;
        for (const Band &b : doc.page().bands)
            list << b.kind;
        return list;
    };

    // A summary goes below the data band and becomes the band in focus.
    addBand(QStringLiteral("Rapor Özeti"));
    QCOMPARE(kinds(), (QList<BandKind>{BandKind::PageHeader, BandKind::MasterData, BandKind::Summary}));
    QCOMPARE(panel->lbBantlar->count(), 3);
    QCOMPARE(panel->lbBantlar->currentRow(), 2);
    QVERIFY(!panel->btBantAsagi->isEnabled());
    QVERIFY(!panel->cbVeriKumesi->isEnabled());
    // A second data band is refused in words, nothing added.
    addBand(QStringLiteral("Veri"));
    QCOMPARE(m_prompter->count(), 1);
    QVERIFY(m_prompter->last().text.contains("zaten"));
    QCOMPARE(doc.page().bands.size(), 3);

    // The up button moves the summary above the data band, and the current row follows it to 1.
    QTest::mouseClick(panel->btBantYukari, Qt::LeftButton);
    QCOMPARE(kinds(), (QList<BandKind>{BandKind::PageHeader, BandKind::Summary, BandKind::MasterData}));
    QCOMPARE(panel->lbBantlar->currentRow(), 1);

    // The data band prints one of the datasets the last print bound.
    panel->lbBantlar->setCurrentRow(2);
    QCOMPARE(doc.currentBand(), 2);
    QVERIFY(panel->cbVeriKumesi->isEnabled());
    QStringList offered;
    for (int i = 0; i < panel->cbVeriKumesi->count(); ++i)
        offered << panel->cbVeriKumesi->itemText(i);
    // Only the datasets bound to the module's report are offered.
    QCOMPARE(offered, (QStringList{"Fr_Firma", "Fr_Rapor_Ust"}));
    QCOMPARE(panel->cbVeriKumesi->currentText(), "Fr_Rapor_Ust");
    panel->cbVeriKumesi->setFocus();
    // Up in the combo box chooses the entry before Fr_Rapor_Ust, and the band list's caption
    // follows at once.
    QTest::keyClick(panel->cbVeriKumesi, Qt::Key_Up);
    QCOMPARE(doc.page().bands.at(2).dataset, "Fr_Firma");
    QVERIFY(panel->lbBantlar->item(2)->text().endsWith("(Fr_Firma)"));

    // A band with objects goes only when the operator says so; an empty one at once.
    m_prompter->queueAnswer(ui::Answer::No);
    QTest::mouseClick(panel->btBantSil, Qt::LeftButton);
    QCOMPARE(doc.page().bands.size(), 3);
    m_prompter->queueAnswer(ui::Answer::Yes);
    QTest::mouseClick(panel->btBantSil, Qt::LeftButton);
    // Three questions so far: the refused data band and the two removal questions.
    QCOMPARE(m_prompter->count(), 3);
    QCOMPARE(kinds(), (QList<BandKind>{BandKind::PageHeader, BandKind::Summary}));
    QCOMPARE(doc.currentBand(), 1);
    // The summary has no objects, so it goes without a question and the count stays at 3.
    QTest::mouseClick(panel->btBantSil, Qt::LeftButton);
    QCOMPARE(m_prompter->count(), 3);
    QCOMPARE(kinds(), QList<BandKind>{BandKind::PageHeader});

    // Each step undoes on its own, back to the template as opened.
    QCOMPARE(doc.undoStack()->count(), 5);
    while (doc.undoStack()->canUndo())
        doc.undoStack()->undo();
    QCOMPARE(doc.reportTemplate(), opened);
    // Two rows, as the template had when opened.
    QCOMPARE(panel->lbBantlar->count(), 2);
}

void TestDesigner::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("folder without write permission") << true;
    // 250 letters plus ".fr3" is a 254-character name that can still be created; the row's premise
    // is that no temporary name beside it can be.
    QTest::newRow("no temporary file beside it (name too long)") << false;
}

void TestDesigner::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, readOnlyFolder);
    const QString folder = m_dir->filePath("Rapor");
    QVERIFY(QDir().mkpath(folder));
    const QString name = readOnlyFolder ? QStringLiteral("Liste.fr3") : QString(250, QLatin1Char('a')) + ".fr3";
    const QString path = folder + '/' + name;
    saveTemplateFile(listTemplate(), path);
    const QByteArray original = readFile(path);
    QVERIFY(m_module->loadTemplate(path));
    DesignerWindow w(*m_module);
    w.document().select({find(w.document(), "Ad")});
    // An edit, so there is something to save and the document stays modified after the failure.
    w.document().nudgeSelection(3, 0);

    if (readOnlyFolder) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Some users, such as root, can still write into the folder; its permissions are then
        // restored and the row is skipped.
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user writes into any folder");
        }
    }
    const bool saved = w.save();
    // Write permission comes back before any check, since a failing QVERIFY returns at once and
    // the temporary folder must stay removable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(m_prompter->count(), 1);
    QCOMPARE(m_prompter->last().caption, "Uyarı");
    QVERIFY(m_prompter->last().text.startsWith("Rapor şablonu kaydedilemedi"));
    QCOMPARE(readFile(path), original);
    // Hidden files are listed too, so a leftover temporary file beside the template fails the
    // test.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QVERIFY(w.document().isModified());
}

void TestDesigner::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // The answer -1 is never queued, because an unchanged document asks nothing.
    QTest::newRow("nothing changed: no question") << false << -1 << true << false;
    QTest::newRow("Vazgeç: stays open") << true << int(ui::Answer::Cancel) << false << false;
    QTest::newRow("Hayır: closes, file as it was") << true << int(ui::Answer::No) << true << false;
    QTest::newRow("Evet: saves and closes") << true << int(ui::Answer::Yes) << true << true;
}

void TestDesigner::closingAsksAboutUnsavedChanges()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    auto w = openWindow();
    const QByteArray original = readFile(w->filePath());
    if (changed) {
        w->document().select({find(w->document(), "Ad")});
        w->document().nudgeSelection(2, 0);
        // An answer is queued only when a question is expected; an unchanged window must close
        // without asking.
        m_prompter->queueAnswer(ui::Answer(answer));
    }
    w->close();
    // A window that stays open is still visible; one that closes is not.
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(m_prompter->count(), changed ? 1 : 0);
    if (changed) {
        QCOMPARE(m_prompter->last().buttons, ui::Buttons::YesNoCancel);
        QVERIFY(m_prompter->last().text.contains("Liste.fr3"));
    }
    // The file differs from the original only when the answer was Yes.
    QCOMPARE(readFile(w->filePath()) != original, saved);
}

void TestDesigner::previewShowsTheTemplateAsEdited()
{
    QStringList shown;
    // The presenter is replaced by one that records the text of each prepared item, page by page
    // and in order, without showing a window.
    m_module->setPresenter([&](const PreparedReport &prepared, QWidget *) {
        for (const PreparedPage &page : prepared.pages)
            for (const PreparedItem &item : page.items)
                shown << item.text;
    });
    auto w = openWindow();
    const QByteArray original = readFile(w->filePath());
    DesignDocument &doc = w->document();
    doc.select({find(doc, "Baslik")});
    doc.setSelectionValue(key::text, QStringLiteral("Ziyaretçiler (deneme)"));
    // The preview prints the edited template: the changed caption, then both rows of m_list.
    w->preview();
    QCOMPARE(shown, (QStringList{"Ziyaretçiler (deneme)", "Ayşe Yılmaz", "Kuzey Ltd.", "İsmail Öztürk", "Güney A.Ş."}));
    // Previewing leaves the file as it was and the document still modified.
    QCOMPARE(readFile(w->filePath()), original);   // previewing saves nothing
    QVERIFY(doc.isModified());
    // The document is still modified when the test ends, so a No is queued and a later question
    // about the changes is answered without saving.
    m_prompter->queueAnswer(ui::Answer::No);
}

// Builds a main that creates the application and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
