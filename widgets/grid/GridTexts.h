#pragma once
// The Turkish texts of the grid library, in one table. Every grid, editor and
// filter element takes its words from here.

#include "data/filter/Filter.h"

#include <QApplication>
#include <QString>
#include <QStyle>

namespace widgets {

// A password as grids and editors show it: one mask character for each of
// its characters, the one the style's password editors use.
inline QString maskedText(const QString &text)
{
    const QChar mask(QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
    return QString(text.size(), mask);
}

enum class GridText {
    NoData,              // drawn in an empty grid
    GroupByBox,          // the grouping area (no grid of ours shows it)
    DeleteConfirmation,  // the grid's own delete question
    CustomFilter,        // the custom filter dialog
    All,                 // first entry of a column's filter list: removes the column's condition
    Clear,               // date editor buttons
    Now,
    Today,
    FirstRecord,         // navigator
    FilterPanelClear,    // tool tip of the filter panel's clear button
    FilterPanelSwitch,   // tool tip of the filter panel's on/off check box
    Blanks,              // filter list entry for empty cells
};

inline QString gridText(GridText text)
{
    switch (text) {
    case GridText::NoData: return QStringLiteral("<Gösterilecek Bilgi Yok>");
    case GridText::GroupByBox: return QStringLiteral("Gruplamak istediğiniz kolonun başlığını sürükleyip buraya bırakın");
    case GridText::DeleteConfirmation: return QStringLiteral("Kayıt Silinsin mi?");
    case GridText::CustomFilter: return QStringLiteral("Özel Filtre");
    case GridText::All: return QStringLiteral("(Tümü)");
    case GridText::Clear: return QStringLiteral("Temizle");
    case GridText::Now: return QStringLiteral("Şimdi");
    case GridText::Today: return QStringLiteral("Bugün");
    case GridText::FirstRecord: return QStringLiteral("İlk Kayıt");
    case GridText::FilterPanelClear: return QStringLiteral("Temizle");
    case GridText::FilterPanelSwitch: return QStringLiteral("Filtreyi Aç/Kapat");
    case GridText::Blanks: return QStringLiteral("(Boşlar)");
    }
    return {};
}

// The word the filter panel shows for a period: "bugün", "dün", "bu hafta", ...
inline QString gridPeriodText(db::Period period)
{
    return db::periodWord(period);
}

// Words of the filter panel's description of a condition.
inline QString gridOperatorText(db::FilterCondition::Op op)
{
    using Op = db::FilterCondition::Op;
    switch (op) {
    case Op::Equal: return QStringLiteral("=");
    case Op::NotEqual: return QStringLiteral("<>");
    case Op::Less: return QStringLiteral("<");
    case Op::LessOrEqual: return QStringLiteral("<=");
    case Op::Greater: return QStringLiteral(">");
    case Op::GreaterOrEqual: return QStringLiteral(">=");
    case Op::BeginsWith: return QStringLiteral("ile başlar");
    case Op::Contains: return QStringLiteral("içerir");
    case Op::IsNull: return QStringLiteral("boş");
    case Op::NotNull: return QStringLiteral("boş değil");
    case Op::InRange: return QStringLiteral("arasında");
    }
    return {};
}

inline QString gridAndText() { return QStringLiteral("ve"); }
inline QString gridOrText() { return QStringLiteral("veya"); }

}  // namespace widgets
