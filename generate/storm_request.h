// The front ends' input read once into one typed request: the seven texts
// (the command line's or the window's fields), the formula file and its
// form, and the return periods. Everything after it takes values; the texts
// are kept only to be echoed in messages and reports.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/design_table.h"
#include "formula/formula.h"
#include "storm/parameters.h"

namespace chicago {

// What a front end gives for a run, as typed.
struct TStormInput {
    TStormTexts texts;  // A b c n unused with a formula; P unused with periods
    std::shared_ptr<const TFormulaChoice> formula;  // where A b c n come from a formula file
    // Several storms, one for each return period, in place of P.
    std::optional<std::vector<std::string>> periods;
    // The design table's return periods; none: the storm's own P.
    std::optional<std::vector<std::string>> tablePeriods;
    bool smoothed = false;
};

// The run's request, every text read.
struct TStormRequest {
    TStormNumbers numbers;  // A b c n unread with a formula; P unread with periods
    std::shared_ptr<const TFormulaChoice> formula;
    std::vector<TTypedNumber> periods;  // the storms' P: P alone, or every return period
    std::optional<std::vector<TTypedNumber>> tablePeriods;
    bool smoothed = false;
};

// Reads every text of the input; a text that is no number keeps its
// failure, for the consumer to raise where the run meets it.
TStormRequest ReadStormRequest(const TStormInput& input, std::string_view decimalSeparator);

// One storm of a request.
struct TRequestedStorm {
    // A b c n as typed, or the formula file's for P (shown in the fewest
    // digits that read back as them); P the storm's; T and r the run's.
    TStormNumbers numbers;
    std::optional<TResolvedFormula> formula;  // the formula at P and its source; none for typed A b c n
    bool smoothed = false;

    TStormTexts Texts() const { return numbers.Texts(); }
};

// The storm of return period P of the request. With a formula file, P's
// reading failure and the file's TFormulaError for a P it does not hold
// are raised here; an empty P leaves A b c n with P's failure, raised when
// the parameters are read.
TRequestedStorm StormOf(const TStormRequest& request, const TTypedNumber& P, std::string_view decimalSeparator);

// The return periods of the design table: the table's own, or P alone.
std::vector<TTypedNumber> TablePeriods(const TStormRequest& request, const TTypedNumber& P);

// The design table's columns beside the storm of return period P, one for
// each of TablePeriods, every period's storm read as StormOf reads it.
// Raises what reading and computing them raises (TFormulaError for a period
// the formula file does not hold); P first where it is one of them.
std::vector<TDesignTableColumn> DesignTableColumns(const TStormRequest& request, const TTypedNumber& P,
                                                   std::string_view decimalSeparator);

}  // namespace chicago
