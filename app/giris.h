#pragma once
// Login window: opens the company catalogue, lists the companies, checks the
// user name and password, opens the chosen company's database and shows the
// main window. The remembered login lives in Ayarlar/Acilis.ini.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_DataModule_Firma;

namespace login {

enum class CheckResult {
    CompanyNotFound,      // silent: the code is compared exactly
    MissingCredentials,   // silent: user name or password empty
    WrongUser,            // "Yanlış Kullanıcı Adı"
    WrongPassword,        // "Yanlış Şifre"
    Accepted,             // Tbl_Firmalar stands on the company
};

// Steps 1 to 5 of the login check: both catalogue lists read afresh, the
// company located exactly, the first user with that exact name, its password
// compared exactly. Raises db::Error when the catalogue cannot be read.
CheckResult checkLogin(TFrm_DataModule_Firma &catalogue, const QString &companyCode, const QString &userName,
                       const QString &password);

// The company database: the database folder, the company's DATA_YOL and ".FDB".
// On a local folder an existing file is found whatever the case of its name.
QString companyDatabaseName(const QString &databaseFolder, const QString &dataYol);

// The remembered login of Acilis.ini.
struct RememberedLogin {
    bool remember = false;
    QString company;
    QString user;
    QString password;
};
RememberedLogin readRememberedLogin(const QString &acilisIniPath);
void writeRememberedLogin(const QString &acilisIniPath, const RememberedLogin &login);

}  // namespace login

class TFrm_Giris : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Giris(QWidget *parent = nullptr);
    ~TFrm_Giris() override;

    // The database folder read when the window was shown, kept for the run.
    static QString databaseFolder();

    QComboBox *cxComboBox1 = nullptr;
    QLineEdit *cxTextEdit1 = nullptr;
    QLineEdit *cxTextEdit2 = nullptr;
    QCheckBox *cb1 = nullptr;
    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;
    QLabel *Label23 = nullptr;
    QLabel *Label25 = nullptr;

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void Label23Click();
    void Label25Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void DeleteAlias(const QString &aliasName);
    bool m_shownOnce = false;
};

// The maker's details shown on the login and about windows.
namespace maker {
inline const char *telephone = "(0212) 555 01 04";
inline const char *mobile = "(0532) 555 01 04";
inline const char *webSite = "www.nuvra-yazilim.example";
inline const char *supportMail = "destek@nuvra-yazilim.example";
}  // namespace maker
