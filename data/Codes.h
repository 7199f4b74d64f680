#pragma once
// Values the company database stores as text, offered by several windows.

#include <QStringList>

namespace db {

// KIMLIK_BELGE_TURU: the kinds of identity document, stored as the text itself.
inline QStringList identityDocumentTypes()
{
    return {QStringLiteral("PASAPORT"), QStringLiteral("AVRUPA BİRLİĞİ KİMLİĞİ"), QStringLiteral("NÜFUS HÜVİYET CÜZDANI"),
            QStringLiteral("EHLİYET"), QStringLiteral("DİĞER")};
}

}  // namespace db
