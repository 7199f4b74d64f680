#pragma once
// Values as a dataset compares and converts them: blobs not read yet, empty
// text that is stored as NULL, values turned into the type of their field.

#include "data/dataset/RowStore.h"
#include "data/fb/Firebird.h"

#include <QVariant>

namespace db {

bool isBlobRef(const QVariant &v);
bool isEmptyText(const QVariant &v);
// NULL, or text that is stored as NULL.
bool isNullValue(const QVariant &v);
// A value of the type the field holds, when it converts; otherwise as given
// (the statement then reports the conversion error).
QVariant coerce(FieldType type, const QVariant &v);
bool sameValue(const QVariant &a, const QVariant &b);
// Cells of a row as read and as edited: a blob not read yet is the same
// blob when its id is.
bool sameCell(const QVariant &a, const QVariant &b);

}  // namespace db
