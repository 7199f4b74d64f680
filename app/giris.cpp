#include "app/giris.h"

#include "app/AnaForm.h"
#include "app/Password.h"
#include "data/dataset/ChangeLog.h"
#include "data/modules/DataModul.h"
#include "data/modules/datamodul_firma.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/WindowFrame.h"
#include "reports/DtModulRapor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString g_databaseFolder;

const QString kSectionAcilis = QStringLiteral("ACILIS");

}  // namespace

namespace login {

CheckResult checkLogin(TFrm_DataModule_Firma &catalogue, const QString &companyCode, const QString &userName,
                       const QString &password)
{
    // Both lists are read afresh: another workstation may have changed them.
    catalogue.Tbl_Kullanicilar->close();
    catalogue.Tbl_Kullanicilar->open();
    catalogue.Tbl_Firmalar->close();
    catalogue.Tbl_Firmalar->open();

    // Exact comparisons throughout: letter case and blanks count.
    if (!catalogue.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), companyCode))
        return CheckResult::CompanyNotFound;
    if (userName.isEmpty() || password.isEmpty())
        return CheckResult::MissingCredentials;
    if (!catalogue.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), userName))
        return CheckResult::WrongUser;
    if (catalogue.Tbl_Kullanicilar->value(QStringLiteral("SIFRE")).toString() != password)
        return CheckResult::WrongPassword;
    return CheckResult::Accepted;
}

QString companyDatabaseName(const QString &databaseFolder, const QString &dataYol)
{
    const QString fileName = dataYol + QStringLiteral(".FDB");
    const QString name = databaseFolder + QLatin1Char('/') + fileName;
    // A database name that goes to a server cannot be looked at as a file.
    if (db::isServerName(databaseFolder) || QFileInfo::exists(name))
        return name;
    // Company databases made by other programs may carry ".Fdb" or ".fdb".
    const QDir folder(databaseFolder);
    const QStringList candidates = folder.entryList(QDir::Files);
    for (const QString &candidate : candidates) {
        if (candidate.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(candidate);
    }
    return name;
}

RememberedLogin readRememberedLogin(const QString &acilisIniPath)
{
    const platform::IniFile ini(acilisIniPath);
    RememberedLogin login;
    // Only "True" exactly ticks the box; any other value leaves it cleared.
    login.remember = ini.readString(kSectionAcilis, QStringLiteral("ANIMSA")) == QLatin1String("True");
    login.company = ini.readString(kSectionAcilis, QStringLiteral("FIRMA"));
    login.user = ini.readString(kSectionAcilis, QStringLiteral("KULLANICI"));
    login.password = DecodePassword(ini.readString(kSectionAcilis, QStringLiteral("SIFRE")));
    return login;
}

void writeRememberedLogin(const QString &acilisIniPath, const RememberedLogin &login)
{
    platform::IniFile ini(acilisIniPath);
    ini.writeString(kSectionAcilis, QStringLiteral("ANIMSA"), login.remember ? QStringLiteral("True")
                                                                            : QStringLiteral("False"));
    ini.writeString(kSectionAcilis, QStringLiteral("FIRMA"), login.remember ? login.company : QString());
    ini.writeString(kSectionAcilis, QStringLiteral("KULLANICI"), login.remember ? login.user : QString());
    ini.writeString(kSectionAcilis, QStringLiteral("SIFRE"),
                    login.remember ? EncodePassword(login.password) : QString());
    // It may hold a password: readable by its owner only.
    ini.save(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace login

namespace {

// The user picture of the login box: drawn here, no image file needed.
class UserPicture : public QWidget {
public:
    explicit UserPicture(QWidget *parent) : QWidget(parent) { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3a, 0x6e, 0xa5));
        p.drawEllipse(QRectF(20, 6, 24, 24));
        p.drawRoundedRect(QRectF(8, 34, 48, 26), 12, 12);
    }
};

QLabel *linkLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

TFrm_Giris::TFrm_Giris(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("NUVRA Yazılım - Ziyaretçi Takip Programı 1.0.4"));
    // Fixed single border without border icons: the window ends through its
    // buttons (a close box that a window manager draws anyway cancels).
    platform::requestTitleBarOnly(this);
    buildLayout();

    // Our data layer remembers no connection settings between runs, so the
    // alias store that DeleteAlias cleans has nothing to remove here.
    DeleteAlias(QStringLiteral("Nuvra_Ziyaretci_Firma_104"));
    DeleteAlias(QStringLiteral("Nuvra_Ziyaretci_104"));

    // The data modules live for the whole run, owned by the application.
    if (!Frm_DataModule_Firma)
        Frm_DataModule_Firma = new TFrm_DataModule_Firma(QCoreApplication::instance());
    if (!Frm_DataModule)
        Frm_DataModule = new TFrm_DataModule(QCoreApplication::instance());
    if (!Frm_DataModule_Rapor)
        Frm_DataModule_Rapor = new TFrm_DataModule_Rapor(QCoreApplication::instance());
}

TFrm_Giris::~TFrm_Giris() = default;

QString TFrm_Giris::databaseFolder()
{
    return g_databaseFolder;
}

void TFrm_Giris::DeleteAlias(const QString &)
{
}

void TFrm_Giris::buildLayout()
{
    auto *root = new QVBoxLayout(this);

    auto *GroupBox1 = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *box = new QHBoxLayout(GroupBox1);
    box->addWidget(new UserPicture(GroupBox1), 0, Qt::AlignTop);
    auto *fields = new QGridLayout;
    cxComboBox1 = new QComboBox(GroupBox1);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The code is compared exactly as typed, so nothing may complete or
    // correct it: no completion ("ACME" must not become "ACME-2"), and when
    // the box leaves its text it may pick a listed code only on an exact,
    // case-sensitive match ("demo" must not become "DEMO"). A completer with
    // no entries does both; the drop-down still lists every code.
    auto *noCompletion = new QCompleter(QStringList(), cxComboBox1);
    noCompletion->setCaseSensitivity(Qt::CaseSensitive);
    cxComboBox1->setCompleter(noCompletion);
    cxTextEdit1 = new QLineEdit(GroupBox1);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = new QLineEdit(GroupBox1);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cb1 = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), GroupBox1);
    cb1->setObjectName(QStringLiteral("cb1"));
    // Each label is its field's buddy: screen readers name the field by it.
    const auto fieldRow = [fields, GroupBox1](int row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, GroupBox1);
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
    };
    fieldRow(0, QStringLiteral("Firma Kodu :"), cxComboBox1);
    fieldRow(1, QStringLiteral("Kullanıcı Adı:"), cxTextEdit1);
    fieldRow(2, QStringLiteral("Şifre           :"), cxTextEdit2);
    fields->addWidget(cb1, 3, 1);
    fields->setColumnMinimumWidth(1, 180);
    box->addLayout(fields);
    root->addWidget(GroupBox1);

    auto *makerBox = new QGridLayout;
    auto *Label3 = new QLabel(QStringLiteral("NUVRA YAZILIM"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    makerBox->addWidget(Label3, 0, 0, 1, 2);
    makerBox->addWidget(new QLabel(QStringLiteral("Telefon : %1").arg(QLatin1String(maker::telephone)), this), 1, 0, 1, 2);
    makerBox->addWidget(new QLabel(QStringLiteral("Gsm No : %1").arg(QLatin1String(maker::mobile)), this), 2, 0, 1, 2);
    makerBox->addWidget(new QLabel(QStringLiteral("Web Sitemiz :"), this), 3, 0);
    Label23 = linkLabel(QLatin1String(maker::webSite), this);
    Label23->setObjectName(QStringLiteral("Label23"));
    makerBox->addWidget(Label23, 3, 1);
    makerBox->addWidget(new QLabel(QStringLiteral("E-Mail  :"), this), 4, 0);
    Label25 = linkLabel(QLatin1String(maker::supportMail), this);
    Label25->setObjectName(QStringLiteral("Label25"));
    makerBox->addWidget(Label25, 4, 1);
    makerBox->setColumnStretch(1, 1);
    root->addLayout(makerBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("&Tamam"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("İ&ptal"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Enter is routed by the key table, never by a default button.
    cxButton1->setAutoDefault(false);
    cxButton2->setAutoDefault(false);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    root->addLayout(buttons);

    connect(cxButton1, &QPushButton::clicked, this, [this] { ui::guarded([this] { cxButton1Click(); }); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    Label23->installEventFilter(this);
    Label25->installEventFilter(this);
    cxComboBox1->installEventFilter(this);
    if (cxComboBox1->lineEdit())
        cxComboBox1->lineEdit()->installEventFilter(this);
    cxTextEdit1->installEventFilter(this);
    cxTextEdit2->installEventFilter(this);
    cxButton1->installEventFilter(this);

    // Wide enough for the whole caption in the title bar.
    setFixedSize(sizeHint().expandedTo(QSize(platform::titleBarWidth(windowTitle()), 0)));
    setWindowModality(Qt::ApplicationModal);
}

void TFrm_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (!m_shownOnce) {
        m_shownOnce = true;
        cxComboBox1->setFocus();
        // Run after the window is on screen, so an error box stands over it.
        QTimer::singleShot(0, this, [this] { ui::guarded([this] { FormShow(); }); });
    }
}

void TFrm_Giris::FormShow()
{
    const QString settings = platform::settingsFolder();
    g_databaseFolder = platform::readDatabaseFolder(settings + QStringLiteral("/Db_Ayar.ini"));

    const bool catalogueOpen = ui::guarded([&settings] {
        auto *catalogue = Frm_DataModule_Firma;
        catalogue->IBDatabase->close();
        catalogue->IBDatabase->setDatabaseName(g_databaseFolder + QStringLiteral("/FIRMA.FDB"));
        try {
            catalogue->IBDatabase->open();
        } catch (db::Error &e) {
            // With no folder named, the settings file is what to fix.
            if (g_databaseFolder.isEmpty() && e.kind() == db::ErrorKind::DatabaseMissing)
                e.addHint(QFileInfo::exists(settings + QStringLiteral("/Db_Ayar.ini"))
                              ? QStringLiteral("Ayarlar/Db_Ayar.ini dosyasında veritabanı klasörü "
                                               "(\"Veri Tabanı Yol\") yazılı değil.")
                              : QStringLiteral("Ayarlar/Db_Ayar.ini dosyası bulunamadı; veritabanı klasörünü o "
                                               "dosyanın [DB_YOL] bölümündeki \"Veri Tabanı Yol\" söyler."));
            throw;
        }
        catalogue->Tbl_Firmalar->open();
    });
    if (!catalogueOpen)
        return;  // the window stays usable with an empty company list

    db::Dataset *companies = Frm_DataModule_Firma->Tbl_Firmalar;
    cxComboBox1->clear();
    for (int row = 0; row < companies->recordCount(); ++row)
        cxComboBox1->addItem(companies->value(row, QStringLiteral("FIRMA_KODU")).toString());

    const login::RememberedLogin remembered =
        login::readRememberedLogin(settings + QStringLiteral("/Acilis.ini"));
    cb1->setChecked(remembered.remember);
    cxComboBox1->setEditText(remembered.company);
    cxTextEdit1->setText(remembered.user);
    cxTextEdit2->setText(remembered.password);
    if (cb1->isChecked())
        cxButton1->setFocus();
}

void TFrm_Giris::cxButton1Click()
{
    auto *catalogue = Frm_DataModule_Firma;
    const QString company = cxComboBox1->currentText();
    switch (login::checkLogin(*catalogue, company, cxTextEdit1->text(), cxTextEdit2->text())) {
    case login::CheckResult::CompanyNotFound:
    case login::CheckResult::MissingCredentials:
        return;
    case login::CheckResult::WrongUser:
        ui::message(this, QStringLiteral("Yanlış Kullanıcı Adı"), QStringLiteral("Uyarı"), ui::Icon::Error,
                    ui::Buttons::Ok);
        cxTextEdit1->setFocus();
        return;
    case login::CheckResult::WrongPassword:
        ui::message(this, QStringLiteral("Yanlış Şifre"), QStringLiteral("Uyarı"), ui::Icon::Error,
                    ui::Buttons::Ok);
        cxTextEdit2->setFocus();
        return;
    case login::CheckResult::Accepted:
        break;
    }

    db::Database *companyDb = Frm_DataModule->Database;
    companyDb->close();
    companyDb->setDatabaseName(login::companyDatabaseName(
        g_databaseFolder, catalogue->Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString()));
    companyDb->open();
    // The lists' change log keeps what lists still running may need.
    db::ChangeLog::clearOld(companyDb);

    ShowAnaForm();

    // The login is complete once the main window is up: a settings file that
    // cannot be written (a read-only program folder) costs only the
    // remembering, and the operator is told so.
    login::RememberedLogin remembered;
    remembered.remember = cb1->isChecked();
    remembered.company = company;
    remembered.user = cxTextEdit1->text();
    remembered.password = cxTextEdit2->text();
    try {
        login::writeRememberedLogin(platform::settingsFolder() + QStringLiteral("/Acilis.ini"), remembered);
    } catch (const std::exception &error) {
        ui::message(this,
                    QStringLiteral("Giriş bilgileri hatırlanamadı.\n\n%1").arg(QString::fromUtf8(error.what())),
                    QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
    }
    accept();
}

void TFrm_Giris::cxButton2Click()
{
    reject();
}

void TFrm_Giris::Label23Click()
{
    platform::Shell::instance().openWebAddress(QLatin1String(maker::webSite));
}

void TFrm_Giris::Label25Click()
{
    platform::Shell::instance().openMail(QLatin1String(maker::supportMail),
                                         QStringLiteral("NUVRA Ziyaretci Takip Programı 1.0.4"));
}

void TFrm_Giris::closeEvent(QCloseEvent *event)
{
    // A close box drawn by the window manager acts as "İ&ptal".
    if (isVisible() && result() != QDialog::Accepted)
        cxButton2Click();
    QDialog::closeEvent(event);
}

void TFrm_Giris::keyPressEvent(QKeyEvent *event)
{
    // Escape is bound to no button: the login ends only through its buttons.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool TFrm_Giris::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label23) {
            Label23Click();
            return true;
        }
        if (watched == Label25) {
            Label25Click();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool inCompany = watched == cxComboBox1 || watched == cxComboBox1->lineEdit();
    if (inCompany && enter) {
        cxTextEdit1->setFocus();
        return true;
    }
    if (watched == cxTextEdit1) {
        if (enter || key == Qt::Key_Down) {
            cxTextEdit2->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            cxComboBox1->setFocus();
            return true;
        }
    }
    if (watched == cxTextEdit2) {
        if (key == Qt::Key_Up) {
            cxTextEdit1->setFocus();
            return true;
        }
        if (enter) {
            cxButton1->click();
            return true;
        }
    }
    if (watched == cxButton1 && enter) {
        cxButton1->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
