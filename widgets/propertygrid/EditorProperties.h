#pragma once
// How a property-grid row edits and shows its field. The windows describe a
// row with one of the short constructors below; the grid builds the editor
// from it when the row gets the focus (see createRowEditor).

#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class DataSource;
}

namespace widgets {

enum class EditorKind {
    Text,        // plain text; empty text is NULL
    ButtonText,  // text with an ellipsis button (opens an archive and the like)
    DateTime,    // dd.MM.yyyy HH:mm through an input mask, or a calendar drop-down
    Lookup,      // drop-down over another dataset: shows listField, stores keyField
    PickList,    // fixed list of texts, stores the text
    CodeList,    // fixed list of texts, stores the code beside each text
    Spin,        // whole number with spin buttons and a smallest value
    Memo,        // long text, edited in a drop-down
    Formatted,   // read only: the value in a display format (",0.00 Saat")
};

struct EditorProperties {
    EditorKind kind = EditorKind::Text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Text: a password, typed and shown masked.
    bool masked = false;

    // Lookup
    QPointer<db::DataSource> listSource;
    QString keyField = QStringLiteral("ID");
    QString listField;

    // PickList
    QStringList items;

    // CodeList: text shown, code stored
    QVector<QPair<QString, QVariant>> codes;

    // Spin
    int minimum = 0;
    int maximum = 999999999;

    // Formatted (numbers); empty: the dataset's own display text
    QString displayFormat;

    // ButtonText: called after the row's pending text has been written
    std::function<void()> onButtonClick;

    static EditorProperties text();
    static EditorProperties password();
    static EditorProperties buttonText(std::function<void()> onClick = {});
    static EditorProperties dateTime();
    static EditorProperties lookup(db::DataSource *listSource, const QString &listField,
                                   const QString &keyField = QStringLiteral("ID"));
    static EditorProperties pickList(const QStringList &items);
    static EditorProperties codeList(const QVector<QPair<QString, QVariant>> &codes);
    static EditorProperties spin(int minimum, int maximum = 999999999);
    static EditorProperties memo();
    static EditorProperties formatted(const QString &displayFormat = QString());
};

}  // namespace widgets
