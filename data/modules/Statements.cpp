/*
 * Turns a TableDef's column list into a dataset's statement texts: modifyStatements derives
 * INSERT, UPDATE and DELETE keyed on :OLD_ID, refreshSql narrows a select to that key while
 * keeping any condition, and configure joins the select lines, condition and tail and hands all
 * five texts to the dataset. releaseConnection ends a data module by deleting its direct child
 * datasets and then closing the connection if it is open.
 */
#include "data/modules/Statements.h"

#include "data/dataset/Dataset.h"

#include <QRegularExpression>
#include <QtDebug>

namespace modules {

namespace {

// Indents each item by four spaces and puts the separator plus a newline between items:
// {"ID","ADI"} with "," gives "    ID,\n    ADI".
QString indentedList(const QStringList &items, const QString &separator)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const QString &item : items)
        lines << QStringLiteral("    ") + item;
    return lines.join(separator + QLatin1Char('\n'));
}

// "WHERE GIRIS_CIKIS=1" -> "GIRIS_CIKIS=1"
QString conditionBody(const QString &condition)
{
    // Matches only a leading where word, in any case, with the spaces around it; a condition
    // without it is kept whole.
    static const QRegularExpression where(QStringLiteral("^\\s*where\\b\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString body = condition;
    body.remove(where);
    return body.trimmed();
}

}  // namespace

ModifyStatements modifyStatements(const TableDef &table)
{
    ModifyStatements s;
    QStringList params;
    QStringList assignments;
    for (const QString &column : table.columns) {
        params << QLatin1Char(':') + column;
        // The key is left out of SET, compared case-insensitively, but still appears in the
        // INSERT.
        if (column.compare(table.key, Qt::CaseInsensitive) != 0)
            assignments << column + QStringLiteral(" = :") + column;
    }
    s.insertSql = QStringLiteral("INSERT INTO %1(\n%2\n)\nVALUES(\n%3\n)")
                      .arg(table.table, indentedList(table.columns, QStringLiteral(",")),
                           indentedList(params, QStringLiteral(",")));
    s.updateSql = QStringLiteral("UPDATE %1\nSET \n%2\nWHERE\n    %3 = :OLD_ID")
                      .arg(table.table, indentedList(assignments, QStringLiteral(",")), table.key);
    s.deleteSql = QStringLiteral("DELETE FROM\n    %1\nWHERE\n        %2 = :OLD_ID").arg(table.table, table.key);
    return s;
}

QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString refreshSql(const QStringList &selectLines, const QString &condition, const TableDef &table,
                   const QString &tail)
{
    // Qualified with the table, since the joined tables have ID columns too; for ARAC this is
    // "ARAC.ID = :OLD_ID".
    const QString key = table.table + QLatin1Char('.') + table.key + QStringLiteral(" = :OLD_ID");
    QStringList lines = selectLines;
    const QString body = conditionBody(condition);
    // An empty condition, or one that is only where, leaves the key as the sole condition.
    if (body.isEmpty()) {
        lines << QStringLiteral(" WHERE ") << QStringLiteral("  ") + key;
    } else {
        lines << QStringLiteral("WHERE(  ") + body << QStringLiteral("  ) and (  ") + key
              << QStringLiteral("  )");
    }
    if (!tail.isEmpty())
        lines << tail;
    return joinLines(lines);
}

void configure(db::Dataset *dataset, const TableDef &table, const QStringList &selectLines,
               const QString &condition, const QString &tail)
{
    QStringList select = selectLines;
    // The select keeps the condition as written, WHERE included; only the refresh strips it.
    if (!condition.isEmpty())
        select << condition;
    if (!tail.isEmpty())
        select << tail;
    dataset->setSelectSql(joinLines(select));
    dataset->setRefreshSql(refreshSql(selectLines, condition, table, tail));
    const ModifyStatements s = modifyStatements(table);
    dataset->setInsertSql(s.insertSql);
    dataset->setUpdateSql(s.updateSql);
    dataset->setDeleteSql(s.deleteSql);
}

void releaseConnection(QObject *module, db::Database *database)
{
    // Only Dataset children directly under the module are deleted here, before the close.
    qDeleteAll(module->findChildren<db::Dataset *>(Qt::FindDirectChildrenOnly));
    if (!database->isConnected())
        return;
    try {
        database->close();
    } catch (const db::Error &e) {
        qWarning("%s: closing %s failed: %s", qPrintable(module->objectName()),
                 qPrintable(database->databaseName()), qPrintable(e.message()));
    }
}

}  // namespace modules
