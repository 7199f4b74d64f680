#pragma once
// Just enough understanding of a select statement's text to add a condition
// to it: where its top-level WHERE ends, where a new WHERE would go, and
// which tables its FROM clause names under which alias. Anything it cannot
// be sure about (UNION, grouping, row limits, common table expressions)
// marks the statement as not safe to extend.

#include <QString>
#include <QVector>

namespace db {

struct SqlTableRef {
    QString name;      // as the engine reports it: unquoted names upper-cased
    QString refText;   // what qualifies its columns in this statement: alias or name, as written
};

struct SqlShape {
    bool safe = false;
    QVector<SqlTableRef> tables;
    int whereBodyStart = -1;  // first character after the top-level WHERE
    int whereBodyEnd = -1;    // end of the WHERE condition (a clause keyword or the end)
    int insertWhereAt = -1;   // where a new " WHERE ..." goes when there is none

    // The text of `ref` when exactly one table of the FROM clause is
    // `relation`; empty when it is absent or named twice.
    QString qualifierFor(const QString &relation) const;
};

SqlShape analyseSelect(const QString &sql);

// The statement with `condition` AND-ed to its top-level WHERE, or added as
// a new WHERE. Only for a shape that is safe.
QString addCondition(const QString &sql, const SqlShape &shape, const QString &condition);

// A name as a quoted identifier ("NAME", with inner quotes doubled).
QString quoteIdentifier(const QString &name);

}  // namespace db
