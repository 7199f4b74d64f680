#pragma once
// The remembered password's radix-64 form in Acilis.ini: the password's bytes,
// most significant bit first, cut into 6-bit digits of the alphabet
// "0-9A-Za-z+/", the last digit filled with zero bits, no padding.

#include <QByteArray>
#include <QString>

QString EncodePassword(const QString &s);
// Stops at the first character outside the alphabet; leftover bits are dropped.
QString DecodePassword(const QString &t);

// The byte-level forms (the settings files are single-byte Windows-1254 text).
QByteArray encodePasswordBytes(const QByteArray &bytes);
QByteArray decodePasswordBytes(const QByteArray &digits);
