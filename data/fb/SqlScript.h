#pragma once
// Runs a schema script (data/schema/*.sql) through our own connection, as
// isql-fb runs it with its defaults, so that a database on a server can be
// made by the program itself:
//  - statements end with the terminator, ";" until "SET TERM" changes it;
//  - comments and quoted text are never split;
//  - "SET SQL DIALECT 3" is accepted (our connections speak dialect 3) and
//    "COMMIT" commits; any other SET is refused rather than ignored;
//  - every statement is committed once it has run, as isql's AUTODDL does,
//    so later definitions see the earlier ones.

#include <QString>
#include <QStringList>

namespace db {

class Database;

// The statements of a script in order, without their terminators and
// without the "SET TERM" lines, each as written (comments inside kept).
QStringList scriptStatements(const QString &script);

// Runs the script on an attached database. Raises db::Error at the first
// statement that fails, naming it; what ran before it stays committed.
void runScript(Database *database, const QString &script);

}  // namespace db
