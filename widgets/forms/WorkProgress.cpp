#include "widgets/forms/WorkProgress.h"

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>

namespace widgets {

namespace {

int g_showDelay = 400;
// Events are let through at most this often (milliseconds): enough to paint,
// little enough not to slow the work down.
constexpr qint64 EventInterval = 40;

}  // namespace

void WorkProgress::setShowDelay(int milliseconds)
{
    g_showDelay = milliseconds;
}

int WorkProgress::showDelay()
{
    return g_showDelay;
}

WorkProgress::WorkProgress(QWidget *parent, const QString &text) : m_parent(parent), m_text(text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_clock.start();
}

WorkProgress::~WorkProgress()
{
    delete m_dialog.data();
    QApplication::restoreOverrideCursor();
}

bool WorkProgress::step(int done, int total)
{
    if (m_cancelled)
        return false;
    const qint64 now = m_clock.elapsed();
    if (!m_dialog) {
        if (now < g_showDelay || done >= total)
            return true;
        // Events reach only this window from now on: the work in progress
        // cannot be started again, nor its window closed under it.
        m_dialog = new QProgressDialog(m_text, QStringLiteral("İptal"), 0, total, m_parent);
        m_dialog->setObjectName(QStringLiteral("WorkProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Lütfen Bekleyiniz"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
        m_lastEvents = -EventInterval;
    }
    if (now - m_lastEvents < EventInterval && done < total)
        return true;
    m_lastEvents = now;
    m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    QCoreApplication::processEvents();
    if (m_dialog && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

}  // namespace widgets
