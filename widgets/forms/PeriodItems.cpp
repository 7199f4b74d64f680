#include "widgets/forms/PeriodItems.h"

#include "data/dataset/Dataset.h"
#include "widgets/grid/DataGrid.h"

namespace widgets {

const QVector<PeriodItem> &periodItems()
{
    static const QVector<PeriodItem> items{
        {QStringLiteral("_bugun"), QStringLiteral("Bugün"), db::Period::Today},
        {QStringLiteral("_dun"), QStringLiteral("Dün"), db::Period::Yesterday},
        {QStringLiteral("_bu_hafta"), QStringLiteral("Bu Hafta"), db::Period::ThisWeek},
        {QStringLiteral("_gecen_hafta"), QStringLiteral("Geçen Hafta"), db::Period::LastWeek},
        {QStringLiteral("_bu_ay"), QStringLiteral("Bu Ay"), db::Period::ThisMonth},
        {QStringLiteral("_gecen_ay"), QStringLiteral("Geçen Ay"), db::Period::LastMonth},
        {QStringLiteral("_bu_yil"), QStringLiteral("Bu Yıl"), db::Period::ThisYear},
        {QStringLiteral("_tumu"), QStringLiteral("Tümü"), db::Period::None},
    };
    return items;
}

QString PeriodFamily::itemName(const PeriodItem &item) const
{
    if (item.period == db::Period::None && !allItemName.isEmpty())
        return allItemName;
    return prefix + item.suffix;
}

QVector<PeriodFamily> &periodFamilies()
{
    static QVector<PeriodFamily> families{
        {QStringLiteral("z_cikis"), QStringLiteral("Ziyaretçi Çıkış : "),
         QStringLiteral("cxGridDBBandedTableView1Column5"), QString(), {}},
        {QStringLiteral("a_cikis"), QStringLiteral("Araç Çıkış : "), QStringLiteral("cxGridDBBandedColumn3"),
         QString(), {}},
        {QStringLiteral("p_giris"), QStringLiteral("Ziyaretçi Giriş : "), QStringLiteral("cxGridDBBanded_giris"),
         QString(), {}},
        // The attendance group's last item is named "pd_ciksi_tumu" (letters
        // swapped); the main window's item and handler names follow it.
        {QStringLiteral("pd_cikis"), QStringLiteral("Personel Çıkış : "), QStringLiteral("cxGridDBBandedColumn3"),
         QStringLiteral("pd_ciksi_tumu"), {}},
    };
    return families;
}

PeriodFamily *periodFamily(const QString &prefix)
{
    for (PeriodFamily &family : periodFamilies()) {
        if (family.prefix == prefix)
            return &family;
    }
    return nullptr;
}

void setPeriodGrid(const QString &prefix, std::function<DataGrid *()> grid)
{
    if (PeriodFamily *family = periodFamily(prefix))
        family->grid = std::move(grid);
}

bool findPeriodItem(const QString &itemName, const PeriodFamily **family, db::Period *period)
{
    for (const PeriodFamily &f : periodFamilies()) {
        for (const PeriodItem &item : periodItems()) {
            if (f.itemName(item) == itemName) {
                if (family)
                    *family = &f;
                if (period)
                    *period = item.period;
                return true;
            }
        }
    }
    return false;
}

QStringList periodItemNames(const QString &prefix)
{
    QStringList names;
    if (const PeriodFamily *family = periodFamily(prefix)) {
        for (const PeriodItem &item : periodItems())
            names << family->itemName(item);
    }
    return names;
}

QString periodItemCaption(const QString &itemName)
{
    for (const PeriodFamily &f : periodFamilies()) {
        for (const PeriodItem &item : periodItems()) {
            if (f.itemName(item) == itemName)
                return f.captionPrefix + item.caption;
        }
    }
    return QString();
}

bool applyPeriodItem(const QString &itemName)
{
    const PeriodFamily *family = nullptr;
    db::Period period = db::Period::None;
    if (!findPeriodItem(itemName, &family, &period) || !family->grid)
        return false;
    DataGrid *grid = family->grid();
    if (!grid)
        return false;
    if (period == db::Period::None)
        grid->clearFilter();
    else
        grid->setPeriod(family->column, period);
    return true;
}

QVector<QPair<QString, std::function<void()>>> periodHandlers(const QString &prefix)
{
    QVector<QPair<QString, std::function<void()>>> handlers;
    for (const QString &name : periodItemNames(prefix))
        handlers.append({name + QStringLiteral("Click"), [name] { applyPeriodItem(name); }});
    return handlers;
}

}  // namespace widgets
