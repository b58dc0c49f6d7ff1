#include "cli/usage_text.h"

#include "export/picture_format.h"
#include "report_model/report_rows.h"

#ifndef CHICAGO_VERSION
#define CHICAGO_VERSION "unknown"
#endif

namespace chicago {

namespace {

// Long on purpose: the help as it prints, one text from top to bottom, so
// that it reads as the user sees it.
std::string Usage()
{
    const std::string defaultSize = std::to_string(kPictureWidth) + "x" + std::to_string(kPictureHeight);
    return std::string() +
    "Usage: chicago-storm-cli [--smooth] [--dir DIR] [exports] A b c n P T r\n"
    "       chicago-storm-cli [--smooth] [--dir DIR] [exports] --return-periods LIST A b c n T r\n"
    "       chicago-storm-cli [options] --formula FILE [--form FORM] P T r\n"
    "       chicago-storm-cli [options] --formula FILE [--form FORM] --return-periods LIST T r\n"
    "       chicago-storm-cli --inp-series MODEL.inp NAME\n"
    "\n"
    "Writes the Chicago design storm of the intensity formula\n"
    "  i = A*(1+c*lg P) / (167*(t+b)^n)  mm/min\n"
    "for return period P (years), duration T (minutes) and peak ratio r (0..1)\n"
    "to raindata.txt in DIR (default: the working directory), one line a minute,\n"
    "and prints the summary sentence.\n"
    "\n"
    "  --smooth      flatten the peak over five minutes and also write the running\n"
    "                totals to Total_raindata.txt\n"
    "  --dir DIR     write the data files (raindata.txt, Total_raindata.txt) into\n"
    "                DIR, an existing folder (with --return-periods it is made\n"
    "                where missing); an export FILE below is a path from the\n"
    "                working directory, not from DIR (with --return-periods a\n"
    "                plain name, written into each period's folder)\n"
    "  --a-as-typed  no warning for an A below 100 (the size of a formula in mm/min,\n"
    "                whose A is 167 times smaller than this program's)\n"
    "  --formula FILE  A b c n from a formula file (TOML: [source], and [overall],\n"
    "                [[single]] rows of one return period or [[banded]] bands of P,\n"
    "                in L/(s·ha) or mm/min) for the storm's P; a P the file does not\n"
    "                hold is a usage error listing what it covers\n"
    "  --form FORM   overall, single or banded: the form of a file that holds\n"
    "                several\n"
    "  --lang LANG   zh or en: the language of the messages (default: the\n"
    "                locale's, Chinese under zh_*, English otherwise), and of the\n"
    "                summary and --plot's texts (default: Chinese); the files\n"
    "                are the same bytes in either\n"
    "  --help        show this text\n"
    "  --version     show the program's version\n"
    "  --            end of options: every later argument is a parameter text\n"
    "\n"
    "Exports, written once the storm is complete:\n"
    "  --csv FILE            minute, mm/min, mm/h and running depth in mm, one row\n"
    "                        a minute (\",\" between fields, \".\" decimals)\n"
    "  --swmm FILE           an EPA SWMM 5 rainfall time series in mm/h (H:MM value),\n"
    "                        to be named by [TIMESERIES] NAME FILE \"FILE\"\n"
    "  --swmm-name NAME      the series name (default ChicagoStorm; NestedStorm or\n"
    "                        SameFrequencyStorm for their --pattern)\n"
    "  --swmm-inline         start every line with the name, for pasting into the\n"
    "                        [TIMESERIES] section of an .inp file\n"
#ifdef CHICAGO_NO_PICTURES
    "  --plot FILE           not available in this build: it draws no pictures\n"
#else
    "  --plot FILE           the chart as a picture: a .png, .svg or .pdf FILE\n"
    "  --plot-size WxH       its size in pixels (default " + defaultSize + ", " +
    std::to_string(kSmallestPictureSide) + " to " + std::to_string(kLargestPictureSide) + " each)\n"
#endif
    "  --idf-table FILE      the storm checked against its formula: for each duration,\n"
    "                        the formula's depth, the most rain any window of that\n"
    "                        length holds, where it starts, and their ratio\n"
#ifdef CHICAGO_NO_PICTURES
    "  --report FILE.pdf     not available in this build: it draws no pictures\n"
#else
    "  --report FILE.pdf     the design report: formula, parameters, results,\n"
    "                        hyetograph, the check and the blocks (--step, or 5\n"
    "                        minutes) on A4 pages\n"
    "  --report-all-blocks   list every block of a storm of more than " + std::to_string(kReportListedBlocks) +
    " blocks\n"
    "                        (up to " + std::to_string(kReportMostBlocks) + ") instead of its first and last page\n"
    "  --report-info FILE.toml\n"
    "                        the report's sign-off from the [report] table of FILE:\n"
    "                        project, organisation, prepared_by, checked_by,\n"
    "                        approved_by, number, date (default: today, or\n"
    "                        SOURCE_DATE_EPOCH) and r_basis, where r comes from\n"
#endif
    "  --table FILE.csv      the design table as the cities' formula reports print\n"
    "                        it: minutes 1..T, the peak at r*T exactly, mm/min to\n"
    "                        3 decimals, a column for each period and their totals\n"
    "  --table-periods LIST  the table's return periods (default: the storm's P)\n"
    "\n"
    "The storm written into an EPA SWMM 5 model, every other byte of it kept:\n"
    "  --into-inp MODEL.inp  its series into [TIMESERIES] (named by --swmm-name,\n"
    "                        by default after the pattern, P and T, as\n"
    "                        Chicago_P5_T120; a series of that name replaced\n"
    "                        whole), read by the gage of --gage as INTENSITY in\n"
    "                        the model's rain units (mm/h, in/h for US flow units)\n"
    "                        every row; the model replaced with the run's other\n"
    "                        files or not at all, and what SWMM would refuse\n"
    "                        refused before anything is written\n"
    "  --gage NAME           the rain gage that reads it, added when missing\n"
    "  --gage-x X --gage-y Y an added gage's place on the map ([SYMBOLS])\n"
    "  --set-dates           START, REPORT_START and END in [OPTIONS] to cover the\n"
    "                        storm (from --start, or the model's own start) and\n"
    "  --tail HOURS          hours after it (default 12)\n"
    "  --force-series        set a gage that reads a rain FILE to the series\n"
    "  --backup              keep the model as it was as MODEL.inp.bak\n"
    "  --gage-per-period     with --return-periods (or --table-periods, whose\n"
    "                        periods' series then go in): a gage NAME_P<period> for\n"
    "                        each period's series (otherwise NAME reads the first)\n"
    "  --out-inp PATTERN     a copy of the model for each storm, named by PATTERN\n"
    "                        with {P} for the period (model_P{P}.inp); the model\n"
    "                        itself stays as it is\n"
    "  --inp-series MODEL.inp NAME\n"
    "                        print the model's series NAME: its values, the gage\n"
    "                        that reads it, its total depth and its peak\n"
    "\n"
    "The storm the exports carry (the data files and the summary stay as they are):\n"
    "  --step MIN            blocks of MIN whole minutes, each holding exactly the\n"
    "                        formula's rain for it, in place of the point values\n"
    "  --pattern NAME        the blocks' pattern: chicago (the storm's own, the\n"
    "                        default), nested (blocks of D(k*MIN) - D((k-1)*MIN)\n"
    "                        placed around the peak, so every window of k blocks\n"
    "                        there holds D(k*MIN)) or same-frequency (a typical\n"
    "                        storm rescaled so every window around its peak holds\n"
    "                        D(d)); blocks of --step, 1 minute when not given\n"
    "  --template FILE.csv   the same-frequency pattern's typical storm: minute and\n"
    "                        depth_mm, intensity_mm_per_min or intensity_mm_per_h\n"
    "  --scale F             every exported intensity and depth times F (> 0)\n"
    "  --start \"YYYY-MM-DD HH:MM\"\n"
    "                        the clock time of minute 0: dated SWMM lines and a\n"
    "                        time column in the CSV\n"
    "  --return-periods LIST run once for every return period of LIST (2,5,10;\n"
    "                        \";\" between them where \",\" is the decimal separator)\n"
    "                        in place of P, into the folders DIR/P<period>, the\n"
    "                        period written as read (P2, P2.5); the\n"
    "                        export FILEs are then plain names, written into each\n"
    "                        folder\n"
    "\n"
    "An option's value is the next argument, or follows \"=\" (--csv=FILE); a value\n"
    "given as the next argument never begins with \"--\". Options begin with \"--\"\n"
    "on every system (not \"/\"). The parameter texts are read as the window's\n"
    "fields are, with the decimal separator of the regional settings.\n"
    "Exit status: 0 done, 1 failed, 2 usage.\n";
}

}  // namespace

const char* UsageText()
{
    static const std::string text = Usage();
    return text.c_str();
}

std::string VersionText() { return std::string("chicago-storm-cli ") + CHICAGO_VERSION; }

}  // namespace chicago
