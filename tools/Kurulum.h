#pragma once
// Making an installation: the settings file that names the database folder,
// the company catalogue FIRMA.FDB, the empty company template
// Bos_Data/DATA.FDB, and optionally a first company (a copy of the template
// named after the moment it was made), a first user and demonstration data.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kurulum {

struct Options {
    QString target;        // the program's folder: Ayarlar/ goes here
    QString dbFolder;      // default <target>/Veritabani
    QString firma;         // company code; empty: no company
    QString unvan;         // company title (optional)
    QString kullanici;     // user name; empty: no user
    QString sifre;
    bool demo = false;     // demonstration data in the first company's database
    QString schemaDir;     // folder of firma.sql and data.sql
};

// A failure the operator must read; the text says what and why.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

constexpr const char *user = "SYSDBA";
constexpr const char *password = "quoxbrine";

// The schema folder beside the executable, else the one of the source tree.
QString findSchemaDir(const QString &applicationDir);

// Writes Ayarlar/Db_Ayar.ini in Windows-1254: [DB_YOL] "Veri Tabanı Yol".
void writeDbAyar(const QString &target, const QString &dbFolder);

// Creates a database file and applies a schema script with isql-fb.
void createFromScript(const QString &databaseFile, const QString &script);

// The name of a new company's database: year_hour_minute_second.
QString companyFileBase();

// The default report templates into <target>/Rapor; a template already
// there (perhaps changed in the designer) is kept. Returns those written.
QStringList installReportTemplates(const QString &target);

// Runs the whole installation; returns what was made, line by line.
// Throws Failure; files this run made are removed again on failure.
QStringList install(const Options &options);

// Demonstration data spread over today, yesterday, last week, last month and
// last year, written into an existing company database.
void fillDemoData(const QString &companyDatabase);

}  // namespace kurulum
