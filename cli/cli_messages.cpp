#include "cli/cli_messages.h"

namespace chicago {

std::string CommandLineText(const TMessage& message)
{
    static const bool chinese = UserPrefersChinese();
    return chinese ? Translate(ChineseCatalog(), message) : message.English();
}

}  // namespace chicago
