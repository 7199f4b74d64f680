#include "data/catalogue/CompanyDatabaseMaker.h"

#include "data/catalogue/DatabaseError.h"
#include "data/catalogue/DatabaseFiles.h"

namespace catalogue {

namespace {

// How far past a taken name the next free second is looked for.
constexpr int kSecondsTried = 3600;

}  // namespace

QString companyFileBase(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

QString companyDatabaseFile(const QString &databaseFolder, const QString &dataYol)
{
    return databaseFolder + QLatin1Char('/') + dataYol + QStringLiteral(".FDB");
}

QString templateDatabaseFile(const QString &databaseFolder)
{
    return databaseFolder + QStringLiteral("/Bos_Data/DATA.FDB");
}

CompanyDatabaseMaker::CompanyDatabaseMaker(const QString &databaseFolder, DatabaseFiles &files)
    : m_folder(databaseFolder), m_files(files)
{
}

MadeDatabase CompanyDatabaseMaker::make(const QDateTime &moment)
{
    for (int second = 0; second < kSecondsTried; ++second) {
        MadeDatabase made;
        made.dataYol = companyFileBase(moment.addSecs(second));
        made.name = companyDatabaseFile(m_folder, made.dataYol);
        if (m_files.exists(made.name))
            continue;
        try {
            m_files.copy(templateDatabaseFile(m_folder), made.name);
        } catch (const DatabaseError &) {
            if (m_files.exists(made.name))
                continue;  // another desk took the name in the meantime
            throw;
        }
        return made;
    }
    throw DatabaseError(QStringLiteral("Firma veritabanı oluşturulamadı."),
                        QStringLiteral("%1 klasöründe %2 sonrasındaki bir saatin bütün adları kullanılmış.")
                            .arg(m_folder, companyFileBase(moment)));
}

void CompanyDatabaseMaker::discard(const MadeDatabase &made) noexcept
{
    if (made.isValid())
        m_files.remove(made.name);
}

}  // namespace catalogue
