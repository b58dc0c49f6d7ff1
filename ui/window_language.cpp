#include "ui/window_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include "ui/string_grid.h"
#include "ui/translations.h"
#include "ui/window_settings.h"

namespace chicago {

namespace {

constexpr const char* kContext = "chicago";
const QString kSettingsKey = QStringLiteral("window/language");

TLanguage current = TLanguage::Chinese;

// The fixed texts built from pieces: their Chinese pattern, the pieces'
// places (%1 ..), and how to find them in a text.
struct TTextPattern {
    const char* pattern;
    const char* match;
};
const TTextPattern kPatterns[] = {
    {"重现期%1年，降雨历时%2分钟，累计雨量为%3毫米.", "^重现期(.*)年，降雨历时(.*)分钟，累计雨量为(.*)毫米\\.$"},
    {"用户手册 %1 不在程序旁边（%2）", "^用户手册 (.*) 不在程序旁边（(.*)）$"},
    {"无法打开用户手册 %1", "^无法打开用户手册 (.*)$"},
    {"无法打开文件夹 %1", "^无法打开文件夹 (.*)$"},
    {"无法启动 %1", "^无法启动 (.*)$"},
    // The about box, its version twice.
    {"<p><b>芝加哥雨型生成器</b> %1</p><p>按芝加哥雨型生成设计暴雨过程线, 导出 CSV、SWMM、IDF 校核表、图片与设计报告; 拟合暴雨强度公式。</p><p>许可证: GPL-3.0 (程序随附 LICENSE)。本程序链接 Qt (GPL-3.0 / LGPL-3.0), 其余第三方部分的许可见 THIRD-PARTY-NOTICES。</p><p>源代码: 与本程序同一发布页面的 chicago-storm-%1-source.tar.xz (本项目、所用 Qt 源代码与补丁、构建脚本)。</p><p>Olmaren 设计编写</p>",
     "^<p><b>芝加哥雨型生成器</b>\\ (.*?)</p><p>按芝加哥雨型生成设计暴雨过程线,\\ 导出\\ CSV、SWMM、IDF\\ 校核表、图片与设计报告;\\ 拟合暴雨强度公式。</p><p>许可证:\\ GPL\\-3\\.0\\ \\(程序随附\\ LICENSE\\)。本程序链接\\ Qt\\ \\(GPL\\-3\\.0\\ /\\ LGPL\\-3\\.0\\),\\ 其余第三方部分的许可见\\ THIRD\\-PARTY\\-NOTICES。</p><p>源代码:\\ 与本程序同一发布页面的\\ chicago\\-storm\\-\\1\\-source\\.tar\\.xz\\ \\(本项目、所用\\ Qt\\ 源代码与补丁、构建脚本\\)。</p><p>Olmaren\\ 设计编写</p>$"},
};

// A text of the windows in the windows' language: a fixed text by the catalog, one
// built from a pattern by the pattern's translation with its pieces as
// they are; any other text as it is.
QString Translated(const QString& source)
{
    // The fixed texts are written in Chinese: in Chinese each stays as the
    // program set it.
    if (source.isEmpty() || current == TLanguage::Chinese)
        return source;
    const QString whole = QCoreApplication::translate(kContext, source.toUtf8().constData());
    if (whole != source)
        return whole;
    for (const TTextPattern& p : kPatterns) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(p.match)).match(source);
        if (!m.hasMatch())
            continue;
        QString text = QCoreApplication::translate(kContext, p.pattern);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            text = text.arg(m.captured(i));
        return text;
    }
    // Lines each on their own.
    if (source.contains(QLatin1Char('\n'))) {
        QStringList lines = source.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = Translated(line);
        return lines.join(QLatin1Char('\n'));
    }
    // A caption and what follows it, "表格文件: a table file is needed",
    // "城市：深圳市": the caption translated, the rest as it is. The
    // caption with its colon ("编制：") first, where a field's label and a
    // step's name are the same word.
    for (const QString& colon : {QStringLiteral(": "), QStringLiteral("：")}) {
        const qsizetype at = source.indexOf(colon);
        if (at <= 0)
            continue;
        const QString rest = source.mid(at + colon.size()).trimmed();
        const QString withColon = source.left(at) + QStringLiteral("：");
        const QString step = QCoreApplication::translate(kContext, withColon.toUtf8().constData());
        if (step != withColon)
            return step + QLatin1Char(' ') + rest;
        const QString caption = source.left(at);
        const QString translated = QCoreApplication::translate(kContext, caption.toUtf8().constData());
        if (translated != caption)
            return translated + QStringLiteral(": ") + rest;
    }
    return source;
}

// One text of an object shown in the language: its source is kept beside
// it (the text as the program set it), so that the text can be shown in
// either language again; a text the program has set since is the new
// source.
template <typename Get, typename Set>
void Show(QObject& object, const char* key, Get get, Set set)
{
    const QByteArray sourceKey = QByteArray("chicagoSource.") + key;
    const QByteArray shownKey = QByteArray("chicagoShown.") + key;
    const QString now = get();
    QString source = object.property(sourceKey.constData()).toString();
    if (now != object.property(shownKey.constData()).toString() || source.isEmpty())
        source = now;
    const QString shown = Translated(source);
    object.setProperty(sourceKey.constData(), source);
    object.setProperty(shownKey.constData(), shown);
    if (shown != now)
        set(shown);
}

void ShowAction(QAction& action)
{
    Show(action, "text", [&] { return action.text(); }, [&](const QString& t) { action.setText(t); });
    Show(action, "toolTip", [&] { return action.toolTip(); }, [&](const QString& t) { action.setToolTip(t); });
    if (QMenu* sub = action.menu())
        for (QAction* a : sub->actions())
            ShowAction(*a);
}

void ShowChart(QChart& chart)
{
    Show(chart, "title", [&] { return chart.title(); }, [&](const QString& t) { chart.setTitle(t); });
    for (QAbstractAxis* axis : chart.axes())
        Show(*axis, "title", [&] { return axis->titleText(); }, [&](const QString& t) { axis->setTitleText(t); });
}

// Every text a widget shows: one case a kind of widget.
void ShowWidget(QWidget& w)
{
    Show(w, "windowTitle", [&] { return w.windowTitle(); }, [&](const QString& t) { w.setWindowTitle(t); });
    Show(w, "toolTip", [&] { return w.toolTip(); }, [&](const QString& t) { w.setToolTip(t); });
    // Drawn by the widget itself (the status bar's panel) as well as read out.
    Show(w, "accessibleName", [&] { return w.accessibleName(); }, [&](const QString& t) {
        w.setAccessibleName(t);
        w.update();
    });
    if (auto* label = qobject_cast<QLabel*>(&w))
        Show(w, "text", [&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
    if (auto* button = qobject_cast<QAbstractButton*>(&w))
        Show(w, "text", [&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
    if (auto* box = qobject_cast<QGroupBox*>(&w))
        Show(w, "title", [&] { return box->title(); }, [&](const QString& t) { box->setTitle(t); });
    if (auto* edit = qobject_cast<QLineEdit*>(&w))
        Show(w, "placeholder", [&] { return edit->placeholderText(); },
             [&](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* combo = qobject_cast<QComboBox*>(&w))
        for (int i = 0; i < combo->count(); ++i) {
            const QByteArray key = "item" + QByteArray::number(i);
            Show(w, key.constData(), [&] { return combo->itemText(i); },
                 [&](const QString& t) { combo->setItemText(i, t); });
        }
    if (auto* tabs = qobject_cast<QTabWidget*>(&w))
        for (int i = 0; i < tabs->count(); ++i) {
            const QByteArray key = "tab" + QByteArray::number(i);
            Show(w, key.constData(), [&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
        }
    if (auto* grid = qobject_cast<TStringGrid*>(&w))
        for (int column = 0; column < TGridModel::kColumnCount; ++column) {
            const QByteArray key = "header" + QByteArray::number(column);
            Show(w, key.constData(), [&] { return QString::fromStdString(grid->Model().Cell(column, 0)); },
                 [&](const QString& t) {
                     grid->Model().SetCell(column, 0, t.toStdString());
                     grid->viewport()->update();
                 });
        }
    if (auto* view = qobject_cast<QChartView*>(&w); view != nullptr && view->chart() != nullptr)
        ShowChart(*view->chart());
    for (QAction* action : w.actions())
        ShowAction(*action);
}

// Shows every window and menu in the language as it appears.
class TLanguageKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow())
                TranslateWindow(*widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TLanguage RememberedWindowLanguage()
{
    const QString name = OpenWindowSettings()->value(kSettingsKey).toString();
    return name == QStringLiteral("en") ? TLanguage::English : TLanguage::Chinese;
}

bool StartWindowLanguage(QApplication& app, TLanguage language)
{
    current = language;
    app.installEventFilter(new TLanguageKeeper(&app));
    return InstallTranslations(app, language);
}

TLanguage WindowLanguage() { return current; }

void SetWindowLanguage(TLanguage language)
{
    OpenWindowSettings()->setValue(kSettingsKey, language == TLanguage::English ? QStringLiteral("en")
                                                                                 : QStringLiteral("zh"));
    if (language == current)
        return;
    current = language;
    if (QCoreApplication* app = QCoreApplication::instance())
        InstallTranslations(*app, language);
    for (QWidget* window : QApplication::topLevelWidgets())
        TranslateWindow(*window);
}

QString WindowString(const QString& chinese) { return Translated(chinese); }

void TranslateWindow(QWidget& window)
{
    ShowWidget(window);
    for (QWidget* child : window.findChildren<QWidget*>())
        ShowWidget(*child);
}

void AddLanguageMenu(QMenu& menu)
{
    // Both names, so that either reader finds it in a language they cannot read.
    QMenu* languages = menu.addMenu(QStringLiteral("语言 / Language"));
    languages->setObjectName(QStringLiteral("LanguageMenu"));
    auto* group = new QActionGroup(languages);
    const struct {
        TLanguage language;
        const char* name;
        const char* objectName;
    } choices[] = {{TLanguage::Chinese, "中文", "ChineseAction"}, {TLanguage::English, "English", "EnglishAction"}};
    for (const auto& c : choices) {
        QAction* action = languages->addAction(QString::fromUtf8(c.name));
        action->setObjectName(QString::fromUtf8(c.objectName));
        action->setCheckable(true);
        action->setChecked(current == c.language);
        action->setActionGroup(group);
        const TLanguage language = c.language;
        QObject::connect(action, &QAction::triggered, languages, [language] { SetWindowLanguage(language); });
    }
}

}  // namespace chicago
