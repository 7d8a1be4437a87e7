#pragma once
// Complex numbers in double precision.

#include <cmath>

#include "core/ZException.h"

struct Complex {
    double re = 0;
    double im = 0;

    Complex() = default;
    Complex(double real, double imaginary) : re(real), im(imaginary) {}

    // this = this / d, scaled so that no intermediate overflows. A zero divisor throws
    // "Complex division by zero." and leaves the number unchanged.
    Complex& operator/=(const Complex& d) {
        double r, den, nre, nim;
        if (std::fabs(d.im) < std::fabs(d.re)) {
            if (d.re == 0) ZThrow("Complex division by zero.");
            r = d.im / d.re;
            den = d.re + d.im * r;
            if (den == 0) ZThrow("Complex division by zero.");
            nre = (re + r * im) / den;
            nim = (im - r * re) / den;
        } else {
            if (d.im == 0) ZThrow("Complex division by zero.");
            r = d.re / d.im;
            den = d.im + d.re * r;
            if (den == 0) ZThrow("Complex division by zero.");
            nre = (r * re + im) / den;
            nim = (r * im - re) / den;
        }
        re = nre;
        im = nim;
        return *this;
    }
    friend Complex operator/(Complex a, const Complex& b) { return a /= b; }
};
