#include "visitors/Commands.h"

#include "visitors/Ziyaretciler.h"

#include "data/dataset/Dataset.h"
#include "data/dataset/UnitOfWork.h"
#include "data/fb/Firebird.h"
#include "data/modules/DataModul.h"
#include "platform/Messages.h"
#include "visitors/Ziyaretci_Giris.h"
#include "widgets/forms/DefinitionWindow.h"
#include "widgets/forms/PeriodItems.h"

namespace visitors {

namespace {

db::Dataset *inside()
{
    return Frm_DataModule->Tbl_Ziyaretci_Giris;
}

db::Dataset *left()
{
    return Frm_DataModule->Tbl_Ziyaretci_Cikis;
}

// The rows the list's grid holds: the dataset carries the grid's filter.
bool hasRows(db::Dataset *list)
{
    return list->isActive() && list->recordCount() > 0;
}

void info(const QString &text)
{
    ui::message(widgets::modalParent(), text, QStringLiteral("Bilgi"), ui::Icon::Information, ui::Buttons::Ok);
}

}  // namespace

void z_giris_ekleClick()
{
    ZiyaretciGirisMode = 2;
    ShowZiyaretciGirisForm();
}

void z_giris_duzenleClick()
{
    if (!hasRows(inside())) {
        info(QStringLiteral("Kayıt Bulunamadı !"));
        return;
    }
    ZiyaretciGirisMode = 1;
    ShowZiyaretciGirisForm();
}

void z_giris_silClick()
{
    db::Dataset *list = inside();
    if (!hasRows(list)) {
        info(QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!ui::ask(widgets::modalParent(), QStringLiteral("Bu kaydı silmek istiyor musunuz ?"), QStringLiteral("Bilgi"),
                 ui::Icon::Warning))
        return;
    // Deleted only while the visit is as the list shows it (still inside).
    db::UnitOfWork work(list->transaction(), {list});
    list->deleteRecord();
    work.commit();
}

void z_cikisClick()
{
    if (!hasRows(inside()))
        return;
    ZiyaretciGirisMode = 3;
    ShowZiyaretciGirisForm();
}

void z_cikis_iptalClick()
{
    db::Dataset *list = left();
    if (!hasRows(list))
        return;
    db::UnitOfWork work(list->transaction(), {list, inside()});
    // Only a stay that is still out comes back in; the database refuses it
    // when the card has meanwhile gone to another visitor.
    list->expect(QStringLiteral("GIRIS_CIKIS"), 2);
    list->setValue(QStringLiteral("CIKIS"), QVariant());
    list->setValue(QStringLiteral("GIRIS_CIKIS"), 1);
    list->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
    work.commit();
    list->fullRefresh();
    inside()->fullRefresh();
}

void z_kart_teslimiClick()
{
    db::Dataset *list = left();
    if (!hasRows(list))
        return;
    db::UnitOfWork work(list->transaction(), {list});
    // Only of a stay that is still out; the card itself only while it has
    // not been handed back (the value read is the guard).
    list->expect(QStringLiteral("GIRIS_CIKIS"), 2);
    list->setValue(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
    work.commit();
    list->fullRefresh();
    info(QStringLiteral("Ziyaretçi Kartı Teslim Alındı."));
}

QVector<QPair<QString, std::function<void()>>> visitorHandlers()
{
    QVector<QPair<QString, std::function<void()>>> handlers{
        {QStringLiteral("z_giris_ekleClick"), z_giris_ekleClick},
        {QStringLiteral("z_giris_duzenleClick"), z_giris_duzenleClick},
        {QStringLiteral("z_giris_silClick"), z_giris_silClick},
        {QStringLiteral("z_cikisClick"), z_cikisClick},
        {QStringLiteral("z_cikis_iptalClick"), z_cikis_iptalClick},
        {QStringLiteral("z_kart_teslimiClick"), z_kart_teslimiClick},
    };
    handlers += widgets::periodHandlers(QStringLiteral("z_cikis"));
    return handlers;
}

void connectCommands(TFrm_Ziyaretciler *window)
{
    const QPair<const char *, void (*)()> items[] = {
        {"ZiyaretiGiriEkle1", &z_giris_ekleClick},   {"ZiyaretiGiriDzenle1", &z_giris_duzenleClick},
        {"ZiyaretiGiriSil1", &z_giris_silClick},     {"Ziyaretik1", &z_cikisClick},
        {"Ziyaretikptal1", &z_cikis_iptalClick},     {"ZiyaretiKartTeslimi1", &z_kart_teslimiClick},
    };
    for (const auto &item : items)
        window->setCommand(QLatin1String(item.first), item.second);
}

}  // namespace visitors
