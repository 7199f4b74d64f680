#pragma once
// What a property grid edits: one record of named values. The current row
// of a dataset is one (the grid wraps a data source itself); a window may
// hand the grid any other, such as the object chosen in a designer.

#include <QObject>
#include <QString>
#include <QVariant>

namespace widgets {

class PropertyRecord : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False while there is nothing to show (an empty or closed dataset).
    virtual bool hasRecord() const = 0;
    virtual bool hasField(const QString &field) const = 0;
    virtual QVariant value(const QString &field) const = 0;
    // What a text row shows for the value (the record's own formats).
    virtual QString displayText(const QString &field) const = 0;
    // Throws when the value is refused; the grid shows the error and puts
    // the editor back to the stored value.
    virtual void setValue(const QString &field, const QVariant &value) = 0;

signals:
    // Values changed, or whether there is a record at all.
    void changed();
};

}  // namespace widgets
