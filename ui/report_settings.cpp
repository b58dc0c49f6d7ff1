#include "ui/report_settings.h"

namespace chicago {

std::unique_ptr<QSettings> ReportSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("chicago-storm"),
                                       QStringLiteral("chicago-storm"));
}

}  // namespace chicago
