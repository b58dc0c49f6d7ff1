#include "ui/regional.h"

#include <QLocale>

namespace chicago {

std::string SystemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty())
        return ".";
    return point.toStdString();
}

}  // namespace chicago
