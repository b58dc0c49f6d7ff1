// Where a storm's formula comes from, as the design report names it: the
// city's formula report, or nothing for coefficients typed by hand.
#pragma once

#include <string>

namespace chicago {

struct TFormulaSource {
    std::string city;       // 苏州市
    std::string zone;       // a zone of the city's report, or empty
    std::string authority;  // who publishes it, 苏州市气象局
    std::string document;   // the report's title
    std::string year;       // the year of the report, "2025"
    std::string form;       // the form taken from it (总公式, 单一重现期 P = 2, 区间参数 …)

    // Whether anything is known: otherwise the coefficients are as typed.
    bool Known() const
    {
        return !city.empty() || !zone.empty() || !authority.empty() || !document.empty() || !year.empty() ||
               !form.empty();
    }
};

}  // namespace chicago
