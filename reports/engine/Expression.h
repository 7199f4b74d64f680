#pragma once
// Expressions of report templates: what stands between "[" and "]" in a
// text object, a group condition, a picture's field.
//
//   Fr_Rapor_Ust."ADI_SOYADI"            a field of a dataset (quotes optional for plain names)
//   Page#  TotalPages#  Line#  Date  Time   report variables
//   SUM(Fr_Rapor_Ust."SURE")  COUNT()  MIN(..)  MAX(..)  AVG(..)
//                                       over the rows of the band's scope: the group in group
//                                       bands, the page in the page footer, else the whole list
//   IIF(cond, a, b)  DATE(x)  UPPER(s)  LOWER(s)  TRIM(s)
//   FORMATFLOAT(',0.00', x)  FORMATDATETIME('dd.MM.yyyy', x)
//   'text' (a quote doubled inside), numbers, + - * /, = <> < > <= >=, and or not, ( )
//
// Parsing happens once per template object; evaluating asks an
// ExpressionContext for field values, variables and aggregates.

#include "reports/tables/TableSource.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace reports {

enum class Aggregate { Sum, Count, Min, Max, Avg };

class Expression;

// What an expression asks of the report while it is evaluated. Raises
// ReportError for a dataset or field that does not exist.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    virtual QVariant field(const QString &dataset, const QString &field) = 0;
    // Page#, TotalPages#, Line#, Date, Time
    virtual QVariant variable(const QString &name) = 0;
    // `argument` is null for COUNT().
    virtual QVariant aggregate(Aggregate kind, const Expression *argument) = 0;
};

class Expression {
public:
    struct Node;

    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);

    // Throws ReportError ("... anlaşılamadı") with the position of the fault.
    static Expression parse(const QString &text);
    static Expression fromNode(const QString &source, std::shared_ptr<const Node> root);
    QVariant evaluate(ExpressionContext &context) const;

    QString source() const { return m_source; }
    // A bare field reference (dataset and field), nothing around it.
    bool isField(QString *dataset = nullptr, QString *field = nullptr) const;
    // Uses TotalPages#, which is known only when every page is made.
    bool usesTotalPages() const;
    bool usesAggregate() const;

    // The variables an expression may name.
    static bool isVariable(const QString &name);

private:
    QString m_source;
    std::shared_ptr<const Node> m_root;
};

// A text with expressions in square brackets: "Sayfa [Page#] / [TotalPages#]".
class TextTemplate {
public:
    struct Segment {
        QString literal;         // text as it stands, when expression is empty
        std::shared_ptr<Expression> expression;
    };

    TextTemplate() = default;
    // Throws ReportError for an unclosed bracket or an expression that cannot be parsed.
    static TextTemplate parse(const QString &text);

    const QVector<Segment> &segments() const { return m_segments; }
    bool isConstant() const;                     // no expressions at all
    // The one expression when the text is exactly "[...]", else null.
    const Expression *single() const;
    bool usesTotalPages() const;

private:
    QVector<Segment> m_segments;
};

// Value helpers shared by the evaluator and the formats; numbers are what
// the table writers take as numbers.
using tables::isNumber;
bool isEmptyValue(const QVariant &value);
// -1, 0, 1: numbers by value, dates and times in time, text as text; empty
// values come first and equal only each other.
int compareValues(const QVariant &a, const QVariant &b);

}  // namespace reports
