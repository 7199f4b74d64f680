#pragma once
// The fields a template can print: the datasets bound by the last print
// ("Fr_Rapor_Ust", the list printed, and "Fr_Firma", the company) with
// their fields, and the report's variables. An item dragged onto a band of
// the designer becomes a text object printing it; Enter or a double click
// puts it into the band in focus.

#include "reports/engine/Builder.h"

#include <QTreeWidget>

namespace reports::design {

class FieldList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FieldList(QWidget *parent = nullptr);

    // Lists the datasets' fields again (the list printed first).
    void setDatasets(const DatasetMap &datasets);
    // Every field as an expression (Fr_Rapor_Ust."ADI_SOYADI"), for choosers.
    QStringList fieldExpressions() const;
    // The expression an item prints; empty for headings.
    static QString expressionOf(const QTreeWidgetItem *item);

signals:
    void expressionActivated(const QString &expression);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

}  // namespace reports::design
