#pragma once
// Printing a list through a report template. The list windows know which
// template and which list a print button stands for; the report module,
// built on top of them, installs itself here as the one that prints.

#include <QString>
#include <functional>

class QWidget;

namespace db {
class DataSource;
}

namespace widgets {

using ListPrinter = std::function<void(const QString &templateFile, db::DataSource *list, QWidget *parent)>;

// Installs the printer (an empty function removes it).
void setListPrinter(ListPrinter printer);
// Prints `list` through the template file of the report folder; raises
// std::runtime_error when no report module is there to print.
void printList(const QString &templateFile, db::DataSource *list, QWidget *parent);

}  // namespace widgets
