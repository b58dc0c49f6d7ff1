#include "platform/option_table.h"

namespace chicago {

namespace {

bool IsOptionName(const std::string& argument) { return argument.size() > 2 && argument.compare(0, 2, "--") == 0; }

}  // namespace

TOptionReader::TOptionReader(const std::vector<std::string>& arguments, TOptionLookup lookup, TEmptyValues empties)
    : arguments_(arguments), lookup_(std::move(lookup)), empties_(empties)
{
}

std::optional<TArgument> TOptionReader::Next()
{
    if (at_ == arguments_.size())
        return std::nullopt;
    const std::string& a = arguments_[at_++];
    if (!optionsEnded_ && a == "--") {
        optionsEnded_ = true;
        return Next();
    }
    TArgument argument;
    argument.text = a;
    if (optionsEnded_ || !IsOptionName(a)) {
        argument.afterOptions = optionsEnded_;
        argument.value = a;
        return argument;
    }
    const std::size_t equals = a.find('=');
    argument.name = a.substr(0, equals);
    argument.row = lookup_(argument.name);
    const auto problem = [&](TOptionProblem what) {
        argument.kind = TArgument::TKind::Problem;
        argument.problem = what;
        at_ = arguments_.size();
        return argument;
    };
    if (!argument.row)
        return problem(TOptionProblem::Unknown);
    if (!argument.row->valueName) {
        if (equals != std::string::npos)
            return problem(TOptionProblem::ValueForFlag);
        argument.kind = TArgument::TKind::Option;
        return argument;
    }
    if (equals != std::string::npos) {
        argument.value = a.substr(equals + 1);
    } else if (at_ == arguments_.size()) {
        return problem(TOptionProblem::MissingValue);
    } else if (arguments_[at_].rfind("--", 0) == 0) {
        argument.next = arguments_[at_];
        return problem(TOptionProblem::OptionForValue);
    } else {
        argument.value = arguments_[at_++];
    }
    if (argument.value.empty() && empties_ == TEmptyValues::Refused)
        return problem(TOptionProblem::MissingValue);
    argument.kind = TArgument::TKind::Option;
    return argument;
}

std::string OptionProblemText(const TArgument& problem, TOptionWording wording)
{
    const std::string& name = problem.name;
    const bool forms = wording == TOptionWording::WithForms;
    const std::string form = problem.row && problem.row->valueName ? name + " " + problem.row->valueName : name;
    switch (problem.problem) {
    case TOptionProblem::Unknown:
        return "unknown option '" + name + "'";
    case TOptionProblem::ValueForFlag:
        return forms ? name + " takes no value: '" + problem.text + "'" : name + " takes no value";
    case TOptionProblem::MissingValue:
        return forms ? name + " needs a value: " + form : name + " needs a value";
    case TOptionProblem::OptionForValue:
        return forms ? name + " needs a value (" + form + "), not the option '" + problem.next + "'"
                     : name + " needs a value, not the option '" + problem.next + "'";
    case TOptionProblem::None:
        break;
    }
    return {};
}

}  // namespace chicago
