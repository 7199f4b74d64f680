#pragma once
// What the designer's property panel edits, as one record for the property
// grid: the chosen objects when there are any, else the band in focus, else
// the page in view. Fields are named "o.<property>", "b.<property>" and
// "p.<property>" (see DesignProperties); a field of another subject is
// absent, so the panel hides its row.

#include "widgets/propertygrid/PropertyRecord.h"

namespace reports::design {

class DesignDocument;

class DesignRecord : public widgets::PropertyRecord {
    Q_OBJECT
public:
    enum class Subject { Objects, Band, Page };

    explicit DesignRecord(DesignDocument &document, QObject *parent = nullptr);

    Subject subject() const;
    // The grid's field of a property of a subject: "o.name".
    static QString field(Subject subject, const QString &property);

    bool hasRecord() const override { return true; }
    bool hasField(const QString &field) const override;
    QVariant value(const QString &field) const override;
    QString displayText(const QString &field) const override;
    void setValue(const QString &field, const QVariant &value) override;

private:
    // The property of a field of the current subject; empty otherwise.
    QString propertyOf(const QString &field) const;

    DesignDocument &m_doc;
};

}  // namespace reports::design
