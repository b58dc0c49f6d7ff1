// What a desktop program offers beside its windows' layouts: the formula
// files opened last, the user guide and the about box, the folder of the
// data file, a second instance for the next storm, and files dropped on a
// window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "storm/parameters.h"

class QAction;
class QMimeData;
class QUrl;
class QWidget;

namespace chicago {

class TMainForm;

// --- the formula files opened last ----------------------------------------

inline constexpr int kRecentFormulaCount = 8;

// The formula files opened last, the latest first, at most
// kRecentFormulaCount, as the window settings remember them.
QStringList RecentFormulas();
// Puts path first (once), dropping the oldest beyond kRecentFormulaCount.
void RememberFormula(const QString& path);
// Takes path out of the list (a file that no longer reads).
void ForgetFormula(const QString& path);

// --- help -------------------------------------------------------------------

// The user guide shipped with the program: chicago-storm-guide.html beside
// it (the zip, the build), else in the installed documentation folder
// (share/doc/chicago-storm beside bin/); empty when there is none.
QString UserGuidePath();
// The folders UserGuidePath looks in, in order (the tests name their own).
QStringList& UserGuideFolders();
// Opens the guide in the system's browser; without one, the error box
// says where it was looked for.
void OpenUserGuide();
// 帮助(&H), F1 on the window: OpenUserGuide, its failure in the error box.
QAction* MakeHelpAction(QWidget& window);
// 关于: the program's name and version, its licence and where its sources are.
QString AboutText();
void ShowAbout(QWidget& parent);

// Opens the folder holding path in the system's file manager.
void OpenContainingFolder(const QString& path);
// For the tests: what opens a file or folder in the system's program for
// it; true when it did. QDesktopServices::openUrl by default.
using TUrlOpener = std::function<bool(const QUrl&)>;
TUrlOpener& UrlOpener();

// --- the next storm in a new instance ---------------------------------------

// The command line that starts a new instance of the window program with
// the seven texts filled in (FieldsFromArguments reads them back).
QStringList NewStormArguments(const TStormTexts& texts);
// The seven texts given to the program (--fields A b c n P T r); none
// when it was started without them.
std::optional<TStormTexts> FieldsFromArguments(const QStringList& arguments);
// Fills the parameter window's seven fields from the program's command
// line (QCoreApplication::arguments()), when it carries --fields.
void FillFieldsFromArguments(TMainForm& form, const QStringList& arguments);
// Starts the program again, detached, with the texts filled in; a failure
// to start raises EException. The running instance is left as it is.
void StartNewStorm(const TStormTexts& texts);
// For the tests: what starts the program (program, arguments); true when
// it started. QProcess::startDetached by default.
using TProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
TProgramStarter& ProgramStarter();

// --- files dropped -----------------------------------------------------------

// The one local file a drag carries, when its name ends in one of the
// suffixes (without the first dot: "toml", "csv.gz"; compared without
// case); none otherwise.
std::optional<QString> DroppedFile(const QMimeData& data, const std::vector<QString>& suffixes);

// Makes target (and every widget in it now) take a drop of one local file
// with one of the suffixes, while taking() says so (always without it):
// open runs with its path once the drop is over, so that the program the
// file came from is not kept waiting. Other drops go on as before (a text
// dropped into a field is the field's).
void AcceptFileDrops(QWidget& target, std::vector<QString> suffixes, std::function<void(const QString&)> open,
                     std::function<bool()> taking = {});

}  // namespace chicago
