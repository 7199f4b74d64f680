// Demonstration data for a new company: enough rows in every list, every
// period of the period filters, and every state a stay can be in.

#include "tools/Kurulum.h"

#include "data/fb/Firebird.h"

#include <algorithm>

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kurulum {

namespace {

// The column names are ours; every value goes in as a parameter.
qint64 insertRow(db::Transaction *t, const QString &table, const QString &generator, QVariantMap values)
{
    // The ID is taken from the table's generator before the insert and put into the map, so it is
    // written like any other column and returned for use as a foreign key. The caller's map is not
    // changed because it is taken by value.
    const qint64 id = db::nextGeneratorValue(t, generator);
    values.insert(QStringLiteral("ID"), id);
    // Columns and placeholders come from the same key list, so their order always matches; each
    // placeholder is the column name after a colon, so KART_NO binds :KART_NO.
    QStringList columns = values.keys();
    QStringList params;
    for (const QString &c : columns)
        params << QLatin1Char(':') + c;
    db::execute(t,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                values);
    return id;
}

// The picture as the desk stores photographs: JPEG, quality 100.
QByteArray jpeg(const QImage &image)
{
    // QBuffer writes into `bytes`, so the encoded JPEG is kept in memory and returned without
    // touching the disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

// A small portrait: a coloured background, a face, hair, eyes and a smile.
QByteArray portrait(int seed)
{
    // Each colour is picked by the seed modulo its table's length, so the same seed always draws
    // the same portrait.
    static const QColor backgrounds[] = {QColor(70, 130, 180), QColor(46, 139, 87), QColor(205, 133, 63),
                                         QColor(147, 112, 219), QColor(178, 34, 34), QColor(95, 158, 160)};
    static const QColor skins[] = {QColor(255, 224, 189), QColor(241, 194, 125), QColor(224, 172, 105),
                                   QColor(198, 134, 66), QColor(141, 85, 36)};
    static const QColor hairs[] = {QColor(40, 26, 13), QColor(90, 56, 37), QColor(200, 160, 80), QColor(20, 20, 20),
                                   QColor(150, 150, 150)};

    QImage image(160, 200, QImage::Format_RGB32);
    image.fill(backgrounds[seed % 6]);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // shoulders
    p.setPen(Qt::NoPen);
    // The shoulders use the background three places further on, (seed + 3) % 6, which is never the
    // background's own index, so they always stand out from it.
    p.setBrush(backgrounds[(seed + 3) % 6].darker(150));
    p.drawEllipse(QRectF(20, 150, 120, 100));
    // hair behind the head
    p.setBrush(hairs[seed % 5]);
    // The drawing order does the layering: the hair ellipse goes first and the face is painted
    // over it, so hair shows only around the face.
    p.drawEllipse(QRectF(38, 28, 84, 100));
    // face
    p.setBrush(skins[seed % 5]);
    p.drawEllipse(QRectF(45, 45, 70, 90));
    // fringe
    p.setBrush(hairs[seed % 5]);
    QPainterPath fringe;
    fringe.moveTo(45, 80);
    fringe.cubicTo(50, 30, 110, 30, 115, 80);
    // The second curve returns to the start along a flatter arc, which closes the path into a band
    // across the forehead.
    fringe.cubicTo(100, 60, 70, 60, 45, 80);
    p.drawPath(fringe);
    // eyes
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(60, 82, 14, 9));
    p.drawEllipse(QRectF(86, 82, 14, 9));
    p.setBrush(QColor(50, 40, 30));
    p.drawEllipse(QRectF(64, 83, 6, 7));
    p.drawEllipse(QRectF(90, 83, 6, 7));
    // nose and smile
    p.setPen(QPen(skins[seed % 5].darker(140), 2));
    p.drawLine(QPointF(80, 92), QPointF(77, 106));
    p.setPen(QPen(QColor(150, 40, 40), 3));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: the smile starts at 200° and sweeps 140°
    // counter-clockwise, which covers the lower part of the ellipse.
    p.drawArc(QRectF(65, 100, 30, 18), 200 * 16, 140 * 16);
    p.end();
    return jpeg(image);
}

// A vehicle at the gate: a lorry or a van in one of a few colours, seen
// from the side on a grey yard.
QByteArray vehiclePicture(int seed)
{
    static const QColor bodies[] = {QColor(200, 40, 40), QColor(40, 90, 170), QColor(240, 240, 235),
                                    QColor(60, 130, 70), QColor(230, 170, 30)};
    QImage image(240, 176, QImage::Format_RGB32);
    image.fill(QColor(150, 160, 170));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 130, 240, 46), QColor(95, 95, 95));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    // The body colour follows seed % 5 and the shape follows seed % 2, so the seeds used below (0,
    // 3, 6 and 9) give lorry, van, lorry, van.
    const QColor body = bodies[seed % 5];
    const bool lorry = seed % 2 == 0;
    // load box (lorry) or long body (van), then the cab with its window
    p.setBrush(lorry ? QColor(225, 225, 215) : body);
    // A lorry's box is pale, starts higher and is taller (y 42, height 86); a van's body uses the
    // body colour and is lower (y 68, height 60) and longer.
    p.drawRoundedRect(QRectF(18, lorry ? 42 : 68, lorry ? 140 : 150, lorry ? 86 : 60), 4, 4);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(lorry ? 160 : 165, 70, 58, 58), 8, 8);
    p.setBrush(QColor(190, 220, 240));
    p.drawRect(QRectF(lorry ? 182 : 187, 78, 28, 22));
    // wheels
    p.setBrush(QColor(30, 30, 30));
    // Each wheel is a dark tyre with a smaller grey hub drawn afterwards at the same centre, so
    // the hub lies on top.
    for (const qreal x : {52.0, 120.0, 190.0})
        p.drawEllipse(QPointF(x, 132), 15, 15);
    p.setBrush(QColor(170, 170, 170));
    for (const qreal x : {52.0, 120.0, 190.0})
        p.drawEllipse(QPointF(x, 132), 6, 6);
    p.end();
    return jpeg(image);
}

// A moment on `day` at hh:mm, never later than `now`.
QDateTime at(const QDate &day, int hh, int mm, const QDateTime &now)
{
    QDateTime t(day, QTime(hh, mm));
    // A time after `now` becomes one minute before now, so 14:00 asked for at 11:20 gives 11:19;
    // times on past days always pass through unchanged.
    return t > now ? now.addSecs(-60) : t;
}

}  // namespace

void fillDemoData(const QString &companyDatabase)
{
    // Every row below goes through this one transaction, which is committed only after the last
    // row.
    db::Database database;
    database.setDatabaseName(companyDatabase);
    database.setUserName(QString::fromLatin1(user));
    database.setPassword(QString::fromLatin1(password));
    database.open();
    db::Transaction tr(&database);
    db::Transaction *t = &tr;

    // All moments below are measured against this single instant, so the periods and the clamping
    // agree with each other.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();

    // --- departments and staff
    const QStringList departmentNames{QStringLiteral("Bilgi İşlem"), QStringLiteral("İnsan Kaynakları"),
                                      QStringLiteral("Muhasebe"), QStringLiteral("Satın Alma"),
                                      QStringLiteral("Üretim"), QStringLiteral("Güvenlik")};
    QList<qint64> departments;
    for (const QString &name : departmentNames)
        departments << insertRow(t, QStringLiteral("DEPARTMAN"), QStringLiteral("GEN_DEPARTMAN_ID"),
                                 {{QStringLiteral("DEPARTMAN_ADI"), name}});

    struct Staff {
        const char *name;
        const char *title;
        bool woman;
        int department;
    };
    const Staff staffRows[] = {
        {"Ahmet Yılmaz", "Bilgi İşlem Müdürü", false, 0}, {"Ayşe Kaya", "Yazılım Uzmanı", true, 0},
        {"Mehmet Demir", "İK Müdürü", false, 1},          {"Zeynep Çelik", "İK Uzmanı", true, 1},
        {"Mustafa Şahin", "Mali İşler Müdürü", false, 2}, {"Elif Öztürk", "Muhasebeci", true, 2},
        {"Hüseyin Aydın", "Satın Alma Uzmanı", false, 3}, {"Gül Arslan", "Üretim Şefi", true, 4},
        {"İbrahim Doğan", "Vardiya Amiri", false, 4},     {"Şule Kılıç", "Güvenlik Şefi", true, 5},
    };
    // `staff` holds IDs in the order of staffRows, so staff[i] and staffRows[i] are the same
    // person; the visit loop relies on this to find the host's department.
    QList<qint64> staff;
    // Registry numbers start at 1001. The room is 100 + sicil % 37 and the extension is 2000 +
    // sicil % 100, so 1001 gives room 102 and extension 2001.
    int sicil = 1001;
    for (const Staff &s : staffRows) {
        staff << insertRow(t, QStringLiteral("PERSONEL"), QStringLiteral("GEN_PERSONEL_ID"),
                           {{QStringLiteral("PERSONEL_ADI"), QString::fromUtf8(s.name)},
                            {QStringLiteral("UNVANI"), QString::fromUtf8(s.title)},
                            {QStringLiteral("CINSIYET"), s.woman ? QStringLiteral("BAYAN") : QStringLiteral("ERKEK")},
                            {QStringLiteral("DEPARTMAN_ID"), departments[s.department]},
                            {QStringLiteral("KAT"), QString::number(1 + s.department % 3)},
                            {QStringLiteral("ODA"), QString::number(100 + sicil % 37)},
                            {QStringLiteral("DAHILI"), QString::number(2000 + sicil % 100)},
                            {QStringLiteral("AKTIF_PASIF"), 1},
                            {QStringLiteral("SICIL_NO"), QString::number(sicil)}});
        // After the loop sicil is 1011, one past the last staff member, and the leaver below takes
        // that number.
        ++sicil;
    }
    // One member who left the company.
    insertRow(t, QStringLiteral("PERSONEL"), QStringLiteral("GEN_PERSONEL_ID"),
              {{QStringLiteral("PERSONEL_ADI"), QStringLiteral("Emre Koç")},
               {QStringLiteral("UNVANI"), QStringLiteral("Depo Sorumlusu")},
               {QStringLiteral("CINSIYET"), QStringLiteral("ERKEK")},
               {QStringLiteral("DEPARTMAN_ID"), departments[3]},
               {QStringLiteral("AKTIF_PASIF"), 0},
               {QStringLiteral("SICIL_NO"), QString::number(sicil)}});

    // --- cards: 001..015; the last one withdrawn
    QList<qint64> cards;
    // Card numbers are zero-padded to three digits, so 1 gives "001"; only card 15 is written with
    // AKTIF_PASIF 0.
    for (int i = 1; i <= 15; ++i)
        cards << insertRow(t, QStringLiteral("ZIYARETCI_KARTI"), QStringLiteral("GEN_ZIYARETCI_KARTI_ID"),
                           {{QStringLiteral("KART_NO"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))},
                            {QStringLiteral("KART_DURUM"), 0},
                            {QStringLiteral("AKTIF_PASIF"), i == 15 ? 0 : 1}});
    // Held cards are handed out from the front in insertion order. Visitors take five of them:
    // three inside today, one who left today and one from yesterday. Vehicles take three, so
    // indices 0 to 7 are used in all.
    int nextHeldCard = 0;    // cards still out go to one stay each
    auto heldCard = [&]() { return cards[nextHeldCard++]; };
    // Returned cards cycle through indices 10 to 13 (cards 011 to 014), so they never overlap a
    // held card and never reach the inactive card 015.
    auto returnedCard = [&](int i) { return cards[10 + i % 4]; };

    // --- known visitors and vehicles
    struct Person {
        const char *name;
        const char *document;
        const char *number;
        const char *company;
        const char *phone;
    };
    const Person people[] = {
        {"Ali Vural", "NÜFUS HÜVİYET CÜZDANI", "12345678901", "Anadolu Lojistik A.Ş.", "(532)111-2233"},
        {"Fatma Güneş", "EHLİYET", "B-448812", "Ege Makine Ltd. Şti.", "(533)222-3344"},
        {"Hans Müller", "PASAPORT", "C01X00T47", "Müller GmbH", "(049)301-2345"},
        {"Sophie Martin", "AVRUPA BİRLİĞİ KİMLİĞİ", "FR7788123", "Martin SARL", "(033)145-6789"},
        {"Cem Özdemir", "NÜFUS HÜVİYET CÜZDANI", "23456789012", "Marmara Gıda", "(535)333-4455"},
        {"Deniz Yıldırım", "EHLİYET", "A-120934", "Karadeniz Enerji", "(542)444-5566"},
        {"Işıl Ünal", "NÜFUS HÜVİYET CÜZDANI", "34567890123", "Başkent Yazılım", "(505)555-6677"},
        {"Oğuz Erdem", "DİĞER", "KURUM-5521", "Çukurova Tekstil", "(536)666-7788"},
        {"Selin Aksoy", "PASAPORT", "U12876543", "Anadolu Lojistik A.Ş.", "(537)777-8899"},
        {"Burak Tekin", "NÜFUS HÜVİYET CÜZDANI", "45678901234", "Ege Makine Ltd. Şti.", "(538)888-9900"},
    };
    const int peopleCount = int(std::size(people));
    for (int i = 0; i < peopleCount; ++i) {
        const Person &p = people[i];
        // Only the entry at index 7 is written with KARA_LISTE 1.
        insertRow(t, QStringLiteral("ZIYARETCI_ARSIV"), QStringLiteral("GEN_ZIYARETCI_ARSIV_ID"),
                  {{QStringLiteral("ADI_SOYADI"), QString::fromUtf8(p.name)},
                   {QStringLiteral("KIMLIK_BELGE_TURU"), QString::fromUtf8(p.document)},
                   {QStringLiteral("KIMLIK_NO"), QString::fromUtf8(p.number)},
                   {QStringLiteral("FIRMA_ADI"), QString::fromUtf8(p.company)},
                   {QStringLiteral("KARA_LISTE"), i == 7 ? 1 : 0},
                   {QStringLiteral("TEL"), QString::fromUtf8(p.phone)}});
    }
    struct Vehicle {
        const char *plate;
        const char *make;
        const char *driver;
        const char *carrier;
        const char *load;
    };
    const Vehicle vehicles[] = {
        {"34 ABC 123", "Ford Transit", "Kemal Sarı", "Hızlı Nakliyat", "Palet"},
        {"06 DEF 456", "Mercedes Actros", "Orhan Kurt", "Başkent Taşımacılık", "Hammadde"},
        {"35 GHI 789", "Renault Master", "Levent Acar", "Ege Kargo", "Kargo"},
        {"16 JKL 012", "Isuzu NPR", "Serkan Bulut", "Bursa Lojistik", "Yedek parça"},
        {"41 MNO 345", "Fiat Doblo", "Tuncay Polat", "Kocaeli Dağıtım", "Numune"},
    };
    const int vehicleCount = int(std::size(vehicles));
    for (int i = 0; i < vehicleCount; ++i) {
        const Vehicle &v = vehicles[i];
        // Only the vehicle at index 4 is blacklisted. Phones follow
        // (5<30+i>)<100+111i>-<1000+1111i>, so i = 1 gives (531)211-2111.
        insertRow(t, QStringLiteral("ARAC_ARSIV"), QStringLiteral("GEN_ARAC_ARSIV_ID"),
                  {{QStringLiteral("ARAC_PLAKA"), QString::fromUtf8(v.plate)},
                   {QStringLiteral("ARAC_MARKA"), QString::fromUtf8(v.make)},
                   {QStringLiteral("SOFOR_ADI_SOYADI"), QString::fromUtf8(v.driver)},
                   {QStringLiteral("TASIMA_SIRKETI"), QString::fromUtf8(v.carrier)},
                   {QStringLiteral("KARA_LISTE"), i == 4 ? 1 : 0},
                   {QStringLiteral("TEL"), QStringLiteral("(5%1)%2-%3").arg(30 + i).arg(100 + i * 111).arg(1000 + i * 1111)}});
    }

    // --- visits
    enum class Stay { Inside, Left, LeftWithCard };
    struct Day {
        QDate date;
        int visits;
    };
    // There is one day for each period: today, yesterday, a week, a month and a year back. That
    // makes 8 + 6 + 5 + 5 + 4 = 28 visits, numbered by n across all days.
    const QList<Day> days{{today, 8}, {today.addDays(-1), 6}, {today.addDays(-7), 5},
                          {today.addMonths(-1), 5}, {today.addYears(-1), 4}};
    const QStringList reasons{QStringLiteral("Toplantı"), QStringLiteral("Teknik servis"), QStringLiteral("Mülakat"),
                              QStringLiteral("Teslimat"), QStringLiteral("Denetim"), QStringLiteral("Satış görüşmesi")};
    int n = 0;
    for (const Day &day : days) {
        const bool isToday = day.date == today;
        // n is not reset per day, so the visitor, host, reason and optional fields keep rotating
        // across the days.
        for (int i = 0; i < day.visits; ++i, ++n) {
            const Person &p = people[n % peopleCount];
            // Today: some still inside; one visitor of yesterday kept the card.
            Stay stay = Stay::Left;
            // Today's visits 0, 3 and 6 stay inside. Today's visit 1 and yesterday's first visit
            // left but kept their card. Every other visit left normally.
            if (isToday && i % 3 == 0)
                stay = Stay::Inside;
            else if ((day.date == today.addDays(-1) && i == 0) || (isToday && i == 1))
                stay = Stay::LeftWithCard;

            QDateTime giris;
            QDateTime cikis;
            if (isToday) {
                // Spread over the part of today that has passed.
                const QDateTime start(today, QTime(0, 0));
                const qint64 span = start.secsTo(now);
                // Today's entries are spread evenly: visit i enters at (i + 1)/(visits + 2) of the
                // time since midnight. At 10:00 with 8 visits, visit 0 enters at 01:00 and visit 7
                // at 08:00.
                giris = start.addSecs(span * (i + 1) / (day.visits + 2));
                // The exit lies halfway between entry and now, so it is never in the future.
                cikis = giris.addSecs(giris.secsTo(now) / 2);
            } else {
                // On past days, visit i enters at 8 + i o'clock plus 0, 15, 30 or 45 minutes, so i
                // = 5 enters at 13:15. The visit lasts 3600 + 1800 × (i % 5) seconds, which is one
                // to three hours.
                giris = at(day.date, 8 + i, 15 * (i % 4), now);
                cikis = giris.addSecs(3600 + 1800 * (i % 5));
            }
            // The host is chosen by n among the ten staff in `staff`; the leaver was never added
            // there, so no visit names them.
            const int staffIndex = n % int(staff.size());
            QVariantMap row{{QStringLiteral("ADI_SOYADI"), QString::fromUtf8(p.name)},
                            {QStringLiteral("KIMLIK_BELGE_TURU"), QString::fromUtf8(p.document)},
                            {QStringLiteral("KIMLIK_NO"), QString::fromUtf8(p.number)},
                            {QStringLiteral("FIRMA_ADI"), QString::fromUtf8(p.company)},
                            {QStringLiteral("TEL"), QString::fromUtf8(p.phone)},
                            {QStringLiteral("PERSONEL_ID"), staff[staffIndex]},
                            {QStringLiteral("DEPARTMAN_ID"), departments[staffRows[staffIndex].department]},
                            {QStringLiteral("GIRIS"), giris},
                            {QStringLiteral("ZIYARETCI_SAYISI"), 1 + n % 3},
                            {QStringLiteral("ZIYARET_SEBEBI"), reasons[n % reasons.size()]}};
            // Optional fields rotate by n: a car when n % 4 == 1, with plate number 100 + n (n = 1
            // gives "34 ZT 101"). This gives the lists rows both with and without each field.
            if (n % 4 == 1) {
                row.insert(QStringLiteral("ARAC_MARKA"), QStringLiteral("Toyota Corolla"));
                row.insert(QStringLiteral("ARAC_PLAKA"), QStringLiteral("34 ZT %1").arg(100 + n));
            }
            // A note goes on visits with n % 5 == 2, and a portrait on even n.
            if (n % 5 == 2)
                row.insert(QStringLiteral("ACIKLAMA"), QStringLiteral("Yanında dizüstü bilgisayar var.\nGiriş kaydı "
                                                                      "resepsiyonda imzalandı."));
            if (n % 2 == 0)
                row.insert(QStringLiteral("RESIM"), portrait(n));
            // Inside rows have no CIKIS and keep a held card. LeftWithCard rows carry CIKIS but
            // still have delivery value 1 and a held card. Left rows have delivery value 2.
            switch (stay) {
            case Stay::Inside:
                row.insert(QStringLiteral("GIRIS_CIKIS"), 1);
                row.insert(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
                row.insert(QStringLiteral("ZIYARETCI_KART_ID"), heldCard());
                break;
            case Stay::LeftWithCard:
                row.insert(QStringLiteral("GIRIS_CIKIS"), 2);
                row.insert(QStringLiteral("CIKIS"), cikis);
                row.insert(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
                row.insert(QStringLiteral("ZIYARETCI_KART_ID"), heldCard());
                break;
            case Stay::Left:
                row.insert(QStringLiteral("GIRIS_CIKIS"), 2);
                row.insert(QStringLiteral("CIKIS"), cikis);
                row.insert(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 2);
                // One left visit in three (n % 3 == 2) is written with no card at all.
                if (n % 3 != 2)
                    row.insert(QStringLiteral("ZIYARETCI_KART_ID"), returnedCard(n));
                break;
            }
            insertRow(t, QStringLiteral("ZIYARETCI"), QStringLiteral("GEN_ZIYARETCI_ID"), row);
        }
    }

    // --- vehicle stays: two inside today with a card, one that left today
    // still holding its card, the rest left
    int m = 0;
    // There are four vehicle stays today and two on each other day, twelve in all, numbered by m
    // across the days.
    for (const Day &day : days) {
        const int count = day.date == today ? 4 : 2;
        for (int i = 0; i < count; ++i, ++m) {
            const Vehicle &v = vehicles[m % vehicleCount];
            const bool inside = day.date == today && i < 2;
            // Today's entries are 7 + i o'clock and half past, moved back 600 × (4 − i) seconds,
            // so i = 0 enters at 06:50 and i = 1 at 08:00. On other days the entries are 09:10 and
            // 11:10.
            QDateTime giris = day.date == today ? at(today, 7 + i, 30, now).addSecs(-600 * (count - i))
                                                : at(day.date, 9 + 2 * i, 10, now);
            // Clamping to now and then moving back can cross midnight early in the day; such an
            // entry is pinned to 00:01 of its own day.
            if (giris.date() != day.date)
                giris = QDateTime(day.date, QTime(0, 1));
            // Document numbers carry the stay's year and m + 1 padded to four digits, so the first
            // is IRS-<year>-0001.
            QVariantMap row{{QStringLiteral("ARAC_PLAKA"), QString::fromUtf8(v.plate)},
                            {QStringLiteral("ARAC_MARKA"), QString::fromUtf8(v.make)},
                            {QStringLiteral("SOFOR_ADI_SOYADI"), QString::fromUtf8(v.driver)},
                            {QStringLiteral("TASIMA_SIRKETI"), QString::fromUtf8(v.carrier)},
                            {QStringLiteral("EVRAK_NO"), QStringLiteral("IRS-%1-%2").arg(day.date.year()).arg(m + 1, 4, 10, QLatin1Char('0'))},
                            {QStringLiteral("YUK_TURU"), QString::fromUtf8(v.load)},
                            {QStringLiteral("GIRIS"), giris},
                            {QStringLiteral("TEL"), QStringLiteral("(5%1)%2-%3").arg(30 + m % 10).arg(200 + m).arg(3000 + m)}};
            // A picture goes on every third stay: m = 0, 3, 6 and 9.
            if (m % 3 == 0)
                row.insert(QStringLiteral("RESIM"), vehiclePicture(m));
            if (inside) {
                row.insert(QStringLiteral("GIRIS_CIKIS"), 1);
                row.insert(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 1);
                row.insert(QStringLiteral("ZIYARETCI_KART_ID"), heldCard());
            } else {
                // The exit follows 45 minutes plus 15 per i after entry and is capped at now.
                QDateTime cikis = giris.addSecs(2700 + 900 * i);
                if (cikis > now)
                    cikis = now;
                // Only today's fourth stay leaves with its card still out, so it takes a held card
                // while every other departed stay gets a returned one.
                const bool keptCard = day.date == today && i == 3;
                row.insert(QStringLiteral("GIRIS_CIKIS"), 2);
                row.insert(QStringLiteral("CIKIS"), cikis);
                row.insert(QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), keptCard ? 1 : 2);
                row.insert(QStringLiteral("ZIYARETCI_KART_ID"), keptCard ? heldCard() : returnedCard(m));
            }
            insertRow(t, QStringLiteral("ARAC"), QStringLiteral("GEN_ARAC_ID"), row);
        }
    }

    // --- attendance: every working day of the last three weeks (and a day a
    // month and a year ago) for the staff, a few absent now and then; today
    // half of them are still inside, the others left already.
    QList<QDate> workDays{today.addYears(-1), today.addMonths(-1)};
    // The weekdays (dayOfWeek 1 to 5) of the 21 days before today are added oldest first, after
    // the year-old and month-old days. Today is added whatever weekday it is.
    for (int back = 21; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        if (day.dayOfWeek() <= 5)
            workDays << day;
    }
    workDays << today;
    for (const QDate &day : workDays) {
        for (int s = 0; s < int(staff.size()); ++s) {
            // A staff member is away when (s + day of month) % 9 == 0, so s = 4 is away on the
            // 5th; nobody is away today.
            if (day != today && (s + day.day()) % 9 == 0)
                continue;   // on leave that day
            // Arrival is 08:00 plus 3s + day % 7 minutes, at most 08:33 for s = 9, and at() keeps
            // it before now.
            QDateTime giris = at(day, 8, 3 * s + day.day() % 7, now);
            // If today's arrival is less than an hour before now, including one clamped by at(),
            // it moves back one hour plus ten minutes per staff index, but not before midnight. At
            // 08:10, staff 2 arrives at 06:50.
            if (day == today && giris.secsTo(now) < 3600)   // before the working day: earlier arrivals
                giris = std::max(QDateTime(today, QTime(0, 0)), now.addSecs(-3600 - 600 * s));
            QVariantMap row{{QStringLiteral("PERSONEL_ID"), staff[s]}, {QStringLiteral("GIRIS"), giris}};
            // Staff with even indices are still inside today and get no CIKIS.
            if (day == today && s % 2 == 0) {
                row.insert(QStringLiteral("GIRIS_CIKIS"), 1);
            } else {
                const bool halfDay = s == 3 && day.dayOfWeek() == 5;
                // The normal exit is 17:30 plus s + day % 5 minutes; staff 3 leaves at 13:00 on
                // Fridays and gets a note.
                QDateTime cikis = QDateTime(day, halfDay ? QTime(13, 0) : QTime(17, 30 + s + day.day() % 5));
                // An exit that is still in the future, as today's usually is, becomes the midpoint
                // between arrival and now.
                if (cikis > now)
                    cikis = giris.addSecs(giris.secsTo(now) / 2);
                row.insert(QStringLiteral("CIKIS"), cikis);
                row.insert(QStringLiteral("GIRIS_CIKIS"), 2);
                if (halfDay)
                    row.insert(QStringLiteral("ACIKLAMA"), QStringLiteral("Öğleden sonra izinli."));
            }
            insertRow(t, QStringLiteral("PDKS"), QStringLiteral("GEN_PDKS_ID"), row);
        }
    }

    tr.commit();
    database.close();
}

}  // namespace kurulum
