// JUCE's DSP module, compiled for the benchmark's peers alone rather than into
// the runtime that the tests share.
#include <juce_dsp/juce_dsp.cpp>
