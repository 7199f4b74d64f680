/*
 * Keeps the fixed list of eight period items and a registry of families kept for the life of the
 * program. An item name is the family prefix plus the item suffix, except where a family names its
 * all item itself. Lookups build each name by pairing every family with every item, so the first
 * match in registration order wins. applyPeriodItem turns a name into a family and a period and
 * filters that family's grid; periodHandlers wraps it into click handlers.
 */
#include "widgets/forms/PeriodItems.h"

#include "data/dataset/Dataset.h"
#include "widgets/grid/DataGrid.h"

namespace widgets {

const QVector<PeriodItem> &periodItems()
{
    // This is built on the first call. Because it is a static local, the returned reference stays
    // valid for the rest of the program.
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
    // Example: prefix "z_cikis" with an empty allItemName gives "z_cikis_tumu". If allItemName is
    // set, it replaces only the name of the Period::None item; the other seven still use the
    // prefix.
    if (item.period == db::Period::None && !allItemName.isEmpty())
        return allItemName;
    return prefix + item.suffix;
}

namespace {

QVector<PeriodFamily> &families()
{
    // A function-local static is constructed on its first use, so a registration made during
    // static initialisation still finds a constructed vector.
    static QVector<PeriodFamily> registered;
    return registered;
}

}  // namespace

const QVector<PeriodFamily> &periodFamilies()
{
    return families();
}

const PeriodFamily *periodFamily(const QString &prefix)
{
    for (const PeriodFamily &family : families()) {
        if (family.prefix == prefix)
            return &family;
    }
    return nullptr;
}

void registerPeriodFamily(const PeriodFamily &family)
{
    for (PeriodFamily &f : families()) {
        if (f.prefix == family.prefix) {
            // Replacing the family in place keeps its position. append may reallocate the vector,
            // so a pointer from periodFamily or findPeriodItem must not be kept across a
            // registration.
            f = family;
            return;
        }
    }
    families().append(family);
}

void clearPeriodFamilies()
{
    families().clear();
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
    // Calling an empty std::function throws std::bad_function_call, which is why family->grid is
    // checked before it is called.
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
