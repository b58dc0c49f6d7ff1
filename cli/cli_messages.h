// What the command line says, in the user's language: Chinese where the
// locale names Chinese (zh_CN.UTF-8, LANGUAGE=zh_CN, a Chinese Windows),
// English otherwise, from the catalog built into the program; --lang zh|en
// chooses it for one command whatever the locale says.
#pragma once

#include <optional>
#include <string>

#include "platform/messages.h"

namespace chicago {

std::string CommandLineText(const TMessage& message);

// The language of the command line's messages: --lang's while one is alive
// (a command run in process ends with the user's again), else the user's.
class TCommandLineLanguage {
public:
    explicit TCommandLineLanguage(std::optional<TLanguage> chosen);
    ~TCommandLineLanguage();
    TCommandLineLanguage(const TCommandLineLanguage&) = delete;
    TCommandLineLanguage& operator=(const TCommandLineLanguage&) = delete;

private:
    std::optional<TLanguage> before_;
};

// The language CommandLineText speaks now.
TLanguage CommandLineLanguage();

}  // namespace chicago
