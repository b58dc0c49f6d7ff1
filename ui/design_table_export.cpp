// The result window's 导出设计雨型表…: the table of the storm shown, for
// every return period asked, as the command line's --table writes it.
#include <QMenu>

#include "formula/design_table.h"
#include "platform/output_file.h"
#include "storm/parameters.h"
#include "ui/application.h"
#include "ui/design_table_dialog.h"
#include "ui/dialogs.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "platform/regional.h"
#include "ui/result_form.h"

namespace chicago {

void TResultForm::SaveDesignTable(const std::string& path, const std::vector<TTypedNumber>& periods)
{
    if (!storm_)
        throw EException("No storm has been generated yet");
    const std::string separator = RegionalDecimalSeparator();
    TOutputFile file;
    AsNamedExport(path, [&] {
        file.Create(path);
        TStormRequest request = request_;
        request.tablePeriods = periods;
        for (const std::string& line : DesignTableLines(DesignTableColumns(request, request.periods.front(), separator)))
            file.WriteLine(line);
        file.Commit();
    });
}

void TResultForm::AskAndSaveDesignTable()
{
    if (!storm_)
        return;
    TDesignTableDialog dialog(texts_.P, RegionalDecimalSeparator(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RunUserCommand([&] {
        SaveDesignTable(dialog.Path(), dialog.Periods());
        dialog.Remember();
    });
}

}  // namespace chicago
