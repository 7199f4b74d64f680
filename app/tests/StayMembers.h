#pragma once
// The members of the stay family as the shared stay tests see them: what
// each states (its table, entry form, archive, command prefix) and the few
// fields the tests write. The tests run once for each member
// (initTestCase_data); a new member is one more entry in stayMembers() and,
// with an archive, in archiveMembers(). The card tests are for members that
// hand out cards.

#include "data/dataset/Dataset.h"
#include "data/modules/DataModul.h"
#include "data/stays/StayKind.h"
#include "staff/AttendanceMember.h"
#include "staff/Pdks_Giris.h"
#include "tests/support/CompanyFixture.h"
#include "vehicles/Arac_Arsiv.h"
#include "vehicles/Arac_Giris.h"
#include "vehicles/Member.h"
#include "visitors/Member.h"
#include "visitors/Ziyaretci_Arsiv.h"
#include "visitors/Ziyaretci_Giris.h"

#include <QPointer>
#include <QVariantMap>
#include <QtTest>
#include <functional>

namespace staytests {

struct StayMember {
    QString name;
    QString table;                  // "ZIYARETCI"
    QString prefix;                 // its navigation items: "z_" ("z_cikisClick")
    std::function<stays::StayKind(TFrm_DataModule *)> kind;
    // A new entry form of the member on the module, in a mode, and its unit's reference.
    std::function<widgets::EntryForm *(TFrm_DataModule *, int)> newForm;
    std::function<widgets::EntryForm *()> formReference;
    std::function<int()> formMode;  // the unit's mode
    QString caption;
    int height = 0;
    int exitHeight = 0;
    // A text field the tests write, its form row, caption and length (0:
    // a memo, no length to exceed).
    QString labelField;
    QString labelRow;
    QString labelCaption;
    int labelLength = 0;
    // A text field typed through a line editor, and its row; empty: none.
    QString typedField;
    QString typedRow;
    bool card = true;               // hands out visitor cards
    QString focusRow = QStringLiteral("cxDBVerticalGrid1DBEditorRow6");   // where the form starts
};

inline const QVector<StayMember> &stayMembers()
{
    static const QVector<StayMember> members{
        {QStringLiteral("ziyaretci"), QStringLiteral("ZIYARETCI"), QStringLiteral("z_"), visitors::stayKind,
         [](TFrm_DataModule *dm, int mode) -> widgets::EntryForm * { return new TFrm_Ziyaretci_Giris(dm, mode); },
         [] { return static_cast<widgets::EntryForm *>(Frm_Ziyaretci_Giris); }, [] { return ZiyaretciGirisMode; },
         QStringLiteral("Ziyaretçi Bilgi Girişi"), 360, 430, QStringLiteral("ADI_SOYADI"),
         QStringLiteral("cxDBVerticalGrid1DBEditorRow2"), QStringLiteral("Adı Soyadı"), 100, QStringLiteral("FIRMA_ADI"),
         QStringLiteral("cxDBVerticalGrid1DBEditorRow3")},
        {QStringLiteral("arac"), QStringLiteral("ARAC"), QStringLiteral("a_"), vehicles::stayKind,
         [](TFrm_DataModule *dm, int mode) -> widgets::EntryForm * { return new TFrm_Arac_Giris(dm, mode); },
         [] { return static_cast<widgets::EntryForm *>(Frm_Arac_Giris); }, [] { return AracGirisMode; },
         QStringLiteral("Araç Bilgi Girişi"), 280, 350, QStringLiteral("ARAC_PLAKA"),
         QStringLiteral("cxDBVerticalGrid1DBEditorRow13"), QStringLiteral("Araç Plaka"), 30,
         QStringLiteral("TASIMA_SIRKETI"), QStringLiteral("cxDBVerticalGrid1DBEditorRow3")},
        {QStringLiteral("pdks"), QStringLiteral("PDKS"), QStringLiteral("pd_"), attendance::stayKind,
         [](TFrm_DataModule *dm, int mode) -> widgets::EntryForm * { return new TFrm_Pdks_Giris(dm, mode); },
         [] { return static_cast<widgets::EntryForm *>(Frm_Pdks_Giris); }, [] { return PdksGirisMode; },
         QStringLiteral("Personel Bilgi Girişi"), 200, 275, QStringLiteral("ACIKLAMA"),
         QStringLiteral("cxDBVerticalGrid1DBEditorRow8"), QStringLiteral("Açıklamalar"), 0, QString(), QString(), false,
         QStringLiteral("cxDBVerticalGrid1DBEditorRow1")},
    };
    return members;
}

// One row per member for initTestCase_data().
inline void addMemberRows(int count)
{
    QTest::addColumn<int>("member");
    for (int i = 0; i < count; ++i)
        QTest::newRow(qPrintable(stayMembers().at(i).name)) << i;
}

// A stay of the member: inside, or left at `cikis`.
inline void addStay(testsupport::CompanyFixture &f, const StayMember &m, int id, const QString &label,
                    const QDateTime &giris, const QVariant &cikis = {})
{
    f.exec(QStringLiteral("insert into %1 (ID, %2, GIRIS, CIKIS, GIRIS_CIKIS) values (:ID, :LABEL, :GIRIS, :CIKIS, :DURUM)")
               .arg(m.table, m.labelField),
           {{QStringLiteral("ID"), id},
            {QStringLiteral("LABEL"), label},
            {QStringLiteral("GIRIS"), giris},
            {QStringLiteral("CIKIS"), cikis},
            {QStringLiteral("DURUM"), cikis.isValid() ? 2 : 1}});
}

// Opens the member's entry form as its show operation would, without a nested loop.
inline QPointer<widgets::EntryForm> openForm(const StayMember &m, TFrm_DataModule *dm, int mode)
{
    widgets::EntryForm *form = m.newForm(dm, mode);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QTest::qWait(0);
    return form;
}

inline bool closes(const StayMember &m, QPointer<widgets::EntryForm> form)
{
    return QTest::qWaitFor([&] { return form.isNull(); }, 2000) && m.formReference() == nullptr;
}

// The archive of a member: what "SEÇ" copies and the window that offers it.
struct ArchiveMember {
    int stayMember;                 // index in stayMembers()
    QString table;                  // "ZIYARETCI_ARSIV"
    QString caption;
    QSize size;
    // A known one, and what "SEÇ" copies of it (field, value).
    QString knownInsert;
    QVector<QPair<QString, QString>> known;
    QString filterText;             // typed into the label's filter cell, finds the known one only
    // A new entry form of the member, in mode 2, and the archive opened from it in a mode.
    std::function<widgets::ArchiveWindow *(TFrm_DataModule *, int)> newArchive;
    std::function<widgets::ArchiveWindow *()> archiveReference;
    std::function<int()> archiveMode;
    int *changed;
};

inline const QVector<ArchiveMember> &archiveMembers()
{
    static const QVector<ArchiveMember> members{
        {0, QStringLiteral("ZIYARETCI_ARSIV"), QStringLiteral("Ziyaretçi Arşiv Tanımları"), QSize(764, 387),
         QStringLiteral("insert into ZIYARETCI_ARSIV (ID, ADI_SOYADI, KIMLIK_BELGE_TURU, KIMLIK_NO, FIRMA_ADI, "
                        "KARA_LISTE, TEL) values (1, 'Selin Aksoy', 'EHLİYET', 'U128', 'Anadolu Lojistik', 1, "
                        "'(537)777-8899')"),
         {{QStringLiteral("ADI_SOYADI"), QStringLiteral("Selin Aksoy")},
          {QStringLiteral("KIMLIK_BELGE_TURU"), QStringLiteral("EHLİYET")},
          {QStringLiteral("KIMLIK_NO"), QStringLiteral("U128")},
          {QStringLiteral("FIRMA_ADI"), QStringLiteral("Anadolu Lojistik")},
          {QStringLiteral("TEL"), QStringLiteral("(537)777-8899")}},
         QStringLiteral("sel"),
         [](TFrm_DataModule *dm, int mode) -> widgets::ArchiveWindow * { return new TFrm_Ziyaretci_Arsiv(dm, mode); },
         [] { return static_cast<widgets::ArchiveWindow *>(Frm_Ziyaretci_Arsiv); }, [] { return ZiyaretciArsivMode; },
         &ZiyaretciArsivChanged},
        {1, QStringLiteral("ARAC_ARSIV"), QStringLiteral("Araç Arşiv Tanımları"), QSize(722, 401),
         QStringLiteral("insert into ARAC_ARSIV (ID, ARAC_PLAKA, ARAC_MARKA, SOFOR_ADI_SOYADI, TASIMA_SIRKETI, "
                        "KARA_LISTE, TEL) values (1, '34 İST 128', 'Ford Cargo', 'Şükrü Işık', 'Anadolu Lojistik', 1, "
                        "'(537)777-8899')"),
         {{QStringLiteral("ARAC_PLAKA"), QStringLiteral("34 İST 128")},
          {QStringLiteral("ARAC_MARKA"), QStringLiteral("Ford Cargo")},
          {QStringLiteral("SOFOR_ADI_SOYADI"), QStringLiteral("Şükrü Işık")},
          {QStringLiteral("TASIMA_SIRKETI"), QStringLiteral("Anadolu Lojistik")},
          {QStringLiteral("TEL"), QStringLiteral("(537)777-8899")}},
         QStringLiteral("34 ist"),
         [](TFrm_DataModule *dm, int mode) -> widgets::ArchiveWindow * { return new TFrm_Arac_Arsiv(dm, mode); },
         [] { return static_cast<widgets::ArchiveWindow *>(Frm_Arac_Arsiv); }, [] { return AracArsivMode; },
         &AracArsivChanged},
    };
    return members;
}

}  // namespace staytests
