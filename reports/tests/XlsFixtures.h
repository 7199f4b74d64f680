#pragma once
// Damaged workbooks, made from good ones the way a spreadsheet file gets
// damaged: bytes altered or cut off.

#include "reports/xls/XlsWriter.h"

#include <QDate>
#include <QFile>
#include <QString>

namespace fixtures {

// A workbook whose sheet announces its used area (the DIMENSIONS record) in
// a record longer than that record is: FreeXL 1.0.6 reads past its buffers
// on it and crashes (SIGSEGV) when the sheet is selected.
inline bool writeWorkbookFreeXlCrashesOn(const QString &path)
{
    // What follows the altered record decides where FreeXL's reading goes
    // astray: with these cells it reads far enough to crash.
    xls::XlsWriter w;
    w.setHeader({QStringLiteral("Sicil No"), QStringLiteral("Adı Soyadı"), QStringLiteral("Ünvanı")});
    for (int r = 1; r < 6; ++r) {
        w.setCell(r, 0, 1000 + r);
        w.setCell(r, 1, QStringLiteral("AYŞE ÖZTÜRK %1").arg(r));
        w.setCell(r, 2, QDate(2024, 1, r));
    }
    w.save(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    const QByteArray dimensions("\x00\x02\x0e\x00", 4);   // record 0x0200, 14 bytes long
    const qsizetype at = bytes.indexOf(dimensions);
    if (at < 0 || bytes.indexOf(dimensions, at + 1) >= 0)
        return false;
    bytes[at + 2] = char(0x7f);
    f.seek(0);
    return f.write(bytes) == bytes.size();
}

// Sets what a zip entry declares as its unpacked size, in its local header
// and in the central directory, leaving its data as it is.
inline bool declareZipEntrySize(const QString &path, const QByteArray &entryName, quint32 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    int patched = 0;
    const auto put32 = [&bytes](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xff);
    };
    // Local header "PK\3\4": name at 30, its length at 26, unpacked size at 22.
    // Central directory "PK\1\2": name at 46, its length at 28, unpacked size at 24.
    for (qsizetype at = 0; (at = bytes.indexOf("PK", at)) >= 0; at += 2) {
        const bool local = bytes.mid(at, 4) == QByteArray("PK\x03\x04", 4);
        const bool central = bytes.mid(at, 4) == QByteArray("PK\x01\x02", 4);
        if (!local && !central)
            continue;
        const qsizetype lengthAt = at + (local ? 26 : 28);
        const int nameLength = quint8(bytes[lengthAt]) | (quint8(bytes[lengthAt + 1]) << 8);
        if (bytes.mid(at + (local ? 30 : 46), nameLength) != entryName)
            continue;
        put32(at + (local ? 22 : 24), size);
        ++patched;
    }
    f.seek(0);
    return patched == 2 && f.write(bytes) == bytes.size();
}

}  // namespace fixtures
