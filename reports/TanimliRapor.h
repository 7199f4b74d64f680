#pragma once
// "Rapor Tasarla": the operator picks a template file, starting in Rapor/
// beside the program, and opens it in the report designer; with no file
// chosen the designer opens on an empty report, which is how a new template
// is made. The chooser shows the file-system roots and mount points, the
// folders from the chosen one down to the current folder and its
// subfolders, and the ".fr3" files of the current folder.

#include "widgets/forms/ModalForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TFrm_DataModule_Rapor;

class TFRMTANIMLIRAPOR : public widgets::ModalForm {
    Q_OBJECT
public:
    explicit TFRMTANIMLIRAPOR(TFrm_DataModule_Rapor &module, QWidget *parent = nullptr);
    ~TFRMTANIMLIRAPOR() override;   // FormDestroy

    QComboBox *DriveComboBox1;        // roots and mount points
    QListWidget *DirectoryListBox1;   // the folders: a double click or Enter goes into one
    QListWidget *FileListBox1;        // "*.fr3" files of the current folder
    QLineEdit *Edit1;                 // hidden: the chosen file's name, "*.fr3" while none
    QLabel *Label1;                   // the current folder
    QPushButton *cxButton1;           // "Rapor Tasarla"
    QPushButton *cxButton2;           // "Kapat"

    QString folder() const { return m_folder; }
    // Goes to a folder: the drive chooser, the folder list and the file list follow.
    void setFolder(const QString &folder);

public slots:
    void FormShow() override;
    void cxButton1Click();   // design the chosen template, or a new one
    void cxButton2Click();   // close

private:
    void fillDrives();
    void fillFolders();
    void fillFiles();

    TFrm_DataModule_Rapor &m_module;
    QString m_exeFolder;   // the program's folder with its trailing separator, taken when shown
    QString m_folder;
};

// The window while it exists.
extern TFRMTANIMLIRAPOR *FRMTANIMLIRAPOR;

// Creates the window into FRMTANIMLIRAPOR on the report data module, shows
// it modally and returns when it has closed.
void ShowTanimliRaporForm();
