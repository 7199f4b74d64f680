#pragma once
// What the program's modal windows share: no caption-bar buttons, Tahoma 8,
// centred over the window they stand on, FormShow once when first shown,
// Enter and Esc bound to no button, and closing only through the window's own
// buttons (closeWindow), which runs FormClose first.

#include <QDialog>

class QPushButton;
#include <functional>

namespace widgets {

class ModalForm : public QDialog {
    Q_OBJECT
public:
    ModalForm(const QString &formName, const QString &caption, QWidget *parent);

    // Ends the window as its own cancelling button ("İ&ptal", "Kapat") does:
    // the program is ending and nothing the window holds may stay pending.
    // Asked again (the cancel failed and left the window open), it closes
    // the window.
    void cancelForEnd();

public slots:
    virtual void FormShow() {}
    virtual void FormClose() {}

protected:
    // A button of the window; Enter and Esc are bound to no button.
    QPushButton *makeButton(const QString &objectName, const QString &caption);
    // The button whose handler cancels the window (see cancelForEnd).
    void setCancelButton(QPushButton *button) { m_cancelButton = button; }
    // Ends the window: FormClose, then it is freed (the only way it ends, not
    // Alt+F4 or the window manager, so posted work is never left undecided).
    void closeWindow();
    // A close box on the caption bar, closing the window as its own close
    // button does (for windows that have nothing to decide on closing).
    void allowCloseBox();
    // Runs before FormClose while the window closes.
    virtual void aboutToClose() {}
    // Runs a handler; an error stops it in the general error box.
    template <class Form>
    void runGuarded(void (Form::*handler)());

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void guardedCall(const std::function<void()> &call);
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_closeAllowed = false;
    bool m_closeBox = false;
    QPushButton *m_cancelButton = nullptr;
    bool m_cancelledForEnd = false;
};

template <class Form>
void ModalForm::runGuarded(void (Form::*handler)())
{
    auto *self = static_cast<Form *>(this);
    guardedCall([self, handler] { (self->*handler)(); });
}

// The parent a modal window stands over: the active window of the program.
QWidget *modalParent();

// Creates a modal window into its unit's reference, shows it and returns when
// it has closed; the window frees itself and its destructor clears the reference.
template <class Form>
void showModalForm(Form *&reference, QWidget *parent = nullptr)
{
    reference = new Form(parent);
    reference->setAttribute(Qt::WA_DeleteOnClose);
    reference->exec();
}

}  // namespace widgets
