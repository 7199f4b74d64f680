/*
 * Splits a schema script into statements and runs each on a connection. scriptStatements walks the
 * text once, copying comments and quoted text whole so that a terminator inside them never ends a
 * statement. head() reduces a statement to its capitalised, comment-free words, which decide
 * whether it changes the terminator, commits, is a setting or goes to the engine. runScript uses
 * one Transaction object throughout, and each commit ends one unit of work.
 */
#include "data/fb/SqlScript.h"

#include "data/fb/Firebird.h"

#include <QRegularExpression>

namespace db {

namespace {

// The statement's words without comments, in capitals, blanks joined:
// what decides how the statement is run.
QString head(const QString &statement)
{
    // Non-greedy, so two block comments are removed separately and the words between them stay.
    // The option lets a block comment span lines.
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/|--[^\n]*)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString text = statement;
    text.remove(comments);
    return text.simplified().toUpper();
}

// The statement from its first word on: the comments before it describe it
// for the reader of the script, and the engine (and our parameter reading,
// which leaves definitions alone by their first word) must see the word.
QString fromFirstWord(const QString &statement)
{
    // Anchored at the start: only blanks and comments before the first word are removed, and
    // comments later in the statement stay.
    static const QRegularExpression leading(QStringLiteral(R"(^(\s|/\*.*?\*/|--[^\n]*)*)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString text = statement;
    text.remove(leading);
    return text;
}

}  // namespace

QStringList scriptStatements(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto finish = [&] {
        const QString words = head(current);
        if (words.startsWith(QLatin1String("SET TERM "))) {
            // For example, "SET TERM ^ ;" ends at the old ";", its words are "SET TERM ^", and the
            // terminator becomes "^". "SET TERM ; ^" later switches it back.
            terminator = words.mid(9).trimmed();
        } else if (!words.isEmpty()) {
            // Reached only when something besides comments and blanks is left, so an empty piece
            // (two terminators in a row, or one at the very end) yields no statement.
            statements << current.trimmed();
        }
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        // Comments and quoted text are copied whole.
        qsizetype end = -1;
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            end = script.indexOf(QLatin1String("*/"), i + 2);
            // A block comment that is never closed runs to the end of the script.
            end = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            end = script.indexOf(QLatin1Char('\n'), i);
            // The newline itself is not copied here; the normal path handles it.
            end = end < 0 ? n : end;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = i + 1;
            while (end < n) {
                if (script[end] == c) {
                    if (end + 1 < n && script[end + 1] == c) {
                        end += 2;  // a doubled quote stands for itself
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        }
        if (end >= 0) {
            current += script.mid(i, end - i);
            i = end;
            continue;
        }
        // Checked only outside comments and quotes. A terminator of several characters must match
        // whole.
        if (script.mid(i, terminator.size()) == terminator) {
            finish();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    // Text after the last terminator is a statement too.
    finish();
    return statements;
}

void runScript(Database *database, const QString &script)
{
    const QStringList statements = scriptStatements(script);
    Transaction transaction(database);
    for (qsizetype k = 0; k < statements.size(); ++k) {
        const QString &statement = statements[k];
        const QString words = head(statement);
        try {
            // Every statement is already committed after it runs, so the script's own COMMIT finds
            // nothing running.
            if (words == QLatin1String("COMMIT") || words == QLatin1String("COMMIT WORK")) {
                transaction.commit();
                continue;
            }
            if (words.startsWith(QLatin1String("SET "))) {
                if (words == QLatin1String("SET SQL DIALECT 3"))
                    continue;
                throw Error(QStringLiteral("The script's setting is not supported here: %1").arg(words));
            }
            execute(&transaction, fromFirstWord(statement));
            // Committing after each statement lets a later definition see the earlier ones. A
            // failure later leaves these committed.
            transaction.commit();
        } catch (Error &e) {
            // Only the failing statement's work is rolled back. The hint numbers statements from 1
            // and shows at most 80 characters of their words.
            transaction.rollback();
            e.addHint(QStringLiteral("Betiğin %1. komutu: %2").arg(k + 1).arg(words.left(80)));
            throw;
        }
    }
}

}  // namespace db
