#pragma once
// The bold caption over a panel of the designer.

#include <QLabel>

namespace reports::design {

inline QLabel *panelHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace reports::design
