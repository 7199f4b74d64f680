#pragma once
// A list window that the main window embeds, borderless, in its client panel.
// It is created once and then only hidden and shown: showing reopens its
// datasets (FormShow), hiding closes them (FormCloseQuery), so every switch
// re-reads the area from the database.

#include <QWidget>

namespace widgets {

class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(QWidget *parent = nullptr) : QWidget(parent) {}

    // Opens the window's datasets and sets its initial filters.
    virtual void FormShow() = 0;
    // Closes the window's datasets; closing is always allowed.
    virtual bool FormCloseQuery() = 0;
};

}  // namespace widgets
