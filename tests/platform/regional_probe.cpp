// Prints, one a line, the decimal separator QLocale::system() gives the
// windows and the one the command line reads, under this process's
// environment. QLocale::system() reads the environment once, so each
// setting needs a process of its own.
#include <QLocale>

#include <cstdio>

#include "platform/regional.h"

int main()
{
    std::printf("%s\n%s\n", QLocale::system().decimalPoint().toUtf8().constData(),
                chicago::RegionalDecimalSeparator().c_str());
    return 0;
}
