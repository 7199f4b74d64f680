#pragma once
// What the general error box shows for an error: a headline in words the
// operator can act on and, under it, the technical detail (the database
// engine's own text, for instance). Errors that know better than their
// what() text implement this; the box shows what() for any other exception.
//
// Header only and Qt Core only: the data layer implements it without
// depending on the widgets.

#include <QString>

namespace ui {

class OperatorError {
public:
    virtual ~OperatorError() = default;
    virtual QString headline() const = 0;
    virtual QString detail() const = 0;
    // True when the same event has already been put before the operator (a
    // lost connection met again before the next action reconnects): the box
    // stays closed, the handler still stops.
    virtual bool alreadyShown() const { return false; }
    virtual void markShown() const {}
};

}  // namespace ui
