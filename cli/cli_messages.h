// What the command line says, in the user's language: Chinese where the
// locale names Chinese (zh_CN.UTF-8, LANGUAGE=zh_CN, a Chinese Windows),
// English otherwise, from the catalog built into the program.
#pragma once

#include <string>

#include "platform/messages.h"

namespace chicago {

std::string CommandLineText(const TMessage& message);

}  // namespace chicago
