/*
 * Compares cell values and converts them to a field's type. Empty text counts as NULL in
 * `isNullValue` and `sameCell`, but not in `sameValue`. Unread blobs compare only by their id.
 */
#include "data/dataset/DatasetValues.h"

namespace db {

bool isBlobRef(const QVariant &v)
{
    // Only an exact BlobRef meta type counts.
    return v.metaType() == QMetaType::fromType<BlobRef>();
}

bool isEmptyText(const QVariant &v)
{
    // Only a QString qualifies; an empty QByteArray does not count as empty text.
    return v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || isEmptyText(v);
}

QVariant coerce(FieldType type, const QVariant &v)
{
    // NULL, invalid and unread blob values pass through untouched for every type.
    if (!v.isValid() || v.isNull() || isBlobRef(v))
        return v;
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        // A whole double becomes an integer (3.0 gives 3), while 3.5 stays a double.
        if (v.metaType().id() == QMetaType::Double) {
            const double d = v.toDouble();
            if (d == double(qlonglong(d)))
                return qlonglong(d);
            return v;
        }
        // "42" gives 42; "x" fails and is returned as given.
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    case FieldType::Numeric: {
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    case FieldType::Text:
    case FieldType::Memo:
        if (v.metaType().id() == QMetaType::QString)
            return v;
        if (v.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.canConvert<QString>() ? QVariant(v.toString()) : v;
    case FieldType::DateTime:
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().startOfDay();
        return v;
    case FieldType::Date:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v;
    case FieldType::Time:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().time();
        return v;
    case FieldType::Boolean:
        if (v.metaType().id() == QMetaType::Bool)
            return v;
        if (v.metaType().id() == QMetaType::QString) {
            // After trimming and upper-casing, " true " and "1" give true, and any other text such
            // as "yes" gives false.
            const QString s = v.toString().trimmed().toUpper();
            return s == QLatin1String("TRUE") || s == QLatin1String("1");
        }
        // Other types use QVariant's own bool conversion.
        return v.toBool();
    default:
        return v;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Equal only when both are null. Here "" and NULL differ; `sameCell` treats them as equal.
    if (an || bn)
        return an && bn;
    return a == b;
}

bool sameCell(const QVariant &a, const QVariant &b)
{
    if (isBlobRef(a) || isBlobRef(b))
        return isBlobRef(a) && isBlobRef(b) && a.value<BlobRef>().id == b.value<BlobRef>().id;
    const bool an = !a.isValid() || a.isNull() || isEmptyText(a);
    const bool bn = !b.isValid() || b.isNull() || isEmptyText(b);
    if (an || bn)
        return an && bn;
    return a == b;
}

}  // namespace db
