#include "ui/desktop.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "platform/errors.h"
#include "ui/dialogs.h"
#include "ui/main_form.h"
#include "ui/window_settings.h"

namespace chicago {

namespace {

constexpr const char* kRecentKey = "formula/recent";
constexpr const char* kGuideName = "chicago-storm-guide.html";
constexpr const char* kFieldsOption = "--fields";

// One spelling of a file, so that the list holds it once.
QString SamePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool SameFile(const QString& a, const QString& b)
{
#ifdef _WIN32
    return SamePath(a).compare(SamePath(b), Qt::CaseInsensitive) == 0;
#else
    return SamePath(a) == SamePath(b);
#endif
}

void StoreRecent(const QStringList& list)
{
    OpenWindowSettings()->setValue(QString::fromUtf8(kRecentKey), list);
}

}  // namespace

QStringList RecentFormulas()
{
    QStringList list = OpenWindowSettings()->value(QString::fromUtf8(kRecentKey)).toStringList();
    list.removeAll(QString());
    while (list.size() > kRecentFormulaCount)
        list.removeLast();
    return list;
}

void RememberFormula(const QString& path)
{
    QStringList list = RecentFormulas();
    list.removeIf([&](const QString& kept) { return SameFile(kept, path); });
    list.prepend(QDir::toNativeSeparators(SamePath(path)));
    while (list.size() > kRecentFormulaCount)
        list.removeLast();
    StoreRecent(list);
}

void ForgetFormula(const QString& path)
{
    QStringList list = RecentFormulas();
    list.removeIf([&](const QString& kept) { return SameFile(kept, path); });
    StoreRecent(list);
}

QStringList& UserGuideFolders()
{
    static QStringList folders = [] {
        const QString here = QCoreApplication::applicationDirPath();
        return QStringList{here, here + QStringLiteral("/../share/doc/chicago-storm")};
    }();
    return folders;
}

QString UserGuidePath()
{
    for (const QString& folder : UserGuideFolders()) {
        const QString candidate = QDir(folder).filePath(QString::fromUtf8(kGuideName));
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

void OpenUserGuide()
{
    const QString path = UserGuidePath();
    if (path.isEmpty())
        throw EException("用户手册 " + std::string(kGuideName) + " 不在程序旁边（" +
                         QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "）");
    if (!UrlOpener()(QUrl::fromLocalFile(path)))
        throw EException("无法打开用户手册 " + QDir::toNativeSeparators(path).toStdString());
}

QAction* MakeHelpAction(QWidget& window)
{
    auto* help = new QAction(QStringLiteral("帮助(&H)"), &window);
    help->setObjectName(QStringLiteral("HelpAction"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(help, &QAction::triggered, &window, [] { RunUserCommand(OpenUserGuide); });
    window.addAction(help);
    return help;
}

QString AboutText()
{
    return QStringLiteral("<p><b>芝加哥雨型生成器</b> %1</p>"
                          "<p>按芝加哥雨型生成设计暴雨过程线, 导出 CSV、SWMM、IDF 校核表、图片与设计报告; "
                          "拟合暴雨强度公式。</p>"
                          "<p>许可证: GPL-3.0 (程序随附 LICENSE)。本程序链接 Qt (GPL-3.0 / LGPL-3.0), "
                          "其余第三方部分的许可见 THIRD-PARTY-NOTICES。</p>"
                          "<p>源代码: 与本程序同一发布页面的 chicago-storm-%1-source.tar.xz "
                          "(本项目、所用 Qt 源代码与补丁、构建脚本)。</p>"
                          "<p>Olmaren 设计编写</p>")
        .arg(QStringLiteral(CHICAGO_VERSION));
}

void ShowAbout(QWidget& parent)
{
    QMessageBox box(&parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QStringLiteral("关于芝加哥雨型生成器"));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    box.setText(AboutText());
    box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

TUrlOpener& UrlOpener()
{
    static TUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

void OpenContainingFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!UrlOpener()(QUrl::fromLocalFile(folder)))
        throw EException("无法打开文件夹 " + QDir::toNativeSeparators(folder).toStdString());
}

QStringList NewStormArguments(const TStormTexts& texts)
{
    QStringList arguments{QString::fromUtf8(kFieldsOption)};
    for (const std::string* text : {&texts.A, &texts.b, &texts.c, &texts.n, &texts.P, &texts.T, &texts.r})
        arguments << QString::fromStdString(*text);
    return arguments;
}

void FillFieldsFromArguments(TMainForm& form, const QStringList& arguments)
{
    const std::optional<TStormTexts> texts = FieldsFromArguments(arguments);
    if (!texts)
        return;
    QLineEdit* fields[] = {form.Value_A, form.Value_b, form.Value_c, form.Value_n,
                           form.Value_P, form.Value_T, form.Value_r};
    const std::string* values[] = {&texts->A, &texts->b, &texts->c, &texts->n, &texts->P, &texts->T, &texts->r};
    for (std::size_t i = 0; i < 7; ++i)
        fields[i]->setText(QString::fromStdString(*values[i]));
}

std::optional<TStormTexts> FieldsFromArguments(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QString::fromUtf8(kFieldsOption));
    if (at < 0 || arguments.size() < at + 8)
        return std::nullopt;
    TStormTexts texts;
    std::string* fields[] = {&texts.A, &texts.b, &texts.c, &texts.n, &texts.P, &texts.T, &texts.r};
    for (qsizetype i = 0; i < 7; ++i)
        *fields[i] = arguments[at + 1 + i].toStdString();
    return texts;
}

TProgramStarter& ProgramStarter()
{
    static TProgramStarter starter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments, QDir::currentPath());
    };
    return starter;
}

void StartNewStorm(const TStormTexts& texts)
{
    const QString program = QCoreApplication::applicationFilePath();
    if (!ProgramStarter()(program, NewStormArguments(texts)))
        throw EException("无法启动 " + QDir::toNativeSeparators(program).toStdString());
}

std::optional<QString> DroppedFile(const QMimeData& data, const std::vector<QString>& suffixes)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    const QString name = QFileInfo(path).fileName();
    for (const QString& wanted : suffixes)
        if (name.endsWith(QLatin1Char('.') + wanted, Qt::CaseInsensitive))
            return path;
    return std::nullopt;
}

namespace {

class TFileDrops : public QObject {
public:
    TFileDrops(QWidget& target, std::vector<QString> suffixes, std::function<void(const QString&)> open,
               std::function<bool()> taking)
        : QObject(&target), suffixes_(std::move(suffixes)), open_(std::move(open)), taking_(std::move(taking))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = DroppedFile(*drop->mimeData(), suffixes_);
        if (!path || (taking_ && !taking_()))
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            QTimer::singleShot(0, this, [this, file = *path] { open_(file); });
        return true;
    }

private:
    std::vector<QString> suffixes_;
    std::function<void(const QString&)> open_;
    std::function<bool()> taking_;
};

}  // namespace

void AcceptFileDrops(QWidget& target, std::vector<QString> suffixes, std::function<void(const QString&)> open,
                     std::function<bool()> taking)
{
    auto* drops = new TFileDrops(target, std::move(suffixes), std::move(open), std::move(taking));
    target.setAcceptDrops(true);
    target.installEventFilter(drops);
    for (QWidget* child : target.findChildren<QWidget*>())
        child->installEventFilter(drops);
}

}  // namespace chicago
