// The command line's options for a SWMM model: a storm written into one
// (--into-inp and the options that go with it), a series read back from
// one (--inp-series).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace chicago {

struct TOptions;

// What is wrong with how the model options go together and with their
// values, as a usage problem; empty when nothing is. texts: how many
// parameter texts there are.
std::string ModelOptionsProblem(const TOptions& options, std::size_t texts);

// --tail HOURS in whole minutes (12 hours when not given); the text was
// checked by ModelOptionsProblem.
std::int64_t TailMinutes(const TOptions& options);

}  // namespace chicago
