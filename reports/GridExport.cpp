/*
 * Writes a grid's rows, as the grid shows them, to a .xls workbook whose name the operator picks.
 * xlsFileName forces the extension, and exportGrid asks before replacing a file that the renaming,
 * not the dialog, pointed at.
 */
#include "reports/GridExport.h"

#include "platform/Messages.h"
#include "reports/GridTable.h"
#include "reports/xls/TableXls.h"
#include "widgets/forms/WorkProgress.h"
#include "widgets/grid/DataGrid.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

QString xlsFileName(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    // A path with no file-name part, for example ending in a separator, is returned unchanged.
    if (name.isEmpty())
        return chosen;
    if (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return chosen;
    // dot > 0 keeps a name that starts with its only dot whole: ".profil" becomes ".profil.xls",
    // while "rapor.txt" (dot at 5) becomes "rapor.xls".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return chosen.left(chosen.size() - name.size()) + base + QStringLiteral(".xls");
}

void exportGrid(QWidget *parent, const widgets::DataGrid *grid)
{
    if (!grid)
        return;
    const QString chosen = ui::prompter().saveFileName(parent, QStringLiteral("xls"),
                                                       QStringLiteral("Microsoft Excel Belgesi (*.xls)|*.xls"));
    if (chosen.isEmpty())
        return;
    const QString target = xlsFileName(chosen);
    // Asks only when the renaming produced a different name that already exists.
    if (target != chosen && QFileInfo::exists(target)
        && !ui::ask(parent,
                    QStringLiteral("\"%1\" dosyası zaten var.\nDeğiştirmek istiyor musunuz?")
                        .arg(QDir::toNativeSeparators(target)),
                    QStringLiteral("Uyarı"), ui::Icon::Warning))
        return;

    const GridTable table(*grid);
    widgets::WorkProgress progress(parent, QStringLiteral("Liste Excel dosyasına aktarılıyor..."));
    // The progress window's step result is passed back to the writer, which lets the operator stop
    // the export.
    xls::writeTable(table, target, [&progress](int done, int total) { return progress.step(done, total); });
}

}  // namespace reports
