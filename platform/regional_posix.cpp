#include "platform/regional.h"

#include <cstdlib>

namespace chicago {

namespace {

const char* NonEmptyVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string RegionalDecimalSeparator()
{
    const char* name = NonEmptyVariable("LC_ALL");
    if (name == nullptr)
        name = NonEmptyVariable("LC_NUMERIC");
    if (name == nullptr)
        name = NonEmptyVariable("LANG");
    if (name == nullptr)
        name = "C";
    return DecimalSeparatorForLocaleName(name);
}

}  // namespace chicago
