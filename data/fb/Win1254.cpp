/*
 * Converts between Windows-1254 bytes and UTF-16 text through two lookup tables: kHigh for bytes
 * from 0x80 up, and a 65,536-entry reverse table built from it once, on first use. Encoding
 * refuses a whole text at its first character that has no byte, so the caller can name that
 * character.
 */
#include "data/fb/Win1254.h"

#include <QStringDecoder>
#include <array>

namespace db::win1254 {

namespace {

// 0x80..0xFF; below them the code page is ASCII.
constexpr char16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0: Ğ
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,  // D8: İ Ş
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0: ğ
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,  // F8: ı ş
};

// Characters of the basic plane to their byte; 0 where the code page has
// none (NUL itself is the one character that maps to 0).
struct EncodeTable {
    // Zero-initialised: every character not set below stays 0, which encode and canEncode read as
    // "no byte".
    std::array<unsigned char, 0x10000> bytes{};
    EncodeTable()
    {
        for (int b = 1; b < 0x80; ++b)
            bytes[size_t(b)] = static_cast<unsigned char>(b);
        // Filled after the ASCII range, as the reverse of kHigh.
        for (int b = 0x80; b < 0x100; ++b)
            bytes[kHigh[b - 0x80]] = static_cast<unsigned char>(b);
    }
};

const EncodeTable &encodeTable()
{
    // A function-local static: it is built on the first call only, and C++ makes that
    // initialisation thread-safe.
    static const EncodeTable table;
    return table;
}

}  // namespace

char16_t toUnicode(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80];
}

QString decode(const char *bytes, qsizetype size)
{
    if (size <= 0)
        return bytes ? QStringLiteral("") : QString();  // empty text is not NULL
    // Uninitialized skips filling, since the loop writes all size characters.
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = src[i];
        dst[i] = b < 0x80 ? char16_t(b) : kHigh[b - 0x80];
    }
    return out;
}

qsizetype encode(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    // Grows out by one byte per UTF-16 unit, because every character the code page holds is one
    // byte.
    out.resize(start + n);
    auto *dst = reinterpret_cast<unsigned char *>(out.data()) + start;
    const char16_t *src = text.utf16();
    const EncodeTable &table = encodeTable();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        const unsigned char b = table.bytes[c];
        // A zero entry means no byte, except for NUL itself. The bytes written so far are cut
        // away, so out is left as it was, and the index of the refused UTF-16 unit is returned.
        if (b == 0 && c != 0) {
            out.truncate(start);
            return i;
        }
        dst[i] = b;
    }
    return -1;
}

bool canEncode(char32_t character)
{
    // Characters beyond the basic plane are refused before the lookup, which also keeps the index
    // inside the table.
    return character < 0x10000 && (character == 0 || encodeTable().bytes[character] != 0);
}

QString decodeMixed(const char *bytes, qsizetype size)
{
    // Stateless, so hasError reflects only these bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes, size));
    // Any malformed sequence sends the whole text to the code page decoder. Pure ASCII is
    // well-formed UTF-8 and reads the same either way.
    if (!utf8.hasError())
        return text;
    return decode(bytes, size);
}

}  // namespace db::win1254
