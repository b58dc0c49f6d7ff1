// The three forms a storm-intensity formula report publishes, all giving
// the intensity i in mm/min at duration t (minutes) and return period P
// (years); q = 167·i in L/(s·ha).
#pragma once

#include <array>
#include <vector>

namespace chicago::fit {

// Single return period: i = a/(t + b)^n at one P (a = A/167).
struct TSingleForm {
    double P = 0;
    double a = 0, b = 0, n = 0;
    double Intensity(double t) const;
};

// Overall: i = a(1 + c lg P)/(t + b)^n.
struct TOverallForm {
    double a = 0, b = 0, c = 0, n = 0;
    double Intensity(double t, double P) const;
};

// One band of the banded form: for P_min <= P < P_max (the last band also
// at P_max) i = a/(t + b)^n with each of a, b, n = p1 + p2·ln(P − p3).
struct TBand {
    double pMin = 0, pMax = 0;
    std::array<double, 3> a{}, b{}, n{};
    static double Parameter(const std::array<double, 3>& p, double P);
    double Intensity(double t, double P) const;
};

struct TBandedForm {
    std::vector<TBand> bands;
    // The band that holds P, or null.
    const TBand* BandOf(double P) const;
    double Intensity(double t, double P) const;
};

}  // namespace chicago::fit
