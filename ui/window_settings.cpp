#include "ui/window_settings.h"

namespace chicago {

std::unique_ptr<QSettings> OpenWindowSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("chicago-storm"),
                                       QStringLiteral("chicago-storm"));
}

}  // namespace chicago
