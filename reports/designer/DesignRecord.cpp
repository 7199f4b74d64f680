/*
 * Adapts the design document to the generic property record the panel reads, showing one subject
 * at a time: the selected objects, else the current band, else the page. Field names carry a
 * two-character prefix for their subject. A lookup succeeds only when the prefix matches the
 * current subject and the property applies to it. Reads and writes go through the document, and
 * its change, selection and page signals are all re-emitted as changed so the panel refreshes.
 */
#include "reports/designer/DesignRecord.h"

#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignProperties.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TemplateXml.h"

namespace reports::design {

namespace {

QString prefix(DesignRecord::Subject subject)
{
    switch (subject) {
    case DesignRecord::Subject::Objects: return QStringLiteral("o.");
    case DesignRecord::Subject::Band: return QStringLiteral("b.");
    case DesignRecord::Subject::Page: return QStringLiteral("p.");
    }
    return QString();
}

QString describePicture(const QByteArray &bytes)
{
    // Sizes round up to whole kilobytes: 1 byte shows 1 KB and 1025 bytes show 2 KB; no bytes
    // gives empty text.
    return bytes.isEmpty() ? QString() : QStringLiteral("(gömülü resim, %1 KB)").arg((bytes.size() + 1023) / 1024);
}

}  // namespace

DesignRecord::DesignRecord(DesignDocument &document, QObject *parent) : PropertyRecord(parent), m_doc(document)
{
    connect(&m_doc, &DesignDocument::changed, this, &PropertyRecord::changed);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &PropertyRecord::changed);
    connect(&m_doc, &DesignDocument::pageChanged, this, &PropertyRecord::changed);
}

DesignRecord::Subject DesignRecord::subject() const
{
    // The selection wins over the band, so while objects are selected the band's rows are hidden.
    if (!m_doc.selection().isEmpty())
        return Subject::Objects;
    return m_doc.currentBand() >= 0 ? Subject::Band : Subject::Page;
}

QString DesignRecord::field(Subject subject, const QString &property)
{
    return prefix(subject) + property;
}

QString DesignRecord::propertyOf(const QString &field) const
{
    const Subject s = subject();
    // A field with another subject's prefix, left over from an earlier selection, resolves to
    // nothing.
    if (!field.startsWith(prefix(s)))
        return QString();
    // Every prefix is two characters long, so mid(2) strips it: o.width gives width.
    const QString property = field.mid(2);
    switch (s) {
    case Subject::Objects:
        // With several objects selected, the primary object's kind decides which rows exist.
        return objectHas(m_doc.object(m_doc.primary())->kind, property) ? property : QString();
    case Subject::Band:
        return bandHas(m_doc.page().bands.at(m_doc.currentBand()).kind, property) ? property : QString();
    case Subject::Page:
        return pageHas(m_doc.page().setup, property) ? property : QString();
    }
    return QString();
}

bool DesignRecord::hasField(const QString &field) const
{
    return !propertyOf(field).isEmpty();
}

QVariant DesignRecord::value(const QString &field) const
{
    const QString property = propertyOf(field);
    if (property.isEmpty())
        return {};
    switch (subject()) {
    case Subject::Objects:
        // The embedded picture's row shows what it holds, not its bytes.
        if (property == key::image)
            return describePicture(m_doc.selectionValue(property).toByteArray());
        return m_doc.selectionValue(property);
    case Subject::Band: return m_doc.bandValue(m_doc.currentBand(), property);
    case Subject::Page: return m_doc.pageValue(property);
    }
    return {};
}

QString DesignRecord::displayText(const QString &field) const
{
    const QVariant v = value(field);
    // Doubles are formatted by numberText; other values, such as the ints used for flags, show
    // their plain string.
    if (v.metaType().id() == QMetaType::Double)
        return numberText(v.toDouble());
    return v.toString();
}

void DesignRecord::setValue(const QString &field, const QVariant &value)
{
    const QString property = propertyOf(field);
    if (property.isEmpty())
        return;
    // A QByteArray comes from the row's file chooser and is applied below. Typed text can only
    // clear the picture; if it equals the shown description, nothing changes.
    if (property == key::image && value.metaType().id() != QMetaType::QByteArray) {
        // Typed text: emptied removes the picture; its own description changes nothing.
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            m_doc.setSelectionValue(property, QByteArray());
        else if (text != describePicture(m_doc.selectionValue(property).toByteArray()))
            throw ReportError(QStringLiteral("Gömülü resmi değiştirmek için satırın düğmesiyle bir resim dosyası "
                                             "seçin; kaldırmak için satırı boşaltın."));
        return;
    }
    switch (subject()) {
    case Subject::Objects: m_doc.setSelectionValue(property, value); break;
    case Subject::Band: m_doc.setBandValue(m_doc.currentBand(), property, value); break;
    case Subject::Page: m_doc.setPageValue(property, value); break;
    }
}

}  // namespace reports::design
