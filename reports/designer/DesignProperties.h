#pragma once
// The properties the designer's panel shows and edits, by name: those of an
// object, of a band and of a page (with the report's title). Values are what
// the panel's editors hold: texts, numbers, 1/0 for yes and no, and the
// file format's names for choices ("center", "code128"). Setting a value
// the template cannot take throws ReportError with a Turkish reason.

#include "reports/engine/Template.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports::design {

namespace key {
// objects
inline const QString name = QStringLiteral("name");
inline const QString text = QStringLiteral("text");
inline const QString field = QStringLiteral("field");   // text: its one field; picture: its blob field
inline const QString x = QStringLiteral("x");
inline const QString y = QStringLiteral("y");
inline const QString width = QStringLiteral("width");
inline const QString height = QStringLiteral("height");
inline const QString font = QStringLiteral("font");
inline const QString size = QStringLiteral("size");
inline const QString bold = QStringLiteral("bold");
inline const QString italic = QStringLiteral("italic");
inline const QString underline = QStringLiteral("underline");
inline const QString color = QStringLiteral("color");
inline const QString align = QStringLiteral("align");
inline const QString valign = QStringLiteral("valign");
inline const QString wrap = QStringLiteral("wrap");
inline const QString stretch = QStringLiteral("stretch");
inline const QString format = QStringLiteral("format");
inline const QString background = QStringLiteral("background");
inline const QString frameLeft = QStringLiteral("frameLeft");
inline const QString frameTop = QStringLiteral("frameTop");
inline const QString frameRight = QStringLiteral("frameRight");
inline const QString frameBottom = QStringLiteral("frameBottom");
inline const QString frameWidth = QStringLiteral("frameWidth");   // line and rectangle: the pen
inline const QString frameColor = QStringLiteral("frameColor");
inline const QString file = QStringLiteral("file");
inline const QString fit = QStringLiteral("fit");
inline const QString image = QStringLiteral("image");           // the embedded picture's bytes
inline const QString barcode = QStringLiteral("barcode");
inline const QString showText = QStringLiteral("showText");
// bands (name and height as for objects)
inline const QString kind = QStringLiteral("kind");
inline const QString dataset = QStringLiteral("dataset");
inline const QString condition = QStringLiteral("condition");
inline const QString columns = QStringLiteral("columns");
inline const QString columnWidth = QStringLiteral("columnWidth");
inline const QString columnGap = QStringLiteral("columnGap");
inline const QString newPage = QStringLiteral("newPage");
// pages (name, width and height as above)
inline const QString title = QStringLiteral("title");
inline const QString paper = QStringLiteral("paper");
inline const QString orientation = QStringLiteral("orientation");
inline const QString marginLeft = QStringLiteral("marginLeft");
inline const QString marginTop = QStringLiteral("marginTop");
inline const QString marginRight = QStringLiteral("marginRight");
inline const QString marginBottom = QStringLiteral("marginBottom");
}  // namespace key

// Whether an object, band or page of that kind has the property.
bool objectHas(ObjectKind kind, const QString &property);
bool bandHas(BandKind kind, const QString &property);
bool pageHas(const PageSetup &setup, const QString &property);

// An invalid QVariant for a property the subject does not have.
QVariant objectValue(const ReportObject &object, const QString &property);
QVariant bandValue(const Band &band, const QString &property);
QVariant pageValue(const ReportTemplate &report, int page, const QString &property);

void setObjectValue(ReportObject &object, const QString &property, const QVariant &value);
void setBandValue(Band &band, const QString &property, const QVariant &value);
void setPageValue(ReportTemplate &report, int page, const QString &property, const QVariant &value);

// The expression that reads a field: Fr_Rapor_Ust."ADI_SOYADI".
QString fieldExpression(const QString &dataset, const QString &field);
// A text object's text that prints one field: [Fr_Rapor_Ust."ADI_SOYADI"].
QString fieldText(const QString &dataset, const QString &field);

// Turkish names of band kinds for captions and choosers ("Veri", "Sayfa Başlığı").
QString bandKindCaption(BandKind kind);
QList<BandKind> bandKinds();

}  // namespace reports::design
