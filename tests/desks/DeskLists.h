#pragma once
// The two visitor lists of a desk, as its driver looks at them.

#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"

namespace desks {

inline db::Dataset *insideList()
{
    return Frm_DataModule ? Frm_DataModule->Tbl_Ziyaretci_Giris : nullptr;
}

inline db::Dataset *leftList()
{
    return Frm_DataModule ? Frm_DataModule->Tbl_Ziyaretci_Cikis : nullptr;
}

// The row whose `field` holds `value`; -1 when none (or the list is closed).
inline int rowOf(db::Dataset *ds, const QString &field, const QVariant &value)
{
    if (!ds || !ds->isActive())
        return -1;
    for (int row = 0; row < ds->recordCount(); ++row) {
        if (ds->value(row, field) == value)
            return row;
    }
    return -1;
}

}  // namespace desks
