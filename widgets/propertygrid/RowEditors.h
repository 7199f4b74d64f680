#pragma once
// The in-place editors of the property grid, one small class per kind.
//
// An editor only holds a value: the grid loads it from the dataset, and
// writes value() back through the dataset when the editor reports a finished
// choice (committed) or when the operator leaves the row.

#include "widgets/propertygrid/EditorProperties.h"

#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QSpinBox>
#include <QVariant>
#include <QWidget>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace db {
class Dataset;
class DataSource;
}

namespace widgets {

// True when two key values name the same row (1 == 1LL == "1").
bool sameKey(const QVariant &a, const QVariant &b);

// The rows of a look-up's list dataset as key -> text, read lazily and
// dropped whenever that dataset changes (reopened, select replaced, edited).
class LookupList : public QObject {
    Q_OBJECT
public:
    LookupList(db::DataSource *source, const QString &keyField, const QString &listField,
               QObject *parent = nullptr);

    int count() const;
    QVariant key(int index) const;
    QString text(int index) const;
    int indexOfKey(const QVariant &key) const;   // -1 when absent or NULL
    QString textForKey(const QVariant &key) const;

signals:
    void changed();

private:
    void bind(db::Dataset *dataset);
    void invalidate();
    void build() const;

    QPointer<db::DataSource> m_source;
    QPointer<db::Dataset> m_dataset;
    QString m_keyField;
    QString m_listField;
    QList<QMetaObject::Connection> m_connections;
    mutable bool m_built = false;
    mutable QVector<QVariant> m_keys;
    mutable QStringList m_texts;
};

// What a row shows when its editor is not open.
QString editorDisplayText(const EditorProperties &properties, const QVariant &value,
                          const LookupList *lookup = nullptr);

class RowEditor : public QWidget {
    Q_OBJECT
public:
    explicit RowEditor(const EditorProperties &properties, QWidget *parent = nullptr);

    const EditorProperties &properties() const { return m_properties; }

    // Loads a value from the dataset; the editor is unmodified afterwards.
    virtual void setValue(const QVariant &value) = 0;
    // The edited value; NULL is an invalid QVariant.
    virtual QVariant value() const = 0;
    // False when the typed text is no value at all (a half-typed date).
    virtual bool hasAcceptableInput() const { return true; }
    // Opens the drop-down of editors that have one.
    virtual void showPopup() {}
    virtual bool isPopupVisible() const { return false; }
    // Editors that use Up/Down themselves (spin buttons) keep them.
    virtual bool usesUpDownKeys() const { return false; }
    // The widget that takes the keyboard focus.
    virtual QWidget *focusWidget() const = 0;

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Blue values, optionally bold, as the grid shows them.
    virtual void setValueLook(const QColor &color, bool bold);
    // Typing stops at this many characters (the column's length); editors
    // of other than free text ignore it.
    virtual void setMaxLength(int) {}

signals:
    // A choice was made (list item, calendar day, spin button): write it now.
    void committed();
    // The ellipsis button was pressed.
    void buttonClicked();

protected:
    void markEdited() { m_modified = true; }
    void useFocusWidget(QWidget *w);
    // Alt+Down and F4 open the drop-down of editors with a popup of their own.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditorProperties m_properties;
    bool m_modified = false;
};

class TextEditor : public RowEditor {
    Q_OBJECT
public:
    explicit TextEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    QVariant value() const override;
    QWidget *focusWidget() const override;
    void setMaxLength(int length) override;
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }  // null without ellipsis

private:
    QLineEdit *m_edit;
    QToolButton *m_button = nullptr;
};

class DateTimePopup;

class DateTimeEditor : public RowEditor {
    Q_OBJECT
public:
    static constexpr const char *kMask = "99.99.9999 99:99;_";

    explicit DateTimeEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    QVariant value() const override;
    bool hasAcceptableInput() const override;
    void showPopup() override;
    bool isPopupVisible() const override;
    QWidget *focusWidget() const override;

    QLineEdit *lineEdit() const { return m_edit; }
    // Made when first needed: a form opens many date rows and drops few.
    DateTimePopup *popup();

    // The moment a masked text stands for; `ok` false for a half-typed or
    // impossible date. All blanks is NULL. A date without time is midnight.
    static QVariant parse(const QString &maskedText, bool *ok);

private:
    void choose(const QVariant &value);

    QLineEdit *m_edit;
    QToolButton *m_button;
    DateTimePopup *m_popup = nullptr;
    QVariant m_loaded;
};

// The calendar drop-down of the date editor, with "Temizle", "Şimdi", "Bugün".
class DateTimePopup : public QFrame {
    Q_OBJECT
public:
    explicit DateTimePopup(QWidget *parent = nullptr);
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *nowButton() const { return m_now; }
    QPushButton *todayButton() const { return m_today; }

signals:
    void dateClicked(QDate date);
    void clearClicked();
    void nowClicked();
    void todayClicked();

private:
    QCalendarWidget *m_calendar;
    QPushButton *m_clear;
    QPushButton *m_now;
    QPushButton *m_today;
};

class ComboEditor : public RowEditor {
    Q_OBJECT
public:
    explicit ComboEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    QVariant value() const override;
    void showPopup() override;
    bool isPopupVisible() const override;
    QWidget *focusWidget() const override;
    QComboBox *comboBox() const { return m_combo; }

protected:
    // The combo's item for a value; -1 when it has none.
    virtual int indexOf(const QVariant &value) const;
    virtual void fill() = 0;
    void refill();

    QComboBox *m_combo;
    QVariant m_current;
    bool m_popupShown = false;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class PickListEditor : public ComboEditor {
    Q_OBJECT
public:
    explicit PickListEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
protected:
    void fill() override;
};

class CodeListEditor : public ComboEditor {
    Q_OBJECT
public:
    explicit CodeListEditor(const EditorProperties &properties, QWidget *parent = nullptr);
protected:
    int indexOf(const QVariant &value) const override;
    void fill() override;
};

class LookupEditor : public ComboEditor {
    Q_OBJECT
public:
    LookupEditor(const EditorProperties &properties, LookupList *list, QWidget *parent = nullptr);
protected:
    int indexOf(const QVariant &value) const override;
    void fill() override;
private:
    QPointer<LookupList> m_list;
};

// A spin box that can stand empty for NULL and never goes below its minimum.
class NullableSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit NullableSpinBox(QWidget *parent = nullptr);
    bool isNull() const { return m_null; }
    QLineEdit *edit() const { return lineEdit(); }
    void setNull();
    void setNumber(int value);
    void stepBy(int steps) override;

signals:
    // A spin button, arrow key or wheel step (not typing).
    void stepped();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    StepEnabled stepEnabled() const override;

private:
    mutable bool m_null = false;
};

class SpinEditor : public RowEditor {
    Q_OBJECT
public:
    explicit SpinEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    QVariant value() const override;
    bool usesUpDownKeys() const override { return true; }
    QWidget *focusWidget() const override;
    NullableSpinBox *spinBox() const { return m_spin; }

private:
    NullableSpinBox *m_spin;
};

class MemoPopup;

class MemoEditor : public RowEditor {
    Q_OBJECT
public:
    explicit MemoEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    QVariant value() const override;
    void showPopup() override;
    bool isPopupVisible() const override;
    QWidget *focusWidget() const override;
    QPlainTextEdit *textEdit() const;
    // Closes the drop-down keeping (accept) or dropping what was typed in it.
    void closePopup(bool accept);

private:
    QLineEdit *m_line;
    QToolButton *m_button;
    MemoPopup *m_popup;
    QString m_text;
    bool m_null = true;
};

class MemoPopup : public QFrame {
    Q_OBJECT
public:
    explicit MemoPopup(QWidget *parent = nullptr);
    QPlainTextEdit *textEdit() const { return m_edit; }
    void setCancelled(bool c) { m_cancelled = c; }
    bool isCancelled() const { return m_cancelled; }
signals:
    void closed();
protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
private:
    QPlainTextEdit *m_edit;
    bool m_cancelled = false;
};

class FormattedEditor : public RowEditor {
    Q_OBJECT
public:
    explicit FormattedEditor(const EditorProperties &properties, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    QVariant value() const override { return m_value; }
    QWidget *focusWidget() const override;
private:
    QLabel *m_label;
    QVariant m_value;
};

// The one factory: the editor for a kind. `lookup` is the row's list for
// EditorKind::Lookup (the grid keeps one per row).
RowEditor *createRowEditor(const EditorProperties &properties, LookupList *lookup,
                           QWidget *parent = nullptr);

}  // namespace widgets
