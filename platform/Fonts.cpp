/*
 * Maps Tahoma and Arial to Liberation Sans through Qt's process-wide font substitution table.
 */
#include "platform/Fonts.h"

#include <QFont>

namespace platform {

void useStandInFonts()
{
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

}  // namespace platform
