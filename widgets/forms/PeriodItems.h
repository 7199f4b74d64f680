#pragma once
// The period items that end each navigation group: eight items per family
// that narrow one list of the area's list window to a calendar period of one
// date column ("Bugün" ... "Bu Yıl"), or show everything again ("Tümü").
//
// The families differ only in their item names, captions, grid and column,
// which each area states when it registers its family. The list windows are
// created later than the handlers are registered, so a family reaches its
// grid through a getter that answers null while the window does not exist
// (the item then does nothing).

#include "data/filter/Filter.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace widgets {

class DataGrid;

struct PeriodItem {
    QString suffix;    // "_bugun"
    QString caption;   // "Bugün"
    db::Period period; // Period::None for "Tümü": the filter is emptied
};

// The eight items, in the order of the navigation bar.
const QVector<PeriodItem> &periodItems();

struct PeriodFamily {
    QString prefix;          // "z_cikis"
    QString captionPrefix;   // "Ziyaretçi Çıkış : "
    QString column;          // the grid's date column (objectName)
    QString allItemName;     // the "Tümü" item when it is not prefix + "_tumu"
    std::function<DataGrid *()> grid;

    QString itemName(const PeriodItem &item) const;
};

// The families the areas registered ("z_cikis": visitors who left,
// "a_cikis": vehicles that left, ...), in the order registered.
const QVector<PeriodFamily> &periodFamilies();
const PeriodFamily *periodFamily(const QString &prefix);
// Adds a family, or replaces the one with the same prefix.
void registerPeriodFamily(const PeriodFamily &family);
// Forgets every family (tests).
void clearPeriodFamilies();

// The family and period an item name stands for; false when it is none.
bool findPeriodItem(const QString &itemName, const PeriodFamily **family, db::Period *period);
// The items of a family in navigation order, and their captions.
QStringList periodItemNames(const QString &prefix);
QString periodItemCaption(const QString &itemName);

// What an item does: the family's grid gets the period on its date column
// (every other condition removed, the filter row's text too); "Tümü" empties
// the filter. False when the name is no period item or the grid is missing.
// Errors of re-reading the rows reach the caller.
bool applyPeriodItem(const QString &itemName);

// "<item>Click" -> handler, for the main window's registry.
QVector<QPair<QString, std::function<void()>>> periodHandlers(const QString &prefix);

}  // namespace widgets
