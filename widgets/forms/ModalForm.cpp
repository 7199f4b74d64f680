/*
 * Base for the program's modal dialogs. The constructor picks a parent and sets up the caption bar
 * and font. showEvent runs FormShow and centres the window only on the first show. done refuses to
 * end the dialog until closeWindow or allowCloseBox has allowed it, and runs aboutToClose and then
 * FormClose once before QDialog closes.
 */
#include "widgets/forms/ModalForm.h"

#include "platform/Messages.h"
#include "platform/WindowFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace widgets {

QWidget *modalParent()
{
    // An open modal dialog comes first, so a form opened from inside another dialog stands over
    // that dialog and not over the main window.
    if (QWidget *active = QApplication::activeModalWidget())
        return active;
    return QApplication::activeWindow();
}

ModalForm::ModalForm(const QString &formName, const QString &caption, QWidget *parent)
    : QDialog(parent ? parent : modalParent())
{
    setObjectName(formName);
    setWindowTitle(caption);
    platform::requestTitleBarOnly(this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
}

QPushButton *ModalForm::makeButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void ModalForm::guardedCall(const std::function<void()> &call)
{
    ui::guarded(call);
}

void ModalForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event every time the widget is shown again, so the flag limits FormShow and
    // the centring to the first one.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    ui::guarded([this] { FormShow(); });
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void ModalForm::closeWindow()
{
    m_closeAllowed = true;
    close();
}

void ModalForm::cancelForEnd()
{
    if (m_cancelButton && !m_cancelledForEnd) {
        m_cancelledForEnd = true;
        m_cancelButton->click();
        return;
    }
    closeWindow();
}

void ModalForm::allowCloseBox()
{
    m_closeBox = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void ModalForm::done(int result)
{
    // Any way into done other than closeWindow or an allowed close box returns here and leaves the
    // dialog open.
    if (!m_closeAllowed && !m_closeBox)
        return;
    // m_closing makes aboutToClose and FormClose run only once, even if done is entered again.
    if (!m_closing) {
        m_closing = true;
        aboutToClose();
        // A failing close still closes: a window without a close box must
        // never trap the operator; the error has been shown.
        ui::guarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

void ModalForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace widgets
