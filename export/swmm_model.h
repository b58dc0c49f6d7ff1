// An EPA SWMM 5 input file (.inp) edited to take design storms: the series
// written into [TIMESERIES], the rain gage that reads it set or added in
// [RAINGAGES], the simulation's dates in [OPTIONS], and nothing else.
//
// The model is read as bytes and edited as bytes: every line not named
// below stays as it was, with its line end (CR LF or LF), its tabs, its
// comments and its encoding (a comment in UTF-8 or GB18030 is bytes that
// hold no ';', '[' at a token's start or line end, so it passes through).
// New lines take the line end of the file's first line. The sections are
// found as the engine finds them: a line whose first token starts with
// '[' is a heading, known by the start of its word ("[RAINGAGES]",
// "[RAINGAGE]"), in any case; names of objects are compared without case,
// as the engine compares them.
//
// What the engine would refuse is refused before anything is written, as a
// TUsageError naming the file, the section and the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_rows.h"
#include "export/storm_pattern.h"
#include "export/storm_time.h"
#include "platform/mapped_file.h"
#include "platform/messages.h"
#include "platform/output_file.h"

namespace chicago {

// The rain units of an INTENSITY gage, as the engine takes them from
// [OPTIONS] FLOW_UNITS: CFS, GPM and MGD (and no FLOW_UNITS) are US units,
// in/h; CMS, LPS and MLD metric, mm/h.
enum class TRainUnits { MillimetresPerHour, InchesPerHour };

// A rain gage's line in [RAINGAGES].
struct TSwmmGage {
    std::string name;
    std::string format;    // INTENSITY, VOLUME or CUMULATIVE, as written
    std::string interval;  // as written: decimal hours or H:MM
    std::string source;    // TIMESERIES or FILE, as written
    std::string reads;     // the series, or the rain file
    std::size_t line = 0;  // 1-based
};

// One storm to write: a series of intensities in mm/h, one value a row of
// rowMinutes from 0:00 (or from start), read by gage.
struct TModelStorm {
    std::string name;  // the series
    std::string gage;
    std::int64_t rowMinutes = 1;
    std::vector<double> mmPerHour;
    std::optional<TStormTime> start;  // dated lines "MM/DD/YYYY HH:MM value"
};

// The storm of the rows (their intensities, spacing and start) as the
// series name that gage reads.
TModelStorm ModelStormOf(const TExportRows& rows, std::string name, std::string gage);

struct TModelEdit {
    std::vector<TModelStorm> storms;
    bool forceSeries = false;  // a gage that reads a rain file is set to the series
    // A new gage's place on the map ([SYMBOLS]), as typed; none: no symbol.
    std::optional<std::string> gageX, gageY;
    bool setDates = false;
    std::int64_t tailMinutes = 12 * 60;
};

// A piece of the edited file: bytes of the model (from its text) or new text.
struct TModelPiece {
    std::size_t begin = 0, end = 0;  // of the model's text, when text is empty
    std::string text;
};

struct TModelResult {
    std::vector<TModelPiece> pieces;  // the edited file, in order
    std::vector<TMessage> changes;    // one line each
};

// What --inp-series shows of a series.
struct TSeriesSummary {
    std::string name;
    std::string file;          // a series read from a file: its name; nothing else is read
    std::size_t values = 0;
    std::string first, last;   // the first and last time, as written
    std::string gage;          // the first gage that reads it; empty when none
    std::string format = "INTENSITY";
    std::int64_t intervalSeconds = 0;  // the gage's, or the series' first spacing
    double depth = 0;          // in the rain units' depth (mm or in)
    double peak = 0;           // the largest value
    std::string peakTime;
    std::size_t line = 0;
};

// The lines --inp-series prints of a series: where it stands, its values,
// the gage that reads it, its total depth and its peak, in units.
std::vector<TMessage> SeriesSummaryLines(const TSeriesSummary& series, TRainUnits units);

class TSwmmModel {
public:
    // Reads a model; path names it in the messages. Raises TUsageError for
    // a file that is not a SWMM input file.
    TSwmmModel(std::string path, std::string text);
    // The same of a file's bytes, mapped or read (ReadSwmmModel).
    TSwmmModel(std::string path, std::shared_ptr<const TMappedFile> file);

    const std::string& Path() const { return path_; }
    std::string_view Text() const { return text_; }
    TRainUnits RainUnits() const;
    std::vector<TSwmmGage> Gages() const;
    // The series of that name; empty when the model has none.
    std::optional<TSeriesSummary> Series(std::string_view name) const;

    // The edit: checks it all first (TUsageError, nothing done), then gives
    // the edited file and the changes.
    TModelResult Edit(const TModelEdit& edit) const;

    // The edited file's bytes, whole.
    std::string Join(const TModelResult& result) const;

    // The lines the edit changes, as a diff: "@@ line N @@", the old lines
    // each after "-", the new after "+"; at most `most` of each a place,
    // then how many more. Line ends are not shown.
    std::vector<std::string> Diff(const TModelResult& result, std::size_t most = 8) const;

    struct TSection {
        std::string word;          // the heading's word as the engine knows it, "[RAINGAGE"; empty: unknown
        std::string heading;       // as written
        std::size_t begin = 0;     // the first byte after the heading's line
        std::size_t end = 0;       // the next heading's first byte, or the end
        mutable std::size_t headingLine = 0;  // 1-based; 0 until HeadingLine() counts it
    };

private:
    friend class TModelEditor;
    const TSection* Find(std::string_view word, std::size_t from = 0) const;
    std::size_t HeadingLine(const TSection& section) const;  // counted once, when a message needs it
    void Read();

    std::string path_;
    std::shared_ptr<const void> owner_;  // what holds the bytes
    std::string_view text_;
    std::string lineEnd_;
    std::vector<TSection> sections_;
};

// The series' name a storm gets by default: its pattern, P and T as typed,
// "Chicago_P5_T120".
std::string DefaultSeriesName(TStormPattern pattern, std::string_view pText, std::string_view tText);

// The model at path, read whole. Raises TUsageError naming the file when it
// cannot be read or is no SWMM input file.
TSwmmModel ReadSwmmModel(const std::string& path);

// The edited model into file, reserved by the caller in the run's set.
void WriteSwmmModel(TOutputFile& file, const TSwmmModel& model, const TModelResult& result);

// Why a name cannot be a series or gage name in a model (the engine's
// tokens: one word of 1 to 49 printable ASCII characters, no ';', '"' or
// leading '['); empty when it can.
TMessage ModelNameProblem(std::string_view name);

}  // namespace chicago
