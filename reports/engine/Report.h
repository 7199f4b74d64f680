#pragma once
// A report: the template loaded from a file, the datasets bound to it by
// name, and the pages prepared from them. Holds no layout of its own: every
// print clears it and loads a template file.

#include "reports/engine/Builder.h"
#include "reports/engine/Prepared.h"
#include "reports/engine/Template.h"

#include <QString>
#include <memory>

namespace reports {

class Report {
public:
    Report();

    // Forgets the template, its file name and the prepared pages; the bound
    // datasets stay.
    void clear();
    // Clears, then reads the file when it exists: false (an empty report, no
    // error) when it does not. Throws ReportError when it exists but cannot
    // be read as a template.
    bool loadFromFile(const QString &path);
    void saveToFile(const QString &path);   // throws ReportError; the old file stays on failure

    QString fileName() const { return m_fileName; }
    const ReportTemplate &reportTemplate() const { return *m_template; }
    ReportTemplate &reportTemplate() { return *m_template; }
    void setTemplate(const ReportTemplate &report);

    DatasetMap &datasets() { return m_datasets; }
    const DatasetMap &datasets() const { return m_datasets; }

    // Discards the previous pages and prepares new ones from the bound data.
    // Throws ReportError or Cancelled; the previous pages are gone either way.
    void prepare(const BuildOptions &options = {});
    const PreparedReport &prepared() const { return m_prepared; }

private:
    std::shared_ptr<ReportTemplate> m_template;
    QString m_fileName;
    DatasetMap m_datasets;
    PreparedReport m_prepared;
};

}  // namespace reports
