/*
 * A test prompter that answers from two queues, m_answers for questions and m_fileNames for file
 * dialogs. It records every call as an Asked entry in m_asked, in call order. The constructor can
 * install it through setPrompter(). The destructor uninstalls it only when it is still the
 * installed prompter. The query methods filter that record afterwards.
 */
#include "platform/ScriptedPrompter.h"

namespace ui {

ScriptedPrompter::ScriptedPrompter(bool install)
{
    if (install) {
        setPrompter(this);
        m_installed = true;
    }
}

ScriptedPrompter::~ScriptedPrompter()
{
    // The check keeps a prompter installed later from being replaced by the real one when this one
    // is destroyed.
    if (m_installed && &prompter() == this)
        setPrompter(nullptr);
}

void ScriptedPrompter::queueAnswers(std::initializer_list<Answer> answers)
{
    for (Answer a : answers)
        m_answers.append(a);
}

Answer ScriptedPrompter::message(QWidget *, const QString &text, const QString &caption, Icon icon,
                                 Buttons buttons)
{
    Asked asked;
    asked.kind = Asked::Kind::Message;
    asked.text = text;
    asked.caption = caption;
    asked.icon = icon;
    asked.buttons = buttons;
    // Boxes with only OK are answered without touching the queue, so the queued answers stay lined
    // up with the questions.
    if (buttons == Buttons::Ok) {
        asked.answer = Answer::Ok;
    } else if (!m_answers.isEmpty()) {
        asked.answer = m_answers.takeFirst();
    } else {
        // With nothing queued the answer is No, and the entry is counted by unexpectedCount().
        asked.answer = Answer::No;
        asked.unexpected = true;
    }
    m_asked.append(asked);
    return asked.answer;
}

QString ScriptedPrompter::fileDialog(Asked::Kind kind, const QString &defaultSuffix, const QString &filter)
{
    Asked asked;
    asked.kind = kind;
    asked.defaultSuffix = defaultSuffix;
    asked.filter = filter;
    // A queued "" counts as cancelled but not as unexpected. An empty queue also gives "" and
    // Cancel, but is marked unexpected.
    if (!m_fileNames.isEmpty())
        asked.fileName = m_fileNames.takeFirst();
    else
        asked.unexpected = true;
    asked.answer = asked.fileName.isEmpty() ? Answer::Cancel : Answer::Ok;
    m_asked.append(asked);
    return asked.fileName;
}

QString ScriptedPrompter::saveFileName(QWidget *, const QString &defaultSuffix, const QString &filter,
                                       const QString &proposed)
{
    const QString answer = fileDialog(Asked::Kind::SaveFile, defaultSuffix, filter);
    // fileDialog() has just appended the entry for this call, so last() is that entry.
    m_asked.last().proposed = proposed;
    return answer;
}

QString ScriptedPrompter::openFileName(QWidget *, const QString &defaultSuffix, const QString &filter)
{
    return fileDialog(Asked::Kind::OpenFile, defaultSuffix, filter);
}

QVector<ScriptedPrompter::Asked> ScriptedPrompter::messages() const
{
    QVector<Asked> result;
    for (const Asked &a : m_asked)
        if (a.kind == Asked::Kind::Message)
            result.append(a);
    return result;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Asked &a : m_asked)
        if (a.kind == Asked::Kind::Message)
            result << a.text;
    return result;
}

ScriptedPrompter::Asked ScriptedPrompter::last() const
{
    const QVector<Asked> all = messages();
    // Only message boxes count here: after a message and then a save dialog, last() returns the
    // message.
    return all.isEmpty() ? Asked() : all.last();
}

int ScriptedPrompter::unexpectedCount() const
{
    int n = 0;
    for (const Asked &a : m_asked)
        n += a.unexpected ? 1 : 0;
    return n;
}

// The installed state is left as it is.
void ScriptedPrompter::clear()
{
    m_answers.clear();
    m_fileNames.clear();
    m_asked.clear();
}

}  // namespace ui
