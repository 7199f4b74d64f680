#pragma once
// Statement texts of the datasets: every dataset of a table carries the same
// insert, update and delete statements, and its refresh statement is its own
// select narrowed to one key. They are made here from the table's column
// list, so that no dataset spells them out by hand.

#include <QString>
#include <QStringList>

class QObject;

namespace db {
class Database;
class Dataset;
}

namespace modules {

// A table as the datasets write it: its name and every column, the key first.
struct TableDef {
    QString table;
    QStringList columns;
    QString key = QStringLiteral("ID");
};

struct ModifyStatements {
    QString insertSql;   // every column, each from the parameter of the same name
    QString updateSql;   // every column but the key, WHERE key = :OLD_ID
    QString deleteSql;   // WHERE key = :OLD_ID
};

ModifyStatements modifyStatements(const TableDef &table);

// The select joined from its lines with newlines.
QString joinLines(const QStringList &lines);

// A select narrowed to the row whose key is :OLD_ID. With a condition
// ("WHERE GIRIS_CIKIS=1") the condition is kept and the key added to it;
// `tail` (an ORDER BY line) follows the narrowed condition.
QString refreshSql(const QStringList &selectLines, const QString &condition, const TableDef &table,
                   const QString &tail = QString());

// Gives a dataset its select (the lines, the condition line and the tail,
// joined with newlines), its refresh statement and the table's modifying
// statements.
void configure(db::Dataset *dataset, const TableDef &table, const QStringList &selectLines,
               const QString &condition = QString(), const QString &tail = QString());

// End of a data module: its datasets go first (their statements belong to the
// connection), then the connection closes, committing what is still pending.
// Runs from a destructor, so a failing commit is logged, not thrown.
void releaseConnection(QObject *module, db::Database *database);

}  // namespace modules
