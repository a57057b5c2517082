/*
 * Holds the decimal separator; choosing a point also resets LC_NUMERIC to "C".
 */
#include "platform/formatsettings.h"

#include <clocale>

char DecimalSeparator = '.';

void SetDecimalSeparator(char separator)
{
    DecimalSeparator = separator;
    if (separator == '.')
        std::setlocale(LC_NUMERIC, "C");
}
