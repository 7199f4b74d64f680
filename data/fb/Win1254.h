#pragma once
// The Windows Turkish code page (1254), in which the company databases keep
// their text and through which every connection sends and receives it.
//
// Decoding goes through one 256-entry table instead of a codec call per
// value: a list of a million visits decodes tens of millions of characters.
// The bytes the code page leaves undefined (0x81, 0x8D-0x90, 0x9D, 0x9E)
// stand for the control characters of the same number, as Qt's own
// "windows-1254" decoder has them, so every byte survives a round trip.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace db::win1254 {

// The character a byte stands for.
char16_t toUnicode(unsigned char byte);

// The text of `size` bytes.
QString decode(const char *bytes, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// The bytes of `text` appended to `out`. Returns the position in `text` of
// the first character the code page cannot hold (nothing appended then),
// or -1 when all of it was encoded.
qsizetype encode(QStringView text, QByteArray &out);

// Whether the code page holds this character.
bool canEncode(char32_t character);

// Text that arrives in one code page or the other (messages of the engine,
// which names files in UTF-8 and quotes values in the connection's code
// page): UTF-8 when the bytes are well-formed UTF-8, else Windows-1254.
QString decodeMixed(const char *bytes, qsizetype size);

}  // namespace db::win1254
