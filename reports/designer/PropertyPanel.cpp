/*
 * Shows and edits the properties of whatever DesignRecord points at: the selected objects, the
 * current band, or the page. build lays every row of all three subjects into one PropertyGrid
 * once. followSubject, run again on each change of the record, hides rows the subject lacks, hides
 * headings left empty, and retitles rows by object kind. Color, picture-file and embedded-picture
 * rows open dialogs and write through the document's setSelectionValue inside ui::guarded.
 * setFieldChoices refills two pick lists after the rows exist, finding them by the names build
 * gives them.
 */
#include "reports/designer/PropertyPanel.h"

#include "platform/Messages.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/DesignRecord.h"
#include "reports/designer/PanelHeading.h"
#include "reports/engine/ReportError.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

namespace reports::design {

namespace {

using widgets::EditorProperties;
using Subject = DesignRecord::Subject;

const char *const kPictureFilter = "Resimler (*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif";

// A yes/no chooser stored as 1 for "Evet" and 0 for "Hayır".
EditorProperties yesNo()
{
    return EditorProperties::codeList({{QStringLiteral("Evet"), 1}, {QStringLiteral("Hayır"), 0}});
}

// Stores each caption's position as its code, so {"Sol", "Orta", "Sağ"} saves 0, 1 and 2. The
// order of captions therefore fixes the stored values.
EditorProperties choices(const QStringList &captions)
{
    QVector<QPair<QString, QVariant>> codes;
    for (int i = 0; i < captions.size(); ++i)
        codes.append({captions.at(i), i});
    return EditorProperties::codeList(codes);
}

QString objectKindCaption(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("Metin");
    case ObjectKind::Picture: return QStringLiteral("Resim");
    case ObjectKind::Line: return QStringLiteral("Çizgi");
    case ObjectKind::Rectangle: return QStringLiteral("Dikdörtgen");
    case ObjectKind::Barcode: return QStringLiteral("Barkod");
    }
    return QString();
}

// Lists four common families first and then each installed family not already present, so the
// first four keep their place at the top of the pick list.
QStringList fontFamilies()
{
    QStringList families{QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
                         QStringLiteral("Tahoma")};
    for (const QString &f : QFontDatabase::families())
        if (!families.contains(f))
            families << f;
    return families;
}

}  // namespace

PropertyPanel::PropertyPanel(DesignDocument &document, QWidget *parent) : QWidget(parent), m_doc(document)
{
    setObjectName(QStringLiteral("propertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_subject = panelHeading(QString(), this);
    m_subject->setObjectName(QStringLiteral("lbNesne"));
    layout->addWidget(m_subject);
    m_grid = new widgets::PropertyGrid(this);
    m_grid->setObjectName(QStringLiteral("vgOzellikler"));
    m_grid->setScrollBarsVisible(true);
    m_grid->setCaptionWidth(150);
    layout->addWidget(m_grid, 1);
    m_record = new DesignRecord(m_doc, this);
    // Rows must exist before the record is attached and before the first followSubject, which
    // walks m_grid->rows() to hide what the subject lacks.
    build();
    m_grid->setRecord(m_record);
    // Every change to the record re-runs followSubject, so visibility, captions and the heading
    // text track the current subject.
    connect(m_record, &widgets::PropertyRecord::changed, this, &PropertyPanel::followSubject);
    followSubject();
}

void PropertyPanel::build()
{
    auto *g = m_grid;
    // Each row is named "vg_" plus the DesignRecord field of its subject and property;
    // setFieldChoices and followSubject look rows up by these same names.
    const auto row = [g](Subject s, const QString &property, const QString &caption,
                         const EditorProperties &editor = EditorProperties::text()) {
        const QString field = DesignRecord::field(s, property);
        return g->addRow(QStringLiteral("vg_") + field, caption, field, editor);
    };
    // Color rows are always object rows; the button hands the property name to chooseColor.
    const auto colorRow = [&](const QString &property, const QString &caption) {
        row(Subject::Objects, property, caption,
            EditorProperties::buttonText([this, property] { chooseColor(property); }));
    };
    const Subject o = Subject::Objects;
    g->addCategory(QStringLiteral("vg_nesne"), QStringLiteral("Nesne"));
    row(o, key::name, QStringLiteral("Ad"));
    row(o, key::text, QStringLiteral("Metin / İfade"), EditorProperties::memo());
    // Starts empty; setFieldChoices fills it later.
    row(o, key::field, QStringLiteral("Veri Alanı"), EditorProperties::pickList({}));
    row(o, key::x, QStringLiteral("Sol (mm)"));
    row(o, key::y, QStringLiteral("Üst (mm)"));
    row(o, key::width, QStringLiteral("Genişlik (mm)"));
    row(o, key::height, QStringLiteral("Yükseklik (mm)"));
    g->addCategory(QStringLiteral("vg_yazi"), QStringLiteral("Yazı"));
    row(o, key::font, QStringLiteral("Yazı Tipi"), EditorProperties::pickList(fontFamilies()));
    row(o, key::size, QStringLiteral("Yazı Boyu (pt)"));
    row(o, key::bold, QStringLiteral("Kalın"), yesNo());
    row(o, key::italic, QStringLiteral("İtalik"), yesNo());
    row(o, key::underline, QStringLiteral("Altı Çizili"), yesNo());
    colorRow(key::color, QStringLiteral("Yazı Rengi"));
    row(o, key::align, QStringLiteral("Yatay Hizalama"), choices({"Sol", "Orta", "Sağ"}));
    row(o, key::valign, QStringLiteral("Dikey Hizalama"), choices({"Üst", "Orta", "Alt"}));
    row(o, key::wrap, QStringLiteral("Satır Kaydır"), yesNo());
    row(o, key::stretch, QStringLiteral("Uzayabilir"), yesNo());
    row(o, key::format, QStringLiteral("Biçim"));
    g->addCategory(QStringLiteral("vg_cerceve"), QStringLiteral("Çerçeve ve Renk"));
    row(o, key::frameLeft, QStringLiteral("Sol Kenar"), yesNo());
    row(o, key::frameTop, QStringLiteral("Üst Kenar"), yesNo());
    row(o, key::frameRight, QStringLiteral("Sağ Kenar"), yesNo());
    row(o, key::frameBottom, QStringLiteral("Alt Kenar"), yesNo());
    row(o, key::frameWidth, QStringLiteral("Çizgi Kalınlığı (pt)"));
    colorRow(key::frameColor, QStringLiteral("Çizgi Rengi"));
    colorRow(key::background, QStringLiteral("Arka Plan"));
    g->addCategory(QStringLiteral("vg_resim"), QStringLiteral("Resim"));
    row(o, key::file, QStringLiteral("Dosya"), EditorProperties::buttonText([this] { choosePictureFile(); }));
    row(o, key::image, QStringLiteral("Gömülü Resim"), EditorProperties::buttonText([this] { embedPicture(); }));
    row(o, key::fit, QStringLiteral("Yerleşim"), choices({"Oranı Koru", "Sığdır", "Kırp"}));
    g->addCategory(QStringLiteral("vg_barkod"), QStringLiteral("Barkod"));
    row(o, key::barcode, QStringLiteral("Barkod Türü"),
        choices({"Code 128", "QR Kod", "Code 39", "EAN-13", "Data Matrix", "PDF417"}));
    row(o, key::showText, QStringLiteral("Metni Göster"), yesNo());

    const Subject b = Subject::Band;
    g->addCategory(QStringLiteral("vg_bant"), QStringLiteral("Bant"));
    row(b, key::name, QStringLiteral("Ad"));
    QStringList kinds;
    for (BandKind k : bandKinds())
        kinds << bandKindCaption(k);
    // The band kind is shown but cannot be edited here; its code is the position in bandKinds().
    row(b, key::kind, QStringLiteral("Tür"), choices(kinds))->setReadOnly(true);
    row(b, key::height, QStringLiteral("Yükseklik (mm)"));
    row(b, key::dataset, QStringLiteral("Veri Kümesi"), EditorProperties::pickList({}));
    row(b, key::condition, QStringLiteral("Grup Koşulu"));
    row(b, key::newPage, QStringLiteral("Her Grup Yeni Sayfada"), yesNo());
    row(b, key::columns, QStringLiteral("Sütun Sayısı"), EditorProperties::spin(1, 20));
    row(b, key::columnWidth, QStringLiteral("Sütun Genişliği (mm)"));
    row(b, key::columnGap, QStringLiteral("Sütun Aralığı (mm)"));

    const Subject p = Subject::Page;
    g->addCategory(QStringLiteral("vg_sayfa"), QStringLiteral("Rapor ve Sayfa"));
    row(p, key::title, QStringLiteral("Rapor Başlığı"));
    row(p, key::name, QStringLiteral("Sayfa Adı"));
    // "Özel" is appended after the known paper names.
    row(p, key::paper, QStringLiteral("Kağıt"), EditorProperties::pickList(paperNames() << QStringLiteral("Özel")));
    row(p, key::width, QStringLiteral("Kağıt Genişliği (mm)"));
    row(p, key::height, QStringLiteral("Kağıt Yüksekliği (mm)"));
    row(p, key::orientation, QStringLiteral("Yön"), choices({"Dikey", "Yatay"}));
    row(p, key::marginLeft, QStringLiteral("Sol Boşluk (mm)"));
    row(p, key::marginTop, QStringLiteral("Üst Boşluk (mm)"));
    row(p, key::marginRight, QStringLiteral("Sağ Boşluk (mm)"));
    row(p, key::marginBottom, QStringLiteral("Alt Boşluk (mm)"));
}

void PropertyPanel::setFieldChoices(const QStringList &fieldExpressions, const QStringList &datasetNames)
{
    // These names must match the ones build formed, or the lookups find a different row than
    // intended.
    widgets::PropertyRow *field = m_grid->row(QStringLiteral("vg_o.field"));
    field->setProperties(EditorProperties::pickList(fieldExpressions));
    widgets::PropertyRow *dataset = m_grid->row(QStringLiteral("vg_b.dataset"));
    dataset->setProperties(EditorProperties::pickList(datasetNames));
}

void PropertyPanel::followSubject()
{
    // Rows of other subjects and properties the subject lacks are hidden;
    // a heading shows while one of its rows does.
    widgets::PropertyRow *heading = nullptr;
    // A category row is visible only when at least one row after it, up to the next category, is
    // shown. For the band subject every object row is hidden, so the object categories vanish and
    // "Bant" stays.
    bool headingNeeded = false;
    const auto closeHeading = [&] {
        if (heading)
            heading->setVisible(headingNeeded);
    };
    for (widgets::PropertyRow *r : m_grid->rows()) {
        if (r->isCategory()) {
            closeHeading();
            heading = r;
            headingNeeded = false;
            continue;
        }
        const bool shown = m_record->hasField(r->field());
        r->setVisible(shown);
        headingNeeded = headingNeeded || shown;
    }
    // Settles the last heading, which no later category row would close.
    closeHeading();

    QString subject;
    switch (m_record->subject()) {
    case Subject::Objects: {
        const ReportObject *o = m_doc.object(m_doc.primary());
        subject = QStringLiteral("%1 (%2)").arg(o->name, objectKindCaption(o->kind));
        // With three objects selected this appends " ve 2 nesne daha" after the primary object's
        // name and kind.
        if (m_doc.selection().size() > 1)
            subject += QStringLiteral(" ve %1 nesne daha").arg(m_doc.selection().size() - 1);
        // Lines and rectangles have no frame around text, so the frame rows are captioned as the
        // line itself; a rectangle's background is captioned as its fill.
        const bool lineOrBox = o->kind == ObjectKind::Line || o->kind == ObjectKind::Rectangle;
        m_grid->row(QStringLiteral("vg_o.frameWidth"))
            ->setCaption(lineOrBox ? QStringLiteral("Çizgi Kalınlığı (pt)") : QStringLiteral("Çerçeve Kalınlığı (pt)"));
        m_grid->row(QStringLiteral("vg_o.frameColor"))
            ->setCaption(lineOrBox ? QStringLiteral("Çizgi Rengi") : QStringLiteral("Çerçeve Rengi"));
        m_grid->row(QStringLiteral("vg_o.background"))
            ->setCaption(o->kind == ObjectKind::Rectangle ? QStringLiteral("Dolgu Rengi") : QStringLiteral("Arka Plan"));
        m_grid->row(QStringLiteral("vg_o.text"))
            ->setCaption(o->kind == ObjectKind::Barcode ? QStringLiteral("Barkod Verisi") : QStringLiteral("Metin / İfade"));
        break;
    }
    case Subject::Band: {
        const Band &band = m_doc.page().bands.at(m_doc.currentBand());
        subject = QStringLiteral("Bant: %1 (%2)").arg(band.name, bandKindCaption(band.kind));
        break;
    }
    case Subject::Page:
        subject = QStringLiteral("Sayfa: %1").arg(m_doc.page().name);
        break;
    }
    m_subject->setText(subject);
}

void PropertyPanel::editText()
{
    // Does nothing unless objects are the subject and the text row accepted focus; then the active
    // editor's popup opens.
    if (m_record->subject() != Subject::Objects || !m_grid->focusRow(QStringLiteral("vg_o.text")))
        return;
    if (widgets::RowEditor *editor = m_grid->activeEditor())
        editor->showPopup();
}

void PropertyPanel::chooseColor(const QString &property)
{
    const QColor current = QColor::fromString(m_doc.selectionValue(property).toString());
    // A value that does not parse as a color, such as an empty one, opens the dialog at white.
    const QColor chosen = QColorDialog::getColor(current.isValid() ? current : QColor(Qt::white), this,
                                                 QStringLiteral("Renk Seçin"));
    // A cancelled dialog returns an invalid color, so nothing is written; otherwise the color is
    // stored in name() form.
    if (chosen.isValid())
        ui::guarded([&] { m_doc.setSelectionValue(property, chosen.name()); });
}

void PropertyPanel::choosePictureFile()
{
    const QString path = ui::prompter().openFileName(this, QString(), QLatin1String(kPictureFilter));
    if (path.isEmpty())
        return;
    // A picture beside the template travels with it: kept relative.
    QString stored = path;
    // A picture is stored relative to the template folder unless the relative path starts with
    // "../../". For example, a folder /r/t and a file /r/img/a.png store "../img/a.png", while a
    // file two or more levels up keeps its full path.
    if (!m_templateFolder.isEmpty()) {
        const QString relative = QDir(m_templateFolder).relativeFilePath(path);
        if (!relative.startsWith(QLatin1String("../../")))
            stored = relative;
    }
    ui::guarded([&] { m_doc.setSelectionValue(key::file, stored); });
}

void PropertyPanel::embedPicture()
{
    const QString path = ui::prompter().openFileName(this, QString(), QLatin1String(kPictureFilter));
    if (path.isEmpty())
        return;
    // A file that will not open throws a ReportError carrying the path and the error text out of
    // the guarded block; otherwise the whole file's bytes become the image value.
    ui::guarded([&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw ReportError(QStringLiteral("Resim dosyası açılamadı: %1\n%2").arg(path, f.errorString()));
        m_doc.setSelectionValue(key::image, f.readAll());
    });
}

}  // namespace reports::design
