/*
 * Shows a modal check list of one grid's columns and shows or hides each column as soon as its
 * check mark changes. ShowKolonAyarlaForm asks the function registered through setKolonAyarlaGrids
 * for the grid of KolonAyarlaTarget, so both must be set before it is called. If no function is
 * registered or the grid is null, nothing opens. FormShow fills the list in the grid's visual
 * order and records in m_columns which grid column each row stands for. onItemChanged maps a
 * changed row back through that vector, and m_filling keeps the fill itself from counting as the
 * operator's change.
 */
#include "reports/Kolon_Ayarla.h"

#include "platform/Messages.h"
#include "widgets/grid/DataGrid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Kolon_Ayarla *Frm_Kolon_Ayarla = nullptr;
int KolonAyarlaTarget = 0;

namespace {

std::function<widgets::DataGrid *(int)> &targetGrids()
{
    // Function-local static holding the single registered lookup; it stays an empty std::function
    // until setKolonAyarlaGrids is called, and each later call replaces it.
    static std::function<widgets::DataGrid *(int)> grids;
    return grids;
}

}  // namespace

void setKolonAyarlaGrids(std::function<widgets::DataGrid *(int target)> grids)
{
    targetGrids() = std::move(grids);
}

void ShowKolonAyarlaForm()
{
    // The emptiness test comes first because calling an empty std::function throws
    // std::bad_function_call.
    widgets::DataGrid *grid = targetGrids() ? targetGrids()(KolonAyarlaTarget) : nullptr;
    if (!grid)
        return;
    // The global points at the window while exec() runs; WA_DeleteOnClose frees it on close, and
    // the destructor then clears the global.
    Frm_Kolon_Ayarla = new TFrm_Kolon_Ayarla(grid, widgets::modalParent());
    Frm_Kolon_Ayarla->setAttribute(Qt::WA_DeleteOnClose);
    Frm_Kolon_Ayarla->exec();
}

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(widgets::DataGrid *grid, QWidget *parent)
    : widgets::ModalForm(QStringLiteral("Frm_Kolon_Ayarla"), QStringLiteral("Kolon Gizle/Göster"), parent),
      m_grid(grid)
{
    allowCloseBox();
    setFixedSize(323, 368);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFixedHeight(41);
    QPalette grey = strip->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    grey.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(grey);
    strip->setAutoFillBackground(true);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    auto *hint = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \nGizlemek için seçimi kaldırınız."), strip);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setPalette(grey);
    stripLayout->addWidget(hint, 1);
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("Kapat"));
    setCancelButton(cxButton2);
    cxButton2->setParent(strip);
    stripLayout->addWidget(cxButton2);
    layout->addWidget(strip);

    cxCheckListBox2 = new QListWidget(this);
    cxCheckListBox2->setObjectName(QStringLiteral("cxCheckListBox2"));
    layout->addWidget(cxCheckListBox2, 1);

    connect(cxButton2, &QPushButton::clicked, this, [this] { runGuarded(&TFrm_Kolon_Ayarla::cxButton2Click); });
    connect(cxCheckListBox2, &QListWidget::itemChanged, this, &TFrm_Kolon_Ayarla::onItemChanged);
}

TFrm_Kolon_Ayarla::~TFrm_Kolon_Ayarla()
{
    // Cleared only while it still points here, so destroying an older window cannot wipe the
    // pointer to a newer one.
    if (Frm_Kolon_Ayarla == this)
        Frm_Kolon_Ayarla = nullptr;
}

void TFrm_Kolon_Ayarla::FormShow()
{
    // setCheckState on a freshly added item emits itemChanged; the flag makes onItemChanged ignore
    // those emissions instead of writing each column's own state back to the grid.
    m_filling = true;
    cxCheckListBox2->clear();
    m_columns.clear();
    // In the order the list shows its columns, hidden ones in their place.
    for (int c : m_grid->visualColumns()) {
        auto *item = new QListWidgetItem(m_grid->column(c).caption, cxCheckListBox2);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(m_grid->isColumnVisible(c) ? Qt::Checked : Qt::Unchecked);
        // Row i of the list and m_columns[i] are appended in the same pass, so they stay aligned;
        // if visualColumns() gives {3, 0, 1}, toggling row 0 acts on grid column 3.
        m_columns.append(c);
    }
    m_filling = false;
    if (cxCheckListBox2->count() > 0)
        cxCheckListBox2->setCurrentRow(0);
    cxCheckListBox2->setFocus(Qt::OtherFocusReason);
}

void TFrm_Kolon_Ayarla::onItemChanged(QListWidgetItem *item)
{
    if (m_filling)
        return;
    const int index = cxCheckListBox2->row(item);
    ui::guarded([this, index] { cxCheckListBox2ClickCheck(index); });
}

void TFrm_Kolon_Ayarla::cxCheckListBox2ClickCheck(int index)
{
    // Rejects rows outside the mapping, such as the -1 that row() returns for an item not in the
    // list.
    if (index < 0 || index >= m_columns.size())
        return;
    const bool checked = cxCheckListBox2->item(index)->checkState() == Qt::Checked;
    m_grid->setColumnVisible(m_columns.at(index), checked);
}

void TFrm_Kolon_Ayarla::cxButton2Click()
{
    closeWindow();
}
