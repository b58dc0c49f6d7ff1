#include "cli/cli_messages.h"

namespace chicago {

namespace {

std::optional<TLanguage> chosenLanguage;

}  // namespace

TLanguage CommandLineLanguage()
{
    static const TLanguage user = UserPrefersChinese() ? TLanguage::Chinese : TLanguage::English;
    return chosenLanguage.value_or(user);
}

TCommandLineLanguage::TCommandLineLanguage(std::optional<TLanguage> chosen) : before_(chosenLanguage)
{
    if (chosen)
        chosenLanguage = chosen;
}

TCommandLineLanguage::~TCommandLineLanguage() { chosenLanguage = before_; }

std::string CommandLineText(const TMessage& message) { return MessageIn(CommandLineLanguage(), message); }

}  // namespace chicago
