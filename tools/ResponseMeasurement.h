#pragma once

#include "ProductSetup.h"

#include <vector>

namespace veskon::render
{

/** The magnitude and phase response of one setting, as measured on the real
    processor, at frequencies from 10 Hz to 20 kHz. */
struct ResponseCurve
{
    juce::String label;
    float cutoffHz = 0.0f;
    std::vector<double> frequenciesHz;
    std::vector<double> magnitudesDb;
    std::vector<double> phasesDegrees;

    /** The level at the cutoff, which is always one of the frequencies measured. */
    double getMagnitudeAtCutoffDb() const;

    /** How much the level falls over the octave from half the cutoff down to a
        quarter of it, in dB: what a slope setting really does. Not a number
        when that octave lies below the lowest frequency measured. */
    double getSlopeDbPerOctave() const;

    /** ", falls 48.3 dB/octave" from getSlopeDbPerOctave, or nothing when it
        cannot be measured: the slope names ("6dB" and so on) are the products'
        own and do not say what a setting measures. */
    juce::String describeSlope() const;
};

/** Runs an impulse through a prepared processor with `settings` once its
    filters have settled, and reads the spectrum of what comes out. Miradel
    gets the impulse on its side channel, Tarnvel on its left channel. */
Problem measureResponse (const RenderSettings& settings, double sampleRate, ResponseCurve& result);

/** A comma-separated table: one row per curve and frequency. */
juce::String formatResponseTable (const std::vector<ResponseCurve>& curves);

} // namespace veskon::render
