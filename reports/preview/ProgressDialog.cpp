/*
 * Wraps a window-modal progress dialog that stays up after reaching its end, and hands out a
 * callback that moves its bar and reports whether the operator cancelled.
 */
#include "reports/preview/ProgressDialog.h"

#include <QProgressDialog>

namespace reports {

ProgressDialog::ProgressDialog(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("İptal"), 0, 100, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Rapor"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ProgressDialog::~ProgressDialog() = default;

Progress ProgressDialog::callback()
{
    QProgressDialog *dialog = m_dialog.get();
    return [dialog](int done, int total) {
        // The total is raised to at least 1 and done is clipped to it; for example done 7 with
        // total 0 sets the range 0..1 and the value 1.
        if (dialog->maximum() != std::max(1, total))
            dialog->setMaximum(std::max(1, total));
        dialog->setValue(std::min(done, std::max(1, total)));
        return !dialog->wasCanceled();
    };
}

}  // namespace reports
