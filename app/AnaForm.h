#pragma once
// The main window: navigation bar with one group per area, toolbar, and the
// client panel that hosts one list window at a time.

#include "widgets/forms/ChildForm.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace widgets {
class NavBar;
}

class TFRMANAFORM;
extern TFRMANAFORM *FRMANAFORM;
// The list window currently embedded in the client panel.
extern widgets::ChildForm *ActiveChildForm;

// Creates the main window, makes it the application's main window and shows it.
void ShowAnaForm();

// Embeds a list window in the panel: the active one is closed (its datasets
// closed), even when it is the same window, then the window is shown filling
// the panel (its datasets reopened).
void EmbedChildForm(widgets::ChildForm *form, QWidget *panel);
// The same, creating the window into its unit's reference on first use; when
// the constructor fails the reference stays empty and the error passes on.
template <class Form, class Create>
void EmbedChildForm(Form *&reference, Create create, QWidget *owner, QWidget *panel)
{
    if (!reference)
        reference = create(owner);
    EmbedChildForm(static_cast<widgets::ChildForm *>(reference), panel);
}

class TFRMANAFORM : public QMainWindow {
    Q_OBJECT
public:
    explicit TFRMANAFORM(QWidget *parent = nullptr);
    ~TFRMANAFORM() override;

    widgets::NavBar *dxNavBar1 = nullptr;
    QToolBar *dxBarManager1Bar1 = nullptr;
    QToolButton *dxBarLargeButton1 = nullptr;
    QToolButton *dxBarLargeButton2 = nullptr;
    QToolButton *dxBarLargeButton3 = nullptr;
    QToolButton *dxBarLargeButton7 = nullptr;
    QToolButton *dxBarLargeButton4 = nullptr;
    QToolButton *dxBarLargeButton6 = nullptr;
    QToolButton *dxBarLargeButton5 = nullptr;
    QMenu *dxBarPopupMenu1 = nullptr;
    QWidget *Panel1 = nullptr;

    // Runs a navigation item's or menu entry's handler by its name
    // ("z_giris_ekleClick", "dxBarButton2Click"); false when no area has it.
    bool runHandler(const QString &handlerName);
    bool hasHandler(const QString &handlerName) const;

    // "Evet" of "Programdan Çıkış": the company connection closed, then the
    // window closed (which stores the visitor layouts) and the program ends.
    void endProgram();

public slots:
    void nb_ziyaretciClick();
    void nb_aracClick();
    void nb_personelClick();
    void nb_pdksClick();
    void dxBarLargeButton1Click();
    void dxBarLargeButton2Click();
    void dxBarLargeButton3Click();
    void dxBarLargeButton7Click();
    void dxBarLargeButton6Click();
    void dxBarLargeButton5Click();

    void LoadGridLayouts();
    void SaveGridLayouts();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void fitToWorkArea();
    void FormShow();
    void buildNavBar();
    void buildToolBar();
    void groupClick(int group);
    void activateGroup(int group);
    void updateCommandStates();
    QAction *menuEntry(const QString &name, const QString &caption, const QString &iconName);

    bool m_shownOnce = false;
};
