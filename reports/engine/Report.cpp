#include "reports/engine/Report.h"

#include "reports/engine/TemplateXml.h"

#include <QFileInfo>

namespace reports {

Report::Report() : m_template(std::make_shared<ReportTemplate>()) {}

void Report::clear()
{
    m_template = std::make_shared<ReportTemplate>();
    m_fileName.clear();
    m_prepared = PreparedReport{};
}

bool Report::loadFromFile(const QString &path)
{
    clear();
    m_fileName = path;
    if (!QFileInfo(path).isFile())
        return false;
    *m_template = loadTemplateFile(path);
    return true;
}

void Report::saveToFile(const QString &path)
{
    saveTemplateFile(*m_template, path);
    m_fileName = path;
}

void Report::setTemplate(const ReportTemplate &report)
{
    // Prepared pages point into the old template; it lives on with them.
    m_template = std::make_shared<ReportTemplate>(report);
}

void Report::prepare(const BuildOptions &options)
{
    m_prepared = PreparedReport{};
    // The pages keep their own copy of the template, so editing the report
    // afterwards never leaves them pointing at changed objects.
    auto snapshot = std::make_shared<const ReportTemplate>(*m_template);
    m_prepared = buildReport(snapshot, m_datasets, options);
    if (m_prepared.title.isEmpty() && !m_fileName.isEmpty())
        m_prepared.title = QFileInfo(m_fileName).completeBaseName();
}

}  // namespace reports
