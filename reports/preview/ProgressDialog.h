#pragma once
// Progress of preparing or writing a long report, with "İptal": shown only
// when the work takes longer than half a second.

#include "reports/engine/Progress.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace reports {

class ProgressDialog {
public:
    ProgressDialog(QWidget *parent, const QString &label);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    // Moves the bar; false once the operator pressed "İptal".
    Progress callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace reports
