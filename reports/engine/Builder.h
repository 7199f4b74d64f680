#pragma once
// Prepares the pages of a template from its datasets.
//
// Page by page of the template: the report title on the first page, the
// page header at the top of every page, the master data band once per row of
// its dataset (several across when it has columns), group headers and
// footers where a group's condition changes, the summary after the last row
// and the page footer at the bottom of every page. A band moves whole to the
// next page when it does not fit; only a band taller than a whole page is
// split. TotalPages# is filled in when the last page is made.

#include "reports/engine/Prepared.h"
#include "reports/engine/Progress.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/Template.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace reports {

struct BuildOptions {
    // Called now and then with the rows done and the rows in all; answering
    // false cancels (the build throws Cancelled).
    Progress progress;
    QDateTime now;               // Date and Time; the current moment when invalid
    QStringList pictureFolders;  // where relative picture files are looked for, in order
};

// Datasets by the names templates use; names compare case-insensitively.
class DatasetMap {
public:
    void insert(const QString &name, const ReportDataset *dataset);
    void remove(const QString &name);
    const ReportDataset *find(const QString &name) const;
    QStringList names() const;

private:
    QHash<QString, std::pair<QString, const ReportDataset *>> m_map;   // folded name -> (name, dataset)
};

// Throws ReportError for a template fault (an expression that cannot be
// parsed, a dataset or field that is not there) and Cancelled when the
// progress callback answered false.
PreparedReport buildReport(std::shared_ptr<const ReportTemplate> report, const DatasetMap &datasets,
                           const BuildOptions &options = {});

}  // namespace reports
