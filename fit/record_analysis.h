// From a rain record to a table of intensities, in one checked run: the
// years used, the samples of each duration (annual maxima and the
// annual-multiple series), a frequency curve fitted to the chosen series,
// the intensities at the return periods asked for, and the peak ratio r.
//
// Return periods: the table's periods are those of annual maxima (years
// between years with a larger value). With annual-multiple sampling each is
// turned into the series' own period by Langbein's relation,
// T_E = 1/ln(T/(T − 1)), and the curve of the samples is read at the
// exceedance frequency 1/(M·T_E) a sample, M = n/N samples a year; the
// empirical points of that series are shown at T = 1/(1 − exp(−1/T_E)).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "fit/frequency_curve.h"
#include "fit/records.h"
#include "fit/samples.h"
#include "fit/table.h"
#include "formula/formula.h"

namespace chicago::fit {

enum class TSampling { AnnualMaxima, AnnualMultiple };
std::string SamplingName(TSampling sampling);  // annual-maxima, annual-multiple

struct TRecordRequest {
    std::string path;
    std::string label;  // names the record in messages
    TRecordColumns columns;
    TYearRules years;
    std::vector<double> durations{5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
    TSampling sampling = TSampling::AnnualMaxima;
    int stormGap = 120;  // minutes
    TMultipleRules multiple;
    TCurve curve = TCurve::PearsonIII;
    TEstimate estimate = TEstimate::Moments;
    std::vector<double> periods{2, 3, 5, 10, 20, 30, 50, 100};
    std::vector<double> rDurations{30, 60, 90, 120, 150, 180};
    int bootstrap = 0;  // resamples of the years; 0: none
};

// One duration's samples and curve.
struct TDurationFit {
    double duration = 0;  // minutes
    std::size_t k = 0;    // intervals a window
    std::vector<TSample> maxima;    // annual maxima, in year order
    std::vector<TSample> multiple;  // annual-multiple series, largest first
    // The fitted series, largest first, with each point's empirical return
    // period as annual maxima count it.
    std::vector<double> depths, periods;
    std::vector<double> exceedance;  // of each point in its own series
    TFrequencyCurve curve;
    double samplesPerYear = 1;  // M
};

// The 90 % band of the bootstrap: [period][duration], mm/min.
struct TIntensityBand {
    std::size_t resamples = 0;
    std::vector<std::vector<double>> low, high;
};

struct TRecordAnalysis {
    TRecordRequest request;
    int step = 0;
    std::int64_t start = 0;
    std::size_t intervals = 0, missing = 0;
    std::vector<TYear> years;
    std::size_t yearsUsed = 0;
    std::size_t storms = 0;
    std::vector<TDurationFit> durations;
    TTable table;
    std::vector<TPeakRatio> ratios;
    double r = 0;
    TIntensityBand band;
    std::vector<std::string> warnings;  // fewer than 20 years used
};

// Everything but the bootstrap. TUsageError for a bad record or request
// (a duration not a multiple of the step, fewer than 10 years used);
// TFitFailure when a curve cannot be fitted or gives no positive depth.
TRecordAnalysis AnalyseRecord(const TRecordRequest& request, const TReadProgress& progress = {});

// The same from a record already read.
TRecordAnalysis AnalyseRecord(const TRecordRequest& request, TRecord record);

// The table from the fitted curves: intensity = x/t at each period.
TTable TableOfCurves(const std::vector<TDurationFit>& durations, TSampling sampling,
                     const std::vector<double>& periods);

// The sample's value at an annual-maximum return period T.
double DesignDepth(const TDurationFit& fit, TSampling sampling, double T);

// r and its table as the formula file's source keeps them.
TPeakRatioBasis PeakRatioBasis(const TRecordAnalysis& analysis);

// Every sample: series,duration_min,rank,year,start,depth_mm.
std::string SamplesCsv(const TRecordAnalysis& analysis);

// The run's account: the record, each year, the samples and curves, r.
std::string RecordText(const TRecordAnalysis& analysis);

// The bootstrap's band as a table of low–high intensities; empty without
// one.
std::string BandText(const TRecordAnalysis& analysis);

}  // namespace chicago::fit
