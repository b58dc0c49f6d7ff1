// Linked into a test build of a program (never into the shipped one): the
// fault point that CHICAGO_PLANTED_FAULT names throws there, a standard
// exception ("WHERE" or "WHERE:std"), or one of no standard kind
// ("WHERE:other").
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/last_resort.h"

namespace {

void ThrowWhereNamed(const char* where)
{
    const char* named = std::getenv("CHICAGO_PLANTED_FAULT");
    if (named == nullptr)
        return;
    const std::string plan = named;
    const std::string place = plan.substr(0, plan.find(':'));
    if (place != where)
        return;
    if (plan == place + ":other")
        throw 42;
    throw std::logic_error(std::string("a fault planted at ") + where + "\nover two lines");
}

const bool kHooked = (chicago::SetFaultHook(ThrowWhereNamed), true);

}  // namespace
