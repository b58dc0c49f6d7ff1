#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/errors.h"

namespace chicago {

namespace {

bool Install(QCoreApplication& app, const QString& file)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(file)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

bool InstallTranslations(QCoreApplication& app)
{
    // Qt's own: built in where the program travels alone (Windows), the
    // system's where Qt is the system's.
    if (!Install(app, QStringLiteral(":/translations/qtbase_zh_CN.qm")))
        Install(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
    const bool window = Install(app, QStringLiteral(":/translations/chicago-storm-window_zh_CN.qm"));
    const bool shared = Install(app, QStringLiteral(":/translations/chicago-storm_zh_CN.qm"));
    return window && shared;
}

QString WindowText(const TMessage& message)
{
    // The shared catalog has no context: its keys are the patterns alone.
    const QString pattern = QCoreApplication::translate("", message.pattern.c_str());
    return QString::fromStdString(message.where + FillPattern(pattern.toStdString(), message.args));
}

QString FieldText(const TMessage& message)
{
    if (message.pattern != kInvalidFloatPattern || message.args.size() != 1)
        return WindowText(message);
    const QString typed = QString::fromStdString(message.args.front());
    const QString said = typed.trimmed().isEmpty()
                             ? QCoreApplication::translate("chicago", "a number is needed")
                             : QCoreApplication::translate("chicago", "'%1' is not a number").arg(typed);
    return QString::fromStdString(message.where) + said;
}

}  // namespace chicago
