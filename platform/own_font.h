// The program's own Chinese face, carried with it for systems that have no
// Chinese face of their own (chart/fonts.h chooses the faces): its names,
// and what a picture or report says when it cannot draw its text. Here, with
// no Qt, so that the command line says it as the drawing side does.
#pragma once

#include "platform/messages.h"

namespace chicago {

inline constexpr const char* kOwnFontFamily = "WenQuanYi Micro Hei";
inline constexpr const char* kOwnFontFile = "wqy-microhei.ttc";

inline TMessage TextCannotBeDrawn()
{
    return TMessage("the text cannot be drawn: the font %1 (%2) is missing and the system has no Chinese font",
                    {kOwnFontFamily, kOwnFontFile});
}

}  // namespace chicago
