/*
 * Keeps one process-wide printer function, set by setListPrinter, to which printList hands every
 * print request.
 */
#include "widgets/forms/ListPrinting.h"

#include <stdexcept>

namespace widgets {

namespace {
ListPrinter g_printer;
}  // namespace

void setListPrinter(ListPrinter printer)
{
    g_printer = std::move(printer);
}

void printList(const QString &templateFile, db::DataSource *list, QWidget *parent)
{
    // An empty or never-set printer makes printing throw instead.
    if (!g_printer)
        throw std::runtime_error("Rapor modülü yüklenmediği için yazdırılamıyor.");
    g_printer(templateFile, list, parent);
}

}  // namespace widgets
