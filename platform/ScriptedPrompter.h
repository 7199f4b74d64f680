#pragma once
// A prompter for tests: answers questions from a queue, hands out queued
// file names, and records everything it was asked.
//
//   ui::ScriptedPrompter prompter;          // installed until destroyed
//   prompter.queueAnswers({ui::Answer::Yes});
//   ... run the handler ...
//   QCOMPARE(prompter.texts(), QStringList{"Kaydı silmek istiyor musunuz?"});
//
// Only questions (Yes/No, Yes/No/Cancel) take answers from the queue; boxes with just OK are
// answered Ok at once (they leave nothing to decide), so an unexpected error
// box never eats the answer meant for the next question. A question with the
// queue empty is answered No and marked unexpected.

#include "platform/Messages.h"

#include <QStringList>
#include <QVector>
#include <initializer_list>

namespace ui {

class ScriptedPrompter : public Prompter {
public:
    struct Asked {
        enum class Kind { Message, SaveFile, OpenFile };
        Kind kind = Kind::Message;
        QString text;
        QString caption;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString defaultSuffix;   // file dialogs
        QString filter;          // file dialogs, as the caller gave it
        QString proposed;        // save dialogs: the path they started on
        Answer answer = Answer::Ok;
        QString fileName;        // file dialogs: what was answered ("" = cancelled)
        bool unexpected = false; // nothing was queued for it
    };

    // Installs itself as the prompter unless `install` is false; the
    // destructor puts the real one back.
    explicit ScriptedPrompter(bool install = true);
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    void queueAnswer(Answer answer) { m_answers.append(answer); }
    void queueAnswers(std::initializer_list<Answer> answers);
    // "" answers a file dialog as cancelled.
    void queueFileName(const QString &fileName) { m_fileNames.append(fileName); }

    Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon,
                   Buttons buttons) override;
    QString saveFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter,
                         const QString &proposed = QString()) override;
    QString openFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter) override;

    const QVector<Asked> &asked() const { return m_asked; }
    // The message boxes only (file dialogs left out).
    QVector<Asked> messages() const;
    QStringList texts() const;              // texts of the message boxes, in order
    int count() const { return int(messages().size()); }
    Asked last() const;                     // the last message box (default-constructed if none)
    int unexpectedCount() const;
    // Answers and file names queued but never asked for.
    int pendingAnswers() const { return int(m_answers.size()); }
    int pendingFileNames() const { return int(m_fileNames.size()); }
    void clear();                           // forgets the record and the queues

private:
    QString fileDialog(Asked::Kind kind, const QString &defaultSuffix, const QString &filter);

    QVector<Answer> m_answers;
    QStringList m_fileNames;
    QVector<Asked> m_asked;
    bool m_installed = false;
};

}  // namespace ui
