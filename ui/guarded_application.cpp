#include "ui/guarded_application.h"

#include "platform/last_resort.h"
#include "ui/dialogs.h"

namespace chicago {

std::string WindowInternalErrorText()
{
    const std::string english = InternalErrorText();
    const std::string what = english.substr(english.find(": ") + 2);
    return QCoreApplication::translate("chicago", "internal error: %1").arg(QString::fromStdString(what)).toStdString();
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        FaultPoint("window-event");
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::string message = WindowInternalErrorText();
        try {
            ShowErrorBox(message);
        } catch (...) {
            // Nothing is left to tell the user with.
        }
    }
    return false;
}

}  // namespace chicago
