#pragma once
// The archives of those who come again (known visitors, known vehicles): a
// definition window that, opened from an entry form for choosing (mode 3),
// also offers "SEÇ". "SEÇ" stores the archive's work (rows added, deleted or
// typed into) and copies the focused row's fields, as the stay member names
// them, into the entry being edited; the entry form commits or undoes that
// copy with its own buttons. With no row to choose (none at all, or none
// the filter lets through) it answers "Kayıt Bulunamadı !" and stays open.
// Every way out clears the filter.

#include "data/stays/StayKind.h"
#include "widgets/forms/DefinitionWindow.h"

namespace widgets {

// What every archive's design shares: the hidden key column, then
// `columns`; "<noun> &Ekle" focusing the first of them and "<noun> &Sil";
// a filter row, cleared on every way out.
DefinitionWindowDesign archiveDesign(const QString &noun, const QVector<GridColumn> &columns);

class ArchiveWindow : public DefinitionWindow {
    Q_OBJECT
public:
    static constexpr int ChoosingMode = 3;

    // `changed` is the unit's flag: 1 once a row was added or deleted in the
    // open window, 0 again when it closes.
    ArchiveWindow(const DefinitionWindowDesign &design, const stays::StayKind &kind, int mode, int *changed,
                  QWidget *parent);

    QPushButton *cxButton5 = nullptr;  // "SEÇ"

public slots:
    void FormShow() override;
    void FormClose() override;
    void cxButton5Click();  // choose

protected:
    void rowsAddedOrDeleted() override;

private:
    stays::StayKind m_kind;
    int m_mode;
    int *m_changed;
};

}  // namespace widgets
