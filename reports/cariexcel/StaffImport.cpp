#include "reports/cariexcel/StaffImport.h"

#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "reports/xls/XlsReader.h"

#include <QApplication>
#include <QCursor>

namespace reports {

namespace {

// The hourglass for as long as the object lives, also when an error leaves early.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

}  // namespace

StaffImport::StaffImport(db::Dataset *personel) : m_personel(personel) {}

const std::array<QString, StaffFieldCount> &StaffImport::fields() {
    static const std::array<QString, StaffFieldCount> names = {
        QStringLiteral("SICIL_NO"), QStringLiteral("PERSONEL_ADI"), QStringLiteral("UNVANI"),
        QStringLiteral("CINSIYET"), QStringLiteral("KAT"),          QStringLiteral("ODA"),
        QStringLiteral("DAHILI"),
    };
    return names;
}

int StaffImport::importRows(const xls::XlsReader &sheet, const StaffColumns &columns, int firstRow, int lastRow) {
    if (!m_personel->isActive())
        m_personel->open();
    const auto &names = fields();
    int added = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        m_personel->append();   // the key is drawn from the generator here
        try {
            for (int i = 0; i < StaffFieldCount; ++i) {
                if (columns[i] != -1)
                    m_personel->setValue(names[i], sheet.text(row, columns[i]));
            }
            m_personel->post();
        } catch (...) {
            // A half-filled row left pending would be posted again by the
            // staff window's "&Tamam" and fail there once more.
            m_personel->cancel();
            throw;
        }
        ++added;
    }
    m_personel->apply();
    // Committed for good, together with what the staff window had posted; the
    // window's next change starts a new transaction.
    m_personel->transaction()->commit();
    return added;
}

bool StaffImport::run(QWidget *parent, const StaffColumns &columns, int firstRow, int lastRow) {
    if (firstRow <= 0) {
        ui::message(parent, QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString(), ui::Icon::Warning,
                    ui::Buttons::Ok);
        return false;
    }
    const QString path =
        ui::prompter().openFileName(parent, QStringLiteral("xls"), QStringLiteral("*.xls;*.xlsx|*.xls;*.xlsx"));
    if (path.isEmpty())
        return false;
    {
        // The workbook is read in full before the first row is written, so a
        // file that cannot be read adds nothing.
        BusyCursor busy;
        const xls::XlsReader sheet(path);
        importRows(sheet, columns, firstRow, lastRow);
    }
    ui::message(parent, QStringLiteral("Aktarım İşlemi Tamamlandı."), QStringLiteral("Bilgi"), ui::Icon::Information,
                ui::Buttons::Ok);
    if (m_personel->isActive()) {
        BusyCursor busy;
        m_personel->fullRefresh();
    }
    return true;
}

}  // namespace reports
