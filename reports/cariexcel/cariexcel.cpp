/*
 * Builds the modal staff import window, with seven column editors for the staff fields, a first
 * and a last row editor, and import and close buttons. cxButton1Click reads the editors through
 * columns() and passes them, with the row range, to reports::StaffImport::run on the dataset from
 * personel(). The window closes only when run reports a finished import. In keyPressEvent, Enter
 * moves focus to the next editor instead of pressing a button, and Escape closes.
 */
#include "reports/cariexcel/cariexcel.h"

#include "data/modules/DataModul.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <stdexcept>

TFrm_Cari_Excel *Frm_Cari_Excel = nullptr;

namespace {

// Spreadsheet limits: 16384 columns and 1048576 rows (Excel 2007+).
constexpr int MaxColumn = 16384;
constexpr int MaxRow = 1048576;

QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum, int x, int y) {
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(minimum, maximum);
    // The minimum is also the starting value, so the column editors open at -1 (field left out)
    // and the row editors at 1.
    s->setValue(minimum);
    s->setGeometry(x, y, 73, 21);
    return s;
}

// A field's caption, its buddy: screen readers name the field by it.
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, QWidget *field) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(field);
    return l;
}

}  // namespace

TFrm_Cari_Excel::TFrm_Cari_Excel(QWidget *parent, db::Dataset *personel)
    : widgets::ModalForm(QStringLiteral("Frm_Cari_Excel"), QStringLiteral("Excel'den Veri Al"), parent),
      m_personel(personel) {
    // Set on the window itself, so closing frees it and the destructor clears Frm_Cari_Excel.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(454, 325);

    auto *heading = new QLabel(QStringLiteral("Aktarım yapılacak alanların Excel'deki  Kolon numaralarını giriniz :"),
                               this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setStyleSheet(QStringLiteral("color: #800000;"));
    heading->setGeometry(12, 10, 430, 16);

    const char *const captions[] = {"Sicil No :", "Adı Soyadı :", "Ünvanı", "Cinsiyeti (Erkek/Bayan):",
                                    "Kat :",      "Oda :",        "Dahili :"};
    QSpinBox **editors[] = {&cxSpinEdit1, &cxSpinEdit2, &cxSpinEdit3, &cxSpinEdit4,
                            &cxSpinEdit5, &cxSpinEdit6, &cxSpinEdit7};
    // Editor i feeds columns()[i], which StaffImport pairs with fields()[i]; the order of captions
    // and editors must therefore match that field order, and i = 0 yields the object name
    // "cxSpinEdit1".
    for (int i = 0; i < reports::StaffFieldCount; ++i) {
        const int y = 36 + i * 25;
        const QByteArray name = "cxSpinEdit" + QByteArray::number(i + 1);
        *editors[i] = spin(this, name.constData(), -1, MaxColumn, 174, y);
        label(this, QString::fromUtf8(captions[i]), QRect(12, y, 156, 21), *editors[i]);
    }

    auto *note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    note->setFont(bold);
    note->setGeometry(12, 213, 430, 16);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 234, 438, 4);

    // Rows start at 1, so run's first-row check cannot fail from this editor; a last row below the
    // first imports nothing.
    cxSpinEdit30 = spin(this, "cxSpinEdit30", 1, MaxRow, 136, 248);
    label(this, QStringLiteral("Aktarım Yapılacak \nBaşlanğıç Satır No :"), QRect(8, 243, 124, 30), cxSpinEdit30);
    cxSpinEdit31 = spin(this, "cxSpinEdit31", 1, MaxRow, 368, 248);
    label(this, QStringLiteral("Aktarım Yapılacak\nBitiş Satır No :"), QRect(214, 243, 150, 30), cxSpinEdit31);

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setGeometry(0, 283, 454, 42);

    // Both buttons are children of the strip, so their geometry is relative to it; the close
    // button's x is 454 - 8 - 100 = 346, right-aligned with an 8-pixel margin.
    cxButton1 = new QPushButton(QStringLiteral("Excel'den Aktar"), strip);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setGeometry(8, 8, 120, 26);
    cxButton2 = new QPushButton(QStringLiteral("Kapat"), strip);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setGeometry(454 - 8 - 100, 8, 100, 26);
    setCancelButton(cxButton2);
    // Enter moves to the next editor here; it must not press a button.
    for (QPushButton *b : {cxButton1, cxButton2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setTabOrder(cxSpinEdit1, cxSpinEdit2);
    setTabOrder(cxSpinEdit2, cxSpinEdit3);
    setTabOrder(cxSpinEdit3, cxSpinEdit4);
    setTabOrder(cxSpinEdit4, cxSpinEdit5);
    setTabOrder(cxSpinEdit5, cxSpinEdit6);
    setTabOrder(cxSpinEdit6, cxSpinEdit7);
    setTabOrder(cxSpinEdit7, cxSpinEdit30);
    setTabOrder(cxSpinEdit30, cxSpinEdit31);
    setTabOrder(cxSpinEdit31, cxButton1);
    setTabOrder(cxButton1, cxButton2);
    // Focus starts on the first column editor, from which Enter steps through the tab order set
    // above.
    cxSpinEdit1->setFocus();

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Cari_Excel::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Cari_Excel::cxButton2Click);
}

TFrm_Cari_Excel::~TFrm_Cari_Excel() {
    if (Frm_Cari_Excel == this)
        Frm_Cari_Excel = nullptr;
}

reports::StaffColumns TFrm_Cari_Excel::columns() const {
    // Order must stay SICIL_NO through DAHILI, as in StaffImport::fields().
    return {cxSpinEdit1->value(), cxSpinEdit2->value(), cxSpinEdit3->value(), cxSpinEdit4->value(),
            cxSpinEdit5->value(), cxSpinEdit6->value(), cxSpinEdit7->value()};
}

db::Dataset *TFrm_Cari_Excel::personel() const {
    // An explicitly given dataset wins; otherwise the data module's Tbl_Personel is used, and a
    // missing module throws std::logic_error, which cxButton1Click catches inside ui::guarded.
    if (m_personel)
        return m_personel;
    if (!Frm_DataModule)
        throw std::logic_error("Frm_DataModule does not exist");
    return Frm_DataModule->Tbl_Personel;
}

void TFrm_Cari_Excel::cxButton1Click() {
    // A value typed but not yet confirmed counts, as the operator sees it.
    for (QSpinBox *s : findChildren<QSpinBox *>())
        s->interpretText();
    // Stays false when the guarded call throws, so a failed import leaves the window open with its
    // values.
    bool finished = false;
    ui::guarded([&] {
        finished = reports::StaffImport(personel()).run(this, columns(), cxSpinEdit30->value(), cxSpinEdit31->value());
    });
    if (finished)
        closeWindow();
}

void TFrm_Cari_Excel::cxButton2Click() { closeWindow(); }

void TFrm_Cari_Excel::keyPressEvent(QKeyEvent *event) {
    // Escape closes directly, and Return and Enter move focus; every other key goes to the base
    // class.
    switch (event->key()) {
    case Qt::Key_Escape:
        closeWindow();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        event->accept();
        return;
    default:
        widgets::ModalForm::keyPressEvent(event);
    }
}

// Creates, shows and frees the window through the shared modal helper, which keeps Frm_Cari_Excel
// pointing at it meanwhile.
void ShowCariExcelForm() { widgets::showModalForm(Frm_Cari_Excel); }
