#include "app/Password.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 36;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

QByteArray encodePasswordBytes(const QByteArray &bytes)
{
    QByteArray result;
    quint32 acc = 0;
    int bits = 0;
    for (const char ch : bytes) {
        acc = (acc << 8) | static_cast<quint8>(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            result += kAlphabet[(acc >> bits) & 0x3F];
            acc &= (1u << bits) - 1;
        }
    }
    if (bits > 0)
        result += kAlphabet[(acc << (6 - bits)) & 0x3F];
    return result;
}

QByteArray decodePasswordBytes(const QByteArray &digits)
{
    QByteArray result;
    quint32 acc = 0;
    int bits = 0;
    for (const char ch : digits) {
        const int d = digitValue(ch);
        if (d < 0)
            break;
        acc = (acc << 6) | static_cast<quint32>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            result += static_cast<char>((acc >> bits) & 0xFF);
            acc &= (1u << bits) - 1;
        }
    }
    return result;
}

// The password travels as Windows-1254 bytes, the code page of the settings
// files, so that a remembered password with Turkish letters reads back the
// same from any Acilis.ini.
QString EncodePassword(const QString &s)
{
    QStringEncoder toCp1254("windows-1254");
    return QString::fromLatin1(encodePasswordBytes(toCp1254.encode(s)));
}

QString DecodePassword(const QString &t)
{
    QStringDecoder fromCp1254("windows-1254");
    // Characters beyond Latin-1 are outside the alphabet anyway; they stop decoding.
    QByteArray digits;
    for (const QChar c : t) {
        if (c.unicode() > 0x7F)
            break;
        digits += static_cast<char>(c.unicode());
    }
    return fromCp1254.decode(decodePasswordBytes(digits));
}
