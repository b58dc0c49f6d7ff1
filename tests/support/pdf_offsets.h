// A PDF file's table of offsets, checked against the file.
#pragma once

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace chicago::testing {

// Whether every object the cross-reference table lists begins where it says.
inline ::testing::AssertionResult OffsetsPointAtTheirObjects(const std::string& pdf)
{
    const std::size_t start = pdf.rfind("startxref\n");
    if (start == std::string::npos)
        return ::testing::AssertionFailure() << "no startxref";
    const std::size_t table = std::stoul(pdf.substr(start + 10));
    if (pdf.compare(table, 5, "xref\n") != 0)
        return ::testing::AssertionFailure() << "startxref does not point at the table";
    std::istringstream xref(pdf.substr(table + 5));
    int first = 0, count = 0;
    xref >> first >> count;
    std::string line;
    std::getline(xref, line);
    for (int k = 0; k < count; ++k) {
        std::getline(xref, line);
        if (line.size() < 18 || line[17] != 'n')
            continue;
        const std::size_t at = std::stoul(line.substr(0, 10));
        const std::string object = std::to_string(first + k) + " 0 obj";
        if (pdf.compare(at, object.size(), object) != 0)
            return ::testing::AssertionFailure() << "object " << first + k << " is not at " << at;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace chicago::testing
